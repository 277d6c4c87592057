#pragma once
// Go to definition: which declaration of a project (or of a project it references) each
// name in a member's code stands for, found as the language finds it. Only certain answers
// are given: a name declared twice at the level where it is found, or not found at all,
// stands for nothing.
//
// The table is filled from every member's model first, then each member's text is
// resolved against it:
//   1. the locals and parameters of the enclosing procedure hide everything; each links to
//      the line that declares it (a Dim, Static, Const or ReDim of a name that nothing
//      declares, or the procedure's header), within the member's own page, and is no
//      definition of the table. A name declared twice in one procedure links nowhere;
//   2. the member's own declarations, private ones included, the members of its enums and,
//      for a form, its controls (a control array is one name);
//   3. the project's globals: the public declarations of standard modules, the public
//      enums, their members and public types of any member, and every member by its name;
//   4. the same of each referenced project of the table, in the order of the references
//      (its standard modules' public declarations, its public classes and user controls);
//   and after a "." the name is looked up in what stands before it: "Me", a member by its
//   name, a variable, parameter, local, field, function or property declared "As [New] T"
//   for a member T or a user-defined Type T (its fields, through nested Types too), a
//   control (of a user control's type), an enum (its members); "Text1(3).Caption",
//   "v(2).Name" and "GetPoint().X" look through the parentheses. Inside "With x" a ".Name"
//   at the start or after anything but a name or ")" is looked up in what x leads to, the
//   innermost With first ("With New T" leads to T); a With of what leads nowhere links none
//   of its ".Name"s.
//   A property links to its Property Get where it is read, its Let where it is the target
//   of an assignment ("x.P = 1", "P = 1", "Me.P = 1"), its Set after "Set"; to its one
//   accessor when it has one.
//   The lines of an "#If False Then" or "#If 0 Then" branch are never compiled: nothing is
//   declared there and no name of them links.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vb/lexer.h"
#include "vb/model.h"

namespace qm::vb {

struct Definition {
  enum class What : std::uint8_t { Declaration, EnumMember, Member, Control, Field };
  What what = What::Declaration;
  // of the declaration (the Enum for an enum member, the Type for a field)
  DeclKind kind = DeclKind::Sub;
  int project = 0;                // as numbered by the table
  int member = 0;                 // as numbered by the caller within its project
  int declaration = -1;           // index into the module's declarations; -1 for a member or control
  int line = 0;                   // the line that declares it
  std::string name;               // as written where it is declared
  std::string asType;             // the type a variable, field, function or property gives, a control's type
};

// A name of a member's text that stands for a definition: `length` bytes at byte `column`
// of physical line `line`.
struct Link {
  int line = 0;
  int column = 0;
  int length = 0;
  // Index into SymbolTable::definitions(); kLocal for a local or a parameter, declared at
  // `targetLine` of the same member.
  int definition = 0;
  int procedure = -1;  // the declaration index of the procedure it is in, -1 outside one
  int targetLine = 0;  // a local's: the line that declares it
  static constexpr int kLocal = -1;
  bool isLocal() const noexcept { return definition == kLocal; }
};

using NameMap = std::unordered_map<std::string, std::vector<int>, NoCaseHash, NoCaseEqual>;

class SymbolTable {
 public:
  // Adds a project; the projects are numbered in the order they are added, from 0.
  int addProject(std::string_view name);
  // `from` sees the public names of `to`, after its own and those of earlier references.
  void addReference(int from, int to);
  // What the table keeps of one member's model, made apart from the table so that the
  // models of a run can be read side by side and taken in one after another. Its scope
  // numbers its definitions from 0 until the table takes it in and numbers them as its
  // own, once: a scope of the table names definitions of the table.
  class MemberEntry;
  // The entry of a member with its model. `name` is the name it is known by (VB_Name,
  // else the file's base name). Reads nothing of the table: safe on any thread.
  static MemberEntry describeMember(MemberKind kind, std::string_view name, const Module& module);
  // Adds a member: its entry, or its model.
  void addMember(int project, int member, MemberEntry entry);
  void addMember(int project, int member, MemberKind kind, std::string_view name,
                 const Module& module);

  // The names of a member's code that stand for a definition, in text order. `text` is
  // the member's decoded text, the one its model was parsed from: the table keeps what it
  // needs of the model (where each declaration and procedure is), so the text is not
  // parsed again.
  std::vector<Link> resolve(int project, int member, std::string_view text) const;
  // The same, each handed to `found` as it is found, so that a member of millions of
  // names needs no list of them.
  void resolve(int project, int member, std::string_view text,
               const std::function<void(const Link&)>& found) const;

  const std::vector<Definition>& definitions() const { return definitions_; }

 private:
  friend class Resolver;
  // A declaration of a member as the resolution of its text needs it.
  struct Outline {
    DeclKind kind;
    int declaration;  // index into the module's declarations
    int line, lastLine;
    int definition;   // its own, for the name
  };
  struct MemberScope {
    int project = 0, member = 0;
    MemberKind kind = MemberKind::Module;
    int headerLastLine = 0;
    std::vector<Outline> outline;  // in file order, Implements left out
    int self = -1;       // its own definition
    // Everything it declares, and what "X.Name" reaches from outside, and "Me.Name".
    NameMap own;
    NameMap published;
    // The fields of each Type, by the Type's definition; and the Get, Let and Set of each
    // property (-1 where missing), by the definition of each of them.
    std::unordered_map<int, NameMap> fields;
    std::unordered_map<int, std::array<int, 3>> accessors;
    std::vector<LineRange> dead;  // the code that is never compiled
  };
  struct ProjectScope {
    std::string name;
    NameMap globals;      // what its own members see
    NameMap exported;     // what a project that references it sees
    std::vector<int> references;
    std::unordered_map<int, int> scopeOfMember;  // member number -> index into scopes_
  };

  static void put(NameMap& map, const std::vector<Definition>& defs, int index);
  const MemberScope* scopeOf(int project, int member) const;
  // The member that a type name ("Account", "Tools.Strings") of project `project` means,
  // as an index into scopes_, or -1.
  int typeScope(int project, std::string_view type) const;
  // The user-defined Type that a type name means in member `member` of `project` (its own
  // Types first, then the public ones the project sees), as a definition; -1 for none or
  // several.
  int userType(int project, int member, std::string_view type) const;

  std::vector<Definition> definitions_;
  // Every name of the table: most names of a text are no project's (Left, Mid$, a local),
  // and one look here tells so.
  std::unordered_set<std::string, NoCaseHash, NoCaseEqual> known_;
  bool isKnown(std::string_view name) const { return known_.contains(name); }
  std::vector<MemberScope> scopes_;
  std::vector<ProjectScope> projects_;
};

// The procedures a member's code names in a string to CallByName
// ('CallByName obj, "Refresh", VbMethod' names "Refresh"), each added to `names`: code
// reaches them by name at run time, which no link shows. Only a string literal as the
// second argument counts; a name made at run time is beyond any reading.
void addCallByNameTargets(std::string_view text,
                          std::unordered_set<std::string, NoCaseHash, NoCaseEqual>& names);

class SymbolTable::MemberEntry {
  friend class SymbolTable;
  // Its definitions, numbered from 0 here and renumbered as the table takes them, with
  // its project and member still to be set; its scope, which numbers them alike; and
  // those that the project's globals and exports list, in order.
  std::vector<Definition> definitions_;
  MemberScope scope_;
  std::vector<int> globals_, exported_;
};

}  // namespace qm::vb
