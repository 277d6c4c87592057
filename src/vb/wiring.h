#pragma once
// Which Sub of a member's code handles which event of which control: the wiring between
// a designer's control tree and its code.
//
// A Sub (of any scope) is a handler when its name is "<owner>_<event>" and <owner> is,
// without regard to case, the name of a control of the tree, of a WithEvents variable of
// the module, or the member itself ("Form", "MDIForm", "UserControl", "PropertyPage",
// "UserDocument", after the root's type). Control names may hold "_" themselves, so the
// longest owner that matches wins ("cmd_Ok_Click" belongs to "cmd_Ok" where both "cmd" and
// "cmd_Ok" exist). A Sub of the interface of an Implements ("IFoo_Bar") is no handler.
// A Sub whose name matches no owner is an ordinary procedure ("Limpa_Tela_NF"), unless all
// of this holds, when it is an orphan (its control was deleted or renamed): what follows
// one of the "_" of its name is an event name (an event of VB's own controls and forms,
// one the project declares or one it handles elsewhere), and nothing calls it. The handlers of a
// control nested too deep for the tree belong to no control shown and are no orphans.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vb/lexer.h"
#include "vb/model.h"

namespace qm::vb {

struct Handler {
  const Declaration* sub = nullptr;  // the Sub, in the module's declarations
  std::string event;                 // the part after the owner and "_", as written
  bool hasIndex = false;             // its first parameter is named Index
};

struct ControlWiring {
  const Control* control = nullptr;
  std::vector<Handler> handlers;     // in file order; shared by every element of an array
};

struct VariableWiring {
  const Declaration* variable = nullptr;  // the WithEvents declaration
  std::vector<Handler> handlers;
};

struct Wiring {
  bool wired = false;  // the handlers were looked for (the root is of a kind that has them)
  // Every control of the tree in tree order, the root first; the root's handlers are the
  // member's own (Form_Load).
  std::vector<ControlWiring> controls;
  std::vector<VariableWiring> variables;  // the WithEvents variables in file order
  // Handlers with no owner, in file order; the event of each is the longest end of its name
  // after a "_" that is an event name.
  std::vector<Handler> orphans;
  // A handler of a control array without an Index parameter: VB would not take it, the
  // reader wants to know ("line 40: cmdGo_Click handles the control array cmdGo but has no
  // Index parameter"). It is wired all the same.
  std::vector<std::string> problems;
};

// The prefix of the member's own handlers after the root's type ("VB.Form" -> "Form"),
// or "" when the root is of no kind that has them.
std::string_view memberPrefix(const Control& root);

// Event names, found in any letter case.
using EventNames = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;

// An event of VB's own controls, forms, user controls, property pages, user documents or
// classes, or of the controls that come with it (Click, QueryUnload, ItemClick, ...).
bool isIntrinsicEvent(std::string_view name);

// What tells an orphan from an ordinary Sub beyond the module itself, known once the whole
// project has been read and its uses found.
struct OrphanRule {
  // Event names beyond the intrinsic ones: the events the project and the projects it
  // references declare, and those it handles elsewhere. Null for none.
  const EventNames* events = nullptr;
  // Whether something calls the Sub. Null: nothing does.
  std::function<bool(const Declaration&)> isCalled;
};

// The name a procedure implementing an interface starts with: "IFoo" of "Implements
// Lib.IFoo".
std::string_view interfacePrefix(std::string_view implemented);

// The module's wiring; empty for a module without a designer root, the controls alone for
// a root of no kind memberPrefix knows.
Wiring wire(const Module& module, const OrphanRule& rule = {});

// Adds the events the wiring's handlers handle (the "Click" of cmdGo_Click) to `names`.
void addHandledEvents(const Wiring& wiring, EventNames& names);

}  // namespace qm::vb
