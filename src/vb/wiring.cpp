#include "vb/wiring.h"

#include <cctype>

#include "vb/lexer.h"

namespace qm::vb {

namespace {

void flatten(const Control& c, std::vector<ControlWiring>& out) {
  out.push_back({&c, {}});
  for (const Control& child : c.children) flatten(child, out);
}

// True when `name` is "<owner>_<something>", the owner without regard to case.
bool ownedBy(std::string_view name, std::string_view owner) {
  return !owner.empty() && name.size() > owner.size() + 1 && name[owner.size()] == '_' &&
         equalsNoCase(name.substr(0, owner.size()), owner);
}

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The first parameter of a header is named Index (after ByVal or ByRef, if any).
bool firstParameterIsIndex(std::string_view signature) {
  std::size_t at = signature.find('(');
  if (at == std::string_view::npos) return false;
  std::string_view word;
  for (int words = 0; words < 2; ++words) {
    at = signature.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos) return false;
    std::size_t end = at;
    while (end < signature.size() && isNameChar(signature[end])) ++end;
    word = signature.substr(at, end - at);
    if (!equalsNoCase(word, "ByVal") && !equalsNoCase(word, "ByRef")) break;
    at = end - 1;
  }
  return equalsNoCase(word, "Index");
}

// The name a Sub implementing an interface starts with: "IFoo" of "Implements Lib.IFoo".
std::string_view interfacePrefix(std::string_view implemented) {
  const std::size_t dot = implemented.find_last_of('.');
  return dot == std::string_view::npos ? implemented : implemented.substr(dot + 1);
}

}  // namespace

std::string_view memberPrefix(const Control& root) {
  for (std::string_view kind : {"Form", "MDIForm", "UserControl", "PropertyPage", "UserDocument"}) {
    const std::string_view type = root.type;
    if (type.size() == kind.size() + 3 && equalsNoCase(type.substr(0, 3), "VB.") &&
        equalsNoCase(type.substr(3), kind))
      return kind;
  }
  return {};
}

Wiring wire(const Module& module) {
  Wiring w;
  if (!module.root) return w;
  flatten(*module.root, w.controls);
  // A designer of another kind (a data environment, a report) has events of its own that
  // this reading does not know: its tree stays unwired rather than full of false orphans.
  const std::string_view own = memberPrefix(*module.root);
  if (own.empty()) return w;
  w.wired = true;
  for (const Declaration& d : module.declarations)
    if (d.kind == DeclKind::Variable && d.withEvents) w.variables.push_back({&d, {}});

  for (const Declaration& d : module.declarations) {
    if (d.kind != DeclKind::Sub) continue;
    const std::string_view name = d.name;
    const std::size_t underscore = name.find('_');
    if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == name.size())
      continue;

    // The longest owner wins; on a tie the first found, which cannot happen in code VB took
    // (a control and a variable of one name do not compile).
    std::size_t best = 0;
    enum { None, Member, Controls, Variable, Interface } what = None;
    std::size_t variable = 0;
    const auto consider = [&](std::string_view owner, auto kind) {
      if (owner.size() > best && ownedBy(name, owner)) {
        best = owner.size();
        what = kind;
        return true;
      }
      return false;
    };
    consider(own, Member);
    for (std::size_t i = 1; i < w.controls.size(); ++i) consider(w.controls[i].control->name, Controls);
    for (std::size_t i = 0; i < w.variables.size(); ++i)
      if (consider(w.variables[i].variable->name, Variable)) variable = i;
    for (const Declaration& i : module.declarations)
      if (i.kind == DeclKind::Implements) consider(interfacePrefix(i.name), Interface);

    Handler h{&d, std::string(name.substr(best + 1)), firstParameterIsIndex(d.signature)};
    switch (what) {
      case None:
        h.event = std::string(name.substr(underscore + 1));
        w.orphans.push_back(std::move(h));
        break;
      case Interface: break;
      case Member: w.controls.front().handlers.push_back(std::move(h)); break;
      case Variable: w.variables[variable].handlers.push_back(std::move(h)); break;
      case Controls: {
        const std::string_view owner = name.substr(0, best);
        bool array = false;
        for (std::size_t i = 1; i < w.controls.size(); ++i) {
          if (!equalsNoCase(w.controls[i].control->name, owner)) continue;
          array = array || w.controls[i].control->index.has_value();
          w.controls[i].handlers.push_back(h);
        }
        if (array && !h.hasIndex)
          w.problems.push_back("line " + std::to_string(d.line) + ": " + d.name +
                               " handles the control array " + std::string(owner) +
                               " but has no Index parameter");
        break;
      }
    }
  }
  return w;
}

}  // namespace qm::vb
