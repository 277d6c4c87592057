/*
 * Sorts the model's kinds into groups, turns them into fixed text, and answers two questions from
 * stored text. The enum functions depend on their argument alone, while isExposed and
 * Control::isMenu compare names as written, without regard to ASCII case. Returned texts are
 * string literals, so callers never free them or get null.
 */
#include "vb/model.h"

#include "vb/lexer.h"

namespace qm::vb {

bool isProcedure(DeclKind kind) noexcept {
  // Declare and Event give false; a kind added to isProperty counts here too.
  return kind == DeclKind::Sub || kind == DeclKind::Function || isProperty(kind);
}

bool isProperty(DeclKind kind) noexcept {
  return kind == DeclKind::PropertyGet || kind == DeclKind::PropertyLet || kind == DeclKind::PropertySet;
}

bool isExposed(const Module& module) {
  // The first attribute of that name decides, and later duplicates are not looked at: "TRUE" or
  // "-1" gives true, "1" gives false.
  for (const Attribute& a : module.attributes)
    if (equalsNoCase(a.name, "VB_Exposed")) return equalsNoCase(a.value, "True") || a.value == "-1";
  return false;
}

const char* kindKey(MemberKind kind) noexcept {
  switch (kind) {
    case MemberKind::Form: return "Form";
    case MemberKind::UserControl: return "UserControl";
    case MemberKind::Module: return "Module";
    case MemberKind::Class: return "Class";
    case MemberKind::PropertyPage: return "PropertyPage";
    case MemberKind::Designer: return "Designer";
    case MemberKind::UserDocument: return "UserDocument";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // of a kind left out above.
  return "";
}

const char* kindTitle(MemberKind kind) noexcept {
  switch (kind) {
    case MemberKind::Form: return "Form";
    case MemberKind::UserControl: return "User control";
    case MemberKind::Module: return "Module";
    case MemberKind::Class: return "Class";
    case MemberKind::PropertyPage: return "Property page";
    case MemberKind::Designer: return "Designer";
    case MemberKind::UserDocument: return "User document";
  }
  return "";
}

const char* kindPluralTitle(MemberKind kind) noexcept {
  switch (kind) {
    case MemberKind::Form: return "Forms";
    case MemberKind::UserControl: return "User controls";
    case MemberKind::Module: return "Modules";
    case MemberKind::Class: return "Classes";
    case MemberKind::PropertyPage: return "Property pages";
    case MemberKind::Designer: return "Designers";
    case MemberKind::UserDocument: return "User documents";
  }
  return "";
}

bool hasDesigner(MemberKind kind) noexcept {
  switch (kind) {
    case MemberKind::Form:
    case MemberKind::UserControl:
    case MemberKind::PropertyPage:
    case MemberKind::Designer:
    case MemberKind::UserDocument:
      return true;
    case MemberKind::Module:
    case MemberKind::Class:
      return false;
  }
  return false;
}

const char* scopeName(Scope scope) noexcept {
  switch (scope) {
    // An unknown value gives "" as well, so callers cannot tell the two apart.
    case Scope::None: return "";
    case Scope::Public: return "Public";
    case Scope::Private: return "Private";
    case Scope::Friend: return "Friend";
    case Scope::Global: return "Global";
  }
  return "";
}

// The prefix counts: "vb.menu" matches, a bare "Menu" does not.
bool Control::isMenu() const { return equalsNoCase(type, "VB.Menu"); }

}  // namespace qm::vb
