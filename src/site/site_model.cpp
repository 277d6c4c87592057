/*
 * Derives the names and labels shown for a member from its path, and for a declaration from its
 * kind and scope; the path helpers build on memberPath and return views into the Member's own
 * strings, so they must not outlive it.
 */
#include "site/site_model.h"

namespace qm::site {

std::string_view memberPath(const vb::Member& member) noexcept {
  return member.relativePath.empty() ? std::string_view(member.value) : std::string_view(member.relativePath);
}

std::string_view memberFileName(const vb::Member& member) noexcept {
  const std::string_view path = memberPath(member);
  // Either separator counts: "Forms\Main.frm" and "Forms/Main.frm" both give "Main.frm", and a
  // path ending in one gives an empty name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view memberFolder(const vb::Member& member) noexcept {
  const std::string_view path = memberPath(member);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view memberBaseName(const vb::Member& member) noexcept {
  const std::string_view file = memberFileName(member);
  // Cuts at the last dot, so "a.b.cls" gives "a.b"; without a dot, npos keeps the whole name.
  return file.substr(0, file.rfind('.'));
}

std::string shownName(const vb::Member& member, std::string_view vbName) {
  return std::string(vbName.empty() ? memberBaseName(member) : vbName);
}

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
  // A kind with no case above gets an empty title, not a null pointer.
  return "";
}

const char* scopeTitle(vb::DeclKind kind, vb::Scope scope) noexcept {
  // A written scope wins for every kind; the defaults below apply only to None.
  if (scope != vb::Scope::None) return vb::scopeName(scope);
  switch (kind) {
    // Module-level constants and Dim variables are private unless said otherwise.
    case vb::DeclKind::Const:
    case vb::DeclKind::Variable: return "Private (default)";
    case vb::DeclKind::Implements: return "";
    // A kind added later lands here and reads as public unless it gets its own case.
    default: return "Public (default)";
  }
}

}  // namespace qm::site
