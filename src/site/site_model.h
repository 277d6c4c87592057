#pragma once
// What the run keeps of each member once its page is written: the names, lines and
// links the project's own pages need, never the member's text.
#include <string>
#include <string_view>
#include <vector>

#include "vb/model.h"

namespace qm::site {

// How code that no line of the project calls is reached all the same.
enum class Entry : unsigned char {
  None,
  Handler,    // VB calls it for an event: a wired handler, Class_Initialize, a WithEvents one
  Interface,  // it implements a member of an interface ("IFoo_Bar" of "Implements IFoo")
  Main,       // Sub Main of a module, where a program may start
  ByName,     // a string given to CallByName names it
};

struct SymbolInfo {
  std::string name;
  vb::DeclKind kind = vb::DeclKind::Sub;
  vb::Scope scope = vb::Scope::None;
  int line = 0;
  int lastLine = 0;
  int member = 0;  // the index into ProjectInfo::members
  // Its places of use: ProjectInfo::uses[firstUse, firstUse + uses).
  int firstUse = 0;
  int uses = 0;
  // What a hover card shows of it: its signature and the first line of its documentation.
  std::string signature;
  std::string summary;
  // Those of its places whose member has a page: what its "Called from" list shows.
  int listedUses = 0;
  Entry entry = Entry::None;
};

// A line of code that uses a declaration (several uses on one line are one place).
struct UseInfo {
  int symbol = 0;      // the declaration used: an index into the ProjectInfo's symbols
  int project = 0;     // where it is used: the project's number in the run,
  int member = 0;      // its member,
  int line = 0;        // the line
  int procedure = -1;  // and the procedure's declaration index in that member, -1 outside one
};

struct ControlInfo {
  std::string type, name;
  int line = 0;
};

struct MemberInfo {
  const vb::Member* member = nullptr;
  std::string fileName;     // "Main.frm"
  std::string folder;       // "Forms", "" at the project's root, the outside path's folder
  std::string name;         // VB_Name, else the file's base name
  std::string page;         // "files/Forms/Main.frm.html"; "" while it has no page
  std::string summary;      // the first line of its documentation
  int lines = 0;
  bool documented = false;
  std::vector<ControlInfo> controls;      // flattened, the root left out
  std::vector<std::string> objectGuids;   // of its designer's Object lines
  bool exposed = false;                   // VB_Exposed = True: other programs may use it
  // Its declarations are ProjectInfo::symbols[firstSymbol, firstSymbol + symbolCount), in
  // file order; ProjectInfo::symbolOf finds one.
  int firstSymbol = 0;
  int symbolCount = 0;
};

struct ProjectInfo {
  const vb::Project* project = nullptr;
  std::string folder;  // "" for a lone project, "<folder>/" inside a group
  std::vector<MemberInfo> members;
  std::vector<SymbolInfo> symbols;
  std::vector<UseInfo> uses;  // ordered by symbol, then project, member and line

  // The symbol of member `m`'s declaration `declaration` (its index among the module's
  // declarations as the first pass read them), as an index into `symbols`; -1 when the
  // member has no such declaration (the file read again by a later pass holds more than
  // the first pass saw), so that it never names a declaration of the member after it.
  int symbolOf(const MemberInfo& m, int declaration) const noexcept {
    return declaration >= 0 && declaration < m.symbolCount ? m.firstSymbol + declaration : -1;
  }
};

// A member's names as every page and the search show them, derived here alone: its path
// relative to the project's folder (the value as written for one outside it), its file's
// name ("Main.frm"), its folder ("Forms", "" at the project's root), its file's base name
// ("Main"), and the name it is shown by: its VB_Name, else that base name.
std::string_view memberPath(const vb::Member& member) noexcept;
std::string_view memberFileName(const vb::Member& member) noexcept;
std::string_view memberFolder(const vb::Member& member) noexcept;
std::string_view memberBaseName(const vb::Member& member) noexcept;
std::string shownName(const vb::Member& member, std::string_view vbName);


// A declaration kind for readers ("Sub", "Property Get", "Declare", ...).
const char* declKindTitle(vb::DeclKind kind) noexcept;
// The scope as shown: as written, else the language's default for the kind.
const char* scopeTitle(vb::DeclKind kind, vb::Scope scope) noexcept;

}  // namespace qm::site
