#include "vb/wiring.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "vb/lexer.h"

namespace qm::vb {

namespace {

void flatten(const Control& c, std::vector<ControlWiring>& out) {
  out.push_back({&c, {}});
  for (const Control& child : c.children) flatten(child, out);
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

}  // namespace

std::string_view interfacePrefix(std::string_view implemented) {
  const std::size_t dot = implemented.find_last_of('.');
  return dot == std::string_view::npos ? implemented : implemented.substr(dot + 1);
}

namespace {

// What a name may own, by the name in any letter case: the candidates of one length that
// "<owner>_<event>" can start with, in the order the longest-owner rule takes them.
struct Owners {
  bool member = false;                 // the member's own prefix
  std::vector<std::size_t> controls;   // into Wiring::controls, in tree order
  std::size_t variable = kNoVariable;  // into Wiring::variables, the first of the name
  bool implemented = false;            // the prefix of an Implements
  bool deep = false;                   // a control nested too deep for the tree
  static constexpr std::size_t kNoVariable = static_cast<std::size_t>(-1);
};

class OwnerIndex {
 public:
  Owners& at(std::string_view name) {
    longest_ = std::max(longest_, name.size());
    auto it = owners_.find(name);
    if (it == owners_.end()) it = owners_.emplace(std::string(name), Owners()).first;
    return it->second;
  }
  // The longest owner of "<owner>_<event>", with its length; null for none. The cost is
  // the name's underscores within the longest owner's length, not the number of owners.
  const Owners* ownerOf(std::string_view name, std::size_t& length) const {
    if (name.size() < 3) return nullptr;
    // An owner is followed by "_" and at least one character more.
    for (std::size_t at = std::min(name.size() - 2, longest_); at > 0; --at) {
      if (name[at] != '_') continue;
      const auto it = owners_.find(name.substr(0, at));
      if (it == owners_.end()) continue;
      length = at;
      return &it->second;
    }
    return nullptr;
  }

 private:
  std::unordered_map<std::string, Owners, NoCaseHash, NoCaseEqual> owners_;
  std::size_t longest_ = 0;
};

// The events of VB's own controls and forms, of user controls, property pages, user
// documents and classes, and of the controls that come with VB (the common controls, the
// grids, the data controls, the Internet and serial controls): the names a handler whose
// control is gone can end in.
constexpr std::string_view kIntrinsicEvents[] = {
    // Forms, MDI forms and the intrinsic controls.
    "Activate", "Change", "Click", "DblClick", "Deactivate", "DragDrop", "DragOver", "DropDown",
    "Error", "GotFocus", "Initialize", "ItemCheck", "KeyDown", "KeyPress", "KeyUp", "LinkClose",
    "LinkError", "LinkExecute", "LinkNotify", "LinkOpen", "Load", "LostFocus", "MouseDown",
    "MouseMove", "MouseUp", "OLECompleteDrag", "OLEDragDrop", "OLEDragOver", "OLEGiveFeedback",
    "OLESetData", "OLEStartDrag", "ObjectMove", "Paint", "PathChange", "PatternChange",
    "QueryUnload", "Reposition", "Resize", "Scroll", "Terminate", "Timer", "Unload", "Updated",
    "Validate",
    // User controls, property pages and user documents.
    "AccessKeyPress", "AmbientChanged", "ApplyChanges", "AsyncReadComplete", "AsyncReadProgress",
    "EditProperty", "EnterFocus", "ExitFocus", "GetDataMember", "Hide", "HitTest",
    "InitProperties", "ReadProperties", "SelectionChanged", "Show", "WriteProperties",
    // The controls that come with VB.
    "AfterColEdit", "AfterColUpdate", "AfterDelete", "AfterInsert", "AfterLabelEdit",
    "AfterUpdate", "BeforeClick", "BeforeColEdit", "BeforeColUpdate", "BeforeDelete",
    "BeforeInsert", "BeforeLabelEdit", "BeforeNavigate2", "BeforeUpdate", "ButtonClick",
    "ButtonDropDown", "ButtonMenuClick", "CloseUp", "Collapse", "ColumnClick", "Compare",
    "ConnectionRequest", "DataArrival", "DateClick", "DateDblClick", "DocumentComplete",
    "DownClick", "EnterCell", "Expand", "HeadClick", "ItemClick", "LeaveCell", "MoveComplete",
    "NavigateComplete2", "NodeCheck", "NodeClick", "OnComm", "PanelClick", "PanelDblClick",
    "RowColChange", "SelChange", "SendComplete", "SendProgress", "StateChanged", "UpClick",
    "WillChangeRecord", "WillMove",
};

}  // namespace

bool isIntrinsicEvent(std::string_view name) {
  static const std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> events(
      std::begin(kIntrinsicEvents), std::end(kIntrinsicEvents));
  return events.contains(name);
}

void addHandledEvents(const Wiring& wiring, EventNames& names) {
  for (const ControlWiring& c : wiring.controls)
    for (const Handler& h : c.handlers) names.insert(h.event);
  for (const VariableWiring& v : wiring.variables)
    for (const Handler& h : v.handlers) names.insert(h.event);
}

namespace {

// Whether a Sub that matches no owner is an orphan, and then the event it was meant to
// handle: the longest end of its name after a "_" that is an event name.
bool orphanEvent(const Declaration& sub, const OrphanRule& rule, std::string& event) {
  const std::string_view name = sub.name;
  bool found = false;
  for (std::size_t at = name.find('_'); at != std::string_view::npos && !found;
       at = name.find('_', at + 1)) {
    const std::string_view tail = name.substr(at + 1);
    if (tail.empty() || at == 0) continue;
    if (isIntrinsicEvent(tail) || (rule.events && rule.events->contains(tail))) {
      event = std::string(tail);
      found = true;
    }
  }
  return found && !(rule.isCalled && rule.isCalled(sub));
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

Wiring wire(const Module& module, const OrphanRule& rule) {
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

  // The longest owner wins; of owners of one length (one name in different letter cases)
  // the member itself, then the first control, then the first variable, then an interface,
  // which cannot meet in code VB took (a control and a variable of one name do not compile).
  OwnerIndex owners;
  owners.at(own).member = true;
  for (std::size_t i = 1; i < w.controls.size(); ++i)
    if (const std::string& name = w.controls[i].control->name; !name.empty())
      owners.at(name).controls.push_back(i);
  for (std::size_t i = 0; i < w.variables.size(); ++i) {
    if (w.variables[i].variable->name.empty()) continue;
    Owners& o = owners.at(w.variables[i].variable->name);
    if (o.variable == Owners::kNoVariable) o.variable = i;
  }
  for (const Declaration& d : module.declarations)
    if (d.kind == DeclKind::Implements && !interfacePrefix(d.name).empty())
      owners.at(interfacePrefix(d.name)).implemented = true;
  for (const std::string& name : module.deepControls)
    if (!name.empty()) owners.at(name).deep = true;

  for (const Declaration& d : module.declarations) {
    if (d.kind != DeclKind::Sub) continue;
    const std::string_view name = d.name;
    const std::size_t underscore = name.find('_');
    if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == name.size())
      continue;

    std::size_t best = 0;
    const Owners* o = owners.ownerOf(name, best);
    Handler h{&d, std::string(name.substr(best + 1)), firstParameterIsIndex(d.signature)};
    if (!o) {
      if (orphanEvent(d, rule, h.event)) w.orphans.push_back(std::move(h));
    } else if (o->member) {
      w.controls.front().handlers.push_back(std::move(h));
    } else if (!o->controls.empty()) {
      bool array = false;
      for (const std::size_t i : o->controls) {
        array = array || w.controls[i].control->index.has_value();
        w.controls[i].handlers.push_back(h);
      }
      if (array && !h.hasIndex)
        w.problems.push_back("line " + std::to_string(d.line) + ": " + d.name +
                             " handles the control array " + std::string(name.substr(0, best)) +
                             " but has no Index parameter");
    } else if (o->variable != Owners::kNoVariable) {
      w.variables[o->variable].handlers.push_back(std::move(h));
    }
    // else a Sub of an interface, or of a control the tree leaves out: no handler, and
    // no orphan either.
  }
  return w;
}

}  // namespace qm::vb
