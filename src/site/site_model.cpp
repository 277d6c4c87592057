/*
 * Gives the words in which pages and search entries name a declaration's kind and scope.
 */
#include "site/site_model.h"

namespace qm::site {

const char* declKindTitle(vb::DeclKind kind) noexcept {
  switch (kind) {
    case vb::DeclKind::Sub: return "Sub";
    case vb::DeclKind::Function: return "Function";
    case vb::DeclKind::PropertyGet: return "Property Get";
    case vb::DeclKind::PropertyLet: return "Property Let";
    case vb::DeclKind::PropertySet: return "Property Set";
    case vb::DeclKind::Declare: return "Declare";
    case vb::DeclKind::Event: return "Event";
    case vb::DeclKind::Enum: return "Enum";
    case vb::DeclKind::Type: return "Type";
    case vb::DeclKind::Const: return "Const";
    case vb::DeclKind::Variable: return "Variable";
    case vb::DeclKind::Implements: return "Implements";
  }
  // Reached only by a value that is none of the cases. Leaving out a default lets compilers warn
  // when a new kind has no title.
  return "";
}

const char* scopeTitle(vb::DeclKind kind, vb::Scope scope) noexcept {
  // A scope written in the source wins; the defaults below apply only to Scope::None, and
  // Implements has no scope to show.
  if (scope != vb::Scope::None) return vb::scopeName(scope);
  switch (kind) {
    // Module-level constants and Dim variables are private unless said otherwise.
    case vb::DeclKind::Const:
    case vb::DeclKind::Variable: return "Private (default)";
    case vb::DeclKind::Implements: return "";
    default: return "Public (default)";
  }
}

}  // namespace qm::site
