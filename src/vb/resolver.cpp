#include "vb/resolver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>

#include "vb/lexer.h"
#include "vb/module_parser.h"
#include "vb/source_lines.h"

namespace qm::vb {

namespace {

// A name without its type suffix: "Name$" and "Name" are one name.
std::string_view bare(std::string_view name) noexcept { return withoutTypeSuffix(name); }

// Whether code outside the member may use the declaration.
bool isPublic(const Declaration& d) noexcept {
  switch (d.kind) {
    case DeclKind::Const:
    case DeclKind::Variable: return d.scope == Scope::Public || d.scope == Scope::Global;
    case DeclKind::Event:
    case DeclKind::Implements: return false;
    default: return d.scope != Scope::Private;
  }
}

int nameLine(const Module& module) {
  for (const Attribute& a : module.attributes)
    if (equalsNoCase(a.name, "VB_Name")) return a.line;
  return 1;
}

// The type's name as a declaration gives it: "Account", "Tools.Strings"; "String * 10"
// is "String".
std::string_view declaredTypeName(std::string_view type) noexcept {
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  std::size_t k = 0;
  while (k < type.size() && type[k] != ' ' && type[k] != '\t' && type[k] != '(') ++k;
  return type.substr(0, k);
}

// The type a field of a Type is declared with: what follows its last "As" outside
// brackets ("pts(1 To 3) As TPoint" is TPoint).
std::string_view fieldType(std::string_view text) noexcept {
  int depth = 0;
  std::size_t as = std::string_view::npos;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && (c == 'a' || c == 'A') && k > 0 && (text[k - 1] == ' ' || text[k - 1] == '\t') &&
             k + 2 < text.size() && (text[k + 1] == 's' || text[k + 1] == 'S') &&
             (text[k + 2] == ' ' || text[k + 2] == '\t'))
      as = k + 2;
  }
  return as == std::string_view::npos ? std::string_view() : declaredTypeName(text.substr(as));
}

// A token of a statement. Blanks are left out: each token tells whether one stood just
// before it.
struct Tok {
  std::string_view text;
  int line;    // physical, from 1
  TokenKind kind;
  bool tight;  // the token before it in the statement is no blank
};

// The tokens of a statement, or of a procedure's statements, in order. A deque grows
// without moving what it holds: a statement of millions of tokens is never held twice.
using TokList = std::deque<Tok>;

// The tokens [from, to) of a list.
class Toks {
 public:
  Toks(const TokList& list, std::size_t from, std::size_t to) : list_(&list), from_(from), to_(to) {}
  explicit Toks(const TokList& list) : Toks(list, 0, list.size()) {}
  std::size_t size() const noexcept { return to_ - from_; }
  const Tok& operator[](std::size_t k) const { return (*list_)[from_ + k]; }

 private:
  const TokList* list_;
  std::size_t from_, to_;
};

bool isOp(const Tok& t, std::string_view op) noexcept {
  return t.kind == TokenKind::Operator && t.text == op;
}
bool isKw(const Tok& t, std::string_view word) noexcept {
  return t.kind == TokenKind::Keyword && equalsNoCase(t.text, word);
}

struct Local {
  std::string_view name;  // without its suffix
  std::string_view type;
  int line = 0;           // the line that declares it
};

// Names of the text (views into it) found in any letter case.
using NameSet = std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual>;
using NameIndex = std::unordered_map<std::string_view, std::size_t, NoCaseHash, NoCaseEqual>;

// Empties a table of names. One grown for a long list is let go instead: emptying it
// costs as much as its buckets, which every later procedure or statement would pay again.
template <class Table>
void emptyTable(Table& table) {
  if (table.empty()) return;
  if (table.bucket_count() > 64) {
    table = Table();
  } else {
    table.clear();
  }
}

// The type named at toks[k]: "Account", or "Tools.Strings" in one piece.
std::string_view typeAt(Toks toks, std::size_t k) {
  const Tok& t = toks[k];
  if (k + 2 < toks.size() && isOp(toks[k + 1], ".") && toks[k + 1].tight && toks[k + 2].tight &&
      toks[k + 2].line == t.line && toks[k + 2].kind == TokenKind::Identifier) {
    const char* begin = t.text.data();
    const Tok& last = toks[k + 2];
    return {begin, static_cast<std::size_t>(last.text.data() + last.text.size() - begin)};
  }
  return t.text;
}

// The names of a list from toks[k] on, each with the type after its "As":
// "a As T, b(1 To 3) As New U, c". The modifiers before a name (ByVal, ByRef, Optional,
// ParamArray, WithEvents) are passed over, and so is what stands in brackets or after an
// "=". The list ends with the tokens, at a ":" (the next statement), or at a ")" that
// closes a bracket opened before k (the end of a parameter list).
void namesAndTypes(Toks toks, std::size_t k, std::vector<Local>& out) {
  int depth = 0;
  bool expectName = true;
  bool afterAs = false;
  Local* current = nullptr;
  for (; k < toks.size(); ++k) {
    const Tok& t = toks[k];
    if (isOp(t, "(")) {
      ++depth;
      continue;
    }
    if (isOp(t, ")")) {
      if (--depth < 0) return;
      continue;
    }
    if (depth != 0) continue;
    if (isOp(t, ":")) return;
    if (isOp(t, ",")) {
      expectName = true;
      afterAs = false;
      current = nullptr;
      continue;
    }
    if (expectName) {
      if (isKw(t, "optional") || isKw(t, "byval") || isKw(t, "byref") ||
          isKw(t, "paramarray") || isKw(t, "withevents"))
        continue;
      if (t.kind == TokenKind::Identifier || t.kind == TokenKind::Keyword) {
        out.push_back({bare(t.text), {}, t.line});
        current = &out.back();
      }
      expectName = false;
      continue;
    }
    if (isKw(t, "as")) {
      afterAs = true;
      continue;
    }
    if (afterAs && current && !isKw(t, "new")) {
      current->type = typeAt(toks, k);
      afterAs = false;
    }
  }
}

// The parameters of a header: "(ByVal a As T, Optional b() As U = 1, ParamArray c())".
void parameters(Toks toks, std::vector<Local>& out) {
  std::size_t k = 0;
  while (k < toks.size() && !isOp(toks[k], "(")) ++k;
  if (k < toks.size()) namesAndTypes(toks, k + 1, out);
}

// The names a Dim, Static or Const statement of a procedure declares (ReDim declares none:
// it names an array declared elsewhere, most often at module level), from the word after
// the keyword.
void declaredNames(Toks toks, std::size_t k, std::vector<Local>& out) {
  namesAndTypes(toks, k, out);
}

// The name that the statement from toks[k] on assigns to: P of "x.P = 1", "P = 1",
// "Me.P = 1", "a(1).P = 2" or "Set .P = o"; npos when it assigns nothing. `isSet` tells
// whether the statement starts with Set.
std::size_t assignedAt(Toks toks, std::size_t k, bool& isSet) {
  constexpr std::size_t kNone = std::string_view::npos;
  isSet = false;
  if (k < toks.size() && isKw(toks[k], "set")) {
    isSet = true;
    ++k;
  } else if (k < toks.size() && isKw(toks[k], "let")) {
    ++k;
  }
  const std::size_t start = k;
  std::size_t name = kNone;
  bool expectName = true;
  while (k < toks.size()) {
    const Tok& t = toks[k];
    if (expectName) {
      if (t.kind == TokenKind::Identifier) {
        name = k++;
        expectName = false;
      } else if (k == start && isKw(t, "me")) {
        ++k;
        expectName = false;
      } else if (k == start && isOp(t, ".")) {
        ++k;  // a member of a With block
      } else {
        return kNone;
      }
      continue;
    }
    if (isOp(t, "(")) {
      int depth = 0;
      for (; k < toks.size(); ++k) {
        if (isOp(toks[k], "(")) ++depth;
        else if (isOp(toks[k], ")") && --depth == 0) break;
      }
      if (k == toks.size()) return kNone;
      ++k;
      continue;
    }
    if (isOp(t, ".") || isOp(t, "!")) {
      expectName = true;
      ++k;
      continue;
    }
    return isOp(t, "=") ? name : kNone;
  }
  return kNone;
}

// The accessor a property is linked to: by its use, else its only one.
enum Access : std::size_t { kRead = 0, kWrite = 1, kSet = 2 };

}  // namespace

int SymbolTable::addProject(std::string_view name) {
  projects_.emplace_back();
  projects_.back().name = std::string(name);
  return static_cast<int>(projects_.size()) - 1;
}

void SymbolTable::addReference(int from, int to) {
  if (from == to) return;
  std::vector<int>& refs = projects_[static_cast<std::size_t>(from)].references;
  if (std::find(refs.begin(), refs.end(), to) == refs.end()) refs.push_back(to);
}

void SymbolTable::put(NameMap& map, const std::vector<Definition>& defs, int index) {
  const Definition& d = defs[static_cast<std::size_t>(index)];
  // Looked up before a key is made: most names are in the map already.
  const std::string_view name = bare(d.name);
  auto it = map.find(name);
  if (it == map.end()) it = map.emplace(std::string(name), std::vector<int>()).first;
  std::vector<int>& found = it->second;
  // The Get, Let and Set of one property are one name; a control array is one control.
  // A member's definitions are put one after another, so those of d's member are the
  // last of the list: the look stops at the first of another member, and a name that
  // thousands of members declare costs no more than one. Nothing else folds, so nothing
  // else looks: a name one member declares thousands of times costs no more either.
  const bool folds = d.what == Definition::What::Control ||
                     (d.what == Definition::What::Declaration && isProperty(d.kind));
  for (auto at = found.rbegin(); folds && at != found.rend(); ++at) {
    const Definition& o = defs[static_cast<std::size_t>(*at)];
    if (o.project != d.project || o.member != d.member) break;
    if (o.what == Definition::What::Declaration && d.what == Definition::What::Declaration &&
        isProperty(o.kind) && isProperty(d.kind))
      return;
    if (o.what == Definition::What::Control && d.what == Definition::What::Control) return;
  }
  found.push_back(index);
}

SymbolTable::MemberEntry SymbolTable::describeMember(MemberKind kind, std::string_view name,
                                                     const Module& module) {
  MemberEntry entry;
  std::vector<Definition>& defs = entry.definitions_;
  MemberScope& s = entry.scope_;
  const auto define = [&](Definition d) {
    defs.push_back(std::move(d));
    return static_cast<int>(defs.size()) - 1;
  };
  s.kind = kind;
  s.headerLastLine = module.headerLastLine;
  Definition self;
  self.what = Definition::What::Member;
  self.line = nameLine(module);
  self.name = std::string(name);
  s.self = define(std::move(self));
  entry.globals_.push_back(s.self);
  const bool exposedHere = isExposed(module);
  if (exposedHere && (kind == MemberKind::Class || kind == MemberKind::UserControl))
    entry.exported_.push_back(s.self);

  for (std::size_t i = 0; i < module.declarations.size(); ++i) {
    const Declaration& decl = module.declarations[i];
    if (decl.kind == DeclKind::Implements) continue;
    // A field of the Type or a member of the Enum `decl`.
    const auto fieldOf = [&](Definition::What what, const Field& f, std::string asType) {
      Definition e;
      e.what = what;
      e.kind = decl.kind;
      e.declaration = static_cast<int>(i);
      e.line = f.line;
      e.name = f.name;
      e.asType = std::move(asType);
      return e;
    };
    Definition d;
    d.kind = decl.kind;
    d.declaration = static_cast<int>(i);
    d.line = decl.line;
    d.name = decl.name;
    d.asType = std::string(declaredTypeName(decl.asType));
    const int index = define(std::move(d));
    s.outline.push_back({decl.kind, static_cast<int>(i), decl.line, decl.lastLine, index});
    put(s.own, defs, index);
    const bool pub = isPublic(decl);
    if (pub) put(s.published, defs, index);
    const bool typeLike = decl.kind == DeclKind::Enum || decl.kind == DeclKind::Type;
    const bool global = pub && (kind == MemberKind::Module || typeLike);
    if (global) {
      entry.globals_.push_back(index);
      entry.exported_.push_back(index);
    }
    if (decl.kind == DeclKind::Type) {
      // A field is reached only through what is declared of its Type.
      NameMap& fields = s.fields[index];
      for (const Field& f : decl.fields)
        put(fields, defs, define(fieldOf(Definition::What::Field, f, std::string(fieldType(f.text)))));
      continue;
    }
    if (decl.kind != DeclKind::Enum) continue;
    for (const Field& f : decl.fields) {
      const int fi = define(fieldOf(Definition::What::EnumMember, f, {}));
      put(s.own, defs, fi);
      if (global) {
        entry.globals_.push_back(fi);
        entry.exported_.push_back(fi);
      }
    }
  }

  // The accessors of each property, told apart again: the maps hold one name for them.
  std::unordered_map<std::string_view, std::array<int, 3>, NoCaseHash, NoCaseEqual> properties;
  for (int k = 0; k < static_cast<int>(defs.size()); ++k) {
    const Definition& d = defs[static_cast<std::size_t>(k)];
    if (d.what != Definition::What::Declaration || !isProperty(d.kind)) continue;
    auto& slots = properties.try_emplace(bare(d.name), std::array<int, 3>{-1, -1, -1}).first->second;
    const int slot = d.kind == DeclKind::PropertyGet ? 0 : d.kind == DeclKind::PropertyLet ? 1 : 2;
    if (slots[static_cast<std::size_t>(slot)] == -1) slots[static_cast<std::size_t>(slot)] = k;
  }
  for (int k = 0; k < static_cast<int>(defs.size()); ++k) {
    const Definition& d = defs[static_cast<std::size_t>(k)];
    if (d.what == Definition::What::Declaration && isProperty(d.kind))
      s.accessors.emplace(k, properties.at(bare(d.name)));
  }
  s.dead = module.deadCode;

  if (module.root && hasDesigner(kind)) {
    std::vector<const Control*> todo;
    for (const Control& c : module.root->children) todo.push_back(&c);
    // In the header's order, so that a control array's first element is its target.
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
      const Control* c = todo.back();
      todo.pop_back();
      for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) todo.push_back(&*it);
      Definition d;
      d.what = Definition::What::Control;
      d.line = c->line;
      d.name = c->name;
      d.asType = c->type;
      const int index = define(std::move(d));
      put(s.own, defs, index);
      // A form's controls are reached from outside as Form1.Text1; a user control keeps its own.
      if (kind == MemberKind::Form) put(s.published, defs, index);
    }
  }
  return entry;
}

void SymbolTable::addMember(int project, int member, MemberEntry entry) {
  ProjectScope& p = projects_[static_cast<std::size_t>(project)];
  const int first = static_cast<int>(definitions_.size());
  for (Definition& d : entry.definitions_) {
    d.project = project;
    d.member = member;
    if (const std::string_view name = bare(d.name); !known_.contains(name)) known_.emplace(name);
    definitions_.push_back(std::move(d));
  }
  MemberScope& s = entry.scope_;
  s.project = project;
  s.member = member;
  // From here on the scope names definitions of the table.
  const auto renumber = [first](NameMap& map) {
    for (auto& [name, defs] : map)
      for (int& d : defs) d += first;
  };
  s.self += first;
  for (Outline& o : s.outline) o.definition += first;
  renumber(s.own);
  renumber(s.published);
  std::unordered_map<int, NameMap> fields;
  for (auto& [type, names] : s.fields) {
    renumber(names);
    fields.emplace(type + first, std::move(names));
  }
  s.fields = std::move(fields);
  std::unordered_map<int, std::array<int, 3>> accessors;
  for (auto [def, slots] : s.accessors) {
    for (int& a : slots)
      if (a >= 0) a += first;
    accessors.emplace(def + first, slots);
  }
  s.accessors = std::move(accessors);
  for (const int i : entry.globals_) put(p.globals, definitions_, first + i);
  for (const int i : entry.exported_) put(p.exported, definitions_, first + i);
  p.scopeOfMember[member] = static_cast<int>(scopes_.size());
  scopes_.push_back(std::move(s));
}

void SymbolTable::addMember(int project, int member, MemberKind kind, std::string_view name,
                            const Module& module) {
  addMember(project, member, describeMember(kind, name, module));
}

const SymbolTable::MemberScope* SymbolTable::scopeOf(int project, int member) const {
  const ProjectScope& p = projects_[static_cast<std::size_t>(project)];
  const auto it = p.scopeOfMember.find(member);
  return it == p.scopeOfMember.end() ? nullptr : &scopes_[static_cast<std::size_t>(it->second)];
}

int SymbolTable::typeScope(int project, std::string_view type) const {
  type = declaredTypeName(type);
  if (type.empty()) return -1;
  const ProjectScope& own = projects_[static_cast<std::size_t>(project)];
  // The one member of that name among `map`'s definitions, -2 when there are several.
  auto memberIn = [&](const NameMap& map, std::string_view name) -> int {
    const auto it = map.find(name);
    if (it == map.end()) return -1;
    int found = -1;
    for (const int i : it->second) {
      const Definition& d = definitions_[static_cast<std::size_t>(i)];
      if (d.what != Definition::What::Member) continue;
      if (found != -1) return -2;
      found = i;
    }
    return found;
  };
  auto scopeOfDef = [&](int def) -> int {
    const Definition& d = definitions_[static_cast<std::size_t>(def)];
    const auto& members = projects_[static_cast<std::size_t>(d.project)].scopeOfMember;
    const auto it = members.find(d.member);
    return it == members.end() ? -1 : it->second;
  };
  const std::size_t dot = type.find('.');
  if (dot != std::string_view::npos) {
    // "Project.Class": the project itself or one it references.
    const std::string_view qualifier = type.substr(0, dot);
    const std::string_view name = type.substr(dot + 1);
    if (equalsNoCase(qualifier, own.name)) {
      const int def = memberIn(own.globals, name);
      return def >= 0 ? scopeOfDef(def) : -1;
    }
    for (const int r : own.references) {
      const ProjectScope& other = projects_[static_cast<std::size_t>(r)];
      if (!equalsNoCase(qualifier, other.name)) continue;
      const int def = memberIn(other.exported, name);
      return def >= 0 ? scopeOfDef(def) : -1;
    }
    return -1;
  }
  int def = memberIn(own.globals, type);
  if (def == -2) return -1;
  for (std::size_t k = 0; def == -1 && k < own.references.size(); ++k) {
    def = memberIn(projects_[static_cast<std::size_t>(own.references[k])].exported, type);
    if (def == -2) return -1;
  }
  return def >= 0 ? scopeOfDef(def) : -1;
}

int SymbolTable::userType(int project, int member, std::string_view type) const {
  type = declaredTypeName(type);
  if (type.empty() || type.find('.') != std::string_view::npos) return -1;
  // The one Type of that name among `map`'s definitions, -2 when there are several.
  auto typeIn = [&](const NameMap& map) -> int {
    const auto it = map.find(type);
    if (it == map.end()) return -1;
    int found = -1;
    for (const int i : it->second) {
      const Definition& d = definitions_[static_cast<std::size_t>(i)];
      if (d.what != Definition::What::Declaration || d.kind != DeclKind::Type) continue;
      if (found != -1) return -2;
      found = i;
    }
    return found;
  };
  int def = -1;
  if (const MemberScope* s = scopeOf(project, member)) def = typeIn(s->own);
  const ProjectScope& own = projects_[static_cast<std::size_t>(project)];
  if (def == -1) def = typeIn(own.globals);
  for (std::size_t k = 0; def == -1 && k < own.references.size(); ++k)
    def = typeIn(projects_[static_cast<std::size_t>(own.references[k])].exported);
  return def >= 0 ? def : -1;
}

// Resolves the names of one member's text.
class Resolver {
 public:
  Resolver(const SymbolTable& table, int project, int member, std::string_view text,
           const std::function<void(const Link&)>& found)
      : t_(table), project_(project), text_(text), lines_(text), found_(found) {
    self_ = table.scopeOf(project, member);
    if (!self_) return;
    for (std::size_t i = 0; i < self_->outline.size(); ++i) {
      const SymbolTable::Outline& d = self_->outline[i];
      if (isProcedure(d.kind) || d.kind == DeclKind::Type)
        blocks_.push_back({d.line, d.lastLine, static_cast<int>(i)});
    }
  }

  void run() {
    if (!self_) return;
    std::size_t i = static_cast<std::size_t>(std::max(self_->headerLastLine, 0));
    std::size_t block = 0;
    while (i < lines_.size()) {
      const int lineNo = static_cast<int>(i) + 1;
      if (isDead(i)) {
        ++i;
        continue;
      }
      while (block < blocks_.size() && blocks_[block].last < lineNo) ++block;
      const Block* in = block < blocks_.size() && blocks_[block].first <= lineNo ? &blocks_[block]
                                                                                  : nullptr;
      if (in != current_) enter(in);
      if (procedure_ < 0) {
        if (skippable(i)) {
          ++i;
          continue;
        }
        toks_.clear();
        int lastLine = lineNo;
        i = logical(i, toks_, lastLine);
        statement(Toks(toks_), lineNo, lastLine);
        continue;
      }
      // A procedure is lexed whole before any of it is resolved: a local may be declared
      // below its first use.
      toks_.clear();
      statements_.clear();
      const std::size_t end = std::min(static_cast<std::size_t>(in->last), lines_.size());
      while (i < end) {
        // The header is always read, for the parameters; a line is read too when it
        // names a local declared above it.
        if (!statements_.empty() && (isDead(i) || skippable(i))) {
          ++i;
          continue;
        }
        const std::size_t from = toks_.size();
        const int first = static_cast<int>(i) + 1;
        int lastLine = first;
        i = logical(i, toks_, lastLine);
        statements_.push_back({from, toks_.size(), first, lastLine});
        declareLocals(statements_.size() - 1);
      }
      // Each name's first declaration is the local it stands for; a name declared twice
      // stands for none of them.
      for (std::size_t l = 0; l < locals_.size(); ++l) {
        const auto [at, fresh] = localIndex_.try_emplace(locals_[l].name, l);
        if (!fresh) twice_.insert(locals_[l].name);
      }
      for (const Statement& st : statements_)
        statement(Toks(toks_, st.from, st.to), st.firstLine, st.lastLine);
    }
  }

 private:
  struct Block {
    int first, last;
    int outline;  // index into the member's outline
  };
  // What a name leads to after a "." or through parentheses.
  struct Reach {
    enum Kind { None, Member, Enum, Type, Project } kind = None;
    int index = -1;  // a member scope, the Enum's or the Type's definition, or a project
  };

  // True when physical line `i` (from 0) is code that is never compiled. Asked of lines
  // in text order.
  bool isDead(std::size_t i) {
    const int n = static_cast<int>(i) + 1;
    const std::vector<LineRange>& dead = self_->dead;
    while (deadCursor_ < dead.size() && dead[deadCursor_].last < n) ++deadCursor_;
    return deadCursor_ < dead.size() && dead[deadCursor_].first <= n;
  }

  // Takes the locals that statement `k` of the procedure declares: the parameters of its
  // header, the names of a Dim, Static or Const, and those of a ReDim that nothing
  // declares ("ReDim a(10)" of an array of the module declares none).
  void declareLocals(std::size_t k) {
    const Toks st(toks_, statements_[k].from, statements_[k].to);
    const std::size_t before = locals_.size();
    if (k == 0) {
      parameters(st, locals_);
    } else {
      bool start = true;
      for (std::size_t t = 0; t < st.size(); ++t) {
        if (start && (isKw(st[t], "dim") || isKw(st[t], "static") || isKw(st[t], "const"))) {
          declaredNames(st, t + 1, locals_);
        } else if (start && isKw(st[t], "redim")) {
          std::size_t from = t + 1;
          if (from < st.size() && isKw(st[from], "preserve")) ++from;
          redimmed_.clear();
          namesAndTypes(st, from, redimmed_);
          const char* const textEnd = text_.data() + text_.size();
          for (const Local& l : redimmed_) {
            // Only a plain name with its bounds: "ReDim obj.Items(3)" declares nothing.
            const char* after = l.name.data() + l.name.size();
            if (after < textEnd && std::string_view("%&!#@$").find(*after) != std::string_view::npos) ++after;
            if (after >= textEnd || *after != '(') continue;
            if (localNames_.contains(l.name) || equalsNoCase(l.name, ownName_) || lookup(l.name) != -1)
              continue;
            locals_.push_back(l);
          }
        }
        start = isOp(st[t], ":");
      }
    }
    for (std::size_t l = before; l < locals_.size(); ++l) {
      localNames_.insert(locals_[l].name);
      localMask_ |= maskBit(locals_[l].name);
    }
  }

  std::string_view line(std::size_t i) const { return lines_.line(i); }

  // Lexes the logical line that starts at physical line `i` onto `out` (comments and
  // continuations left out, lines joined as by a blank); returns the line after it.
  // `lastLine` becomes the line of its last piece, a blank or the join included.
  std::size_t logical(std::size_t i, TokList& out, int& lastLine) {
    bool tight = false;
    return readLogicalLine(
        lines_, i, lex_,
        [&](const Token& t, std::size_t at) {
          if (t.kind == TokenKind::Comment) return;
          lastLine = static_cast<int>(at) + 1;
          if (t.kind == TokenKind::Blank) {
            tight = false;
            return;
          }
          out.push_back({t.text, static_cast<int>(at) + 1, t.kind, tight});
          tight = true;
        },
        [&](std::size_t at) {
          lastLine = static_cast<int>(at) + 1;
          tight = false;
        });
  }

  // True when the physical line, a statement of its own, names nothing of the table: then
  // no name of it can link, and a local it declares hides nothing that could, so it need
  // not be lexed. Most lines of a project are such lines. A word inside a string or a
  // comment only makes the line be read.
  bool skippable(std::size_t i) const {
    if (lex_.inComment) return false;
    const std::string_view l = line(i);
    const std::size_t n = l.size();
    std::size_t k = 0;
    // A directive of a procedure is read: an #Else changes what its Withs stand for.
    if (procedure_ >= 0) {
      while (k < n && (l[k] == ' ' || l[k] == '\t')) ++k;
      if (k < n && l[k] == '#') return false;
    }
    while (k < n) {
      const auto c = static_cast<unsigned char>(l[k]);
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
      if (!letter) {
        ++k;
        continue;
      }
      const std::size_t start = k;
      while (k < n) {
        const auto w = static_cast<unsigned char>(l[k]);
        if (!((w >= 'a' && w <= 'z') || (w >= 'A' && w <= 'Z') || (w >= '0' && w <= '9') ||
              w == '_' || w >= 0x80))
          break;
        ++k;
      }
      const std::string_view word = l.substr(start, k - start);
      // A lone "_" at the end carries the statement on to the next line.
      if (word == "_" && l.find_first_not_of(" \t", k) == std::string_view::npos) return false;
      if (t_.isKnown(word)) return false;
      if (procedure_ >= 0 && (opensOrDeclares(word) || ((localMask_ & maskBit(bare(word))) != 0 &&
                                                        localNames_.contains(bare(word)))))
        return false;
    }
    return true;
  }

  // A bit of a 64-bit mask for a name, by its length and its first and last letters in
  // any case: a word whose bit is not among the locals' is none of them, told without a
  // look in a table, and most words of a line are no local.
  static std::uint64_t maskBit(std::string_view name) noexcept {
    if (name.empty()) return 0;
    const unsigned key = static_cast<unsigned>(name.size()) * 7u +
                         static_cast<unsigned char>(lowerByte(name.front())) * 3u +
                         static_cast<unsigned char>(lowerByte(name.back()));
    return std::uint64_t{1} << (key % 64u);
  }

  // Words that make a line of a procedure be read: a With or End With (what ".Name"
  // stands for), and a declaration of locals.
  static bool opensOrDeclares(std::string_view word) noexcept {
    switch (word.size()) {
      case 3: return equalsNoCase(word, "dim");
      case 4: return equalsNoCase(word, "with");
      case 5: return equalsNoCase(word, "const") || equalsNoCase(word, "redim");
      case 6: return equalsNoCase(word, "static");
      default: return false;
    }
  }

  // Enters a procedure or a Type, or leaves them (null); the procedure's locals are
  // gathered by the caller.
  void enter(const Block* block) {
    current_ = block;
    procedure_ = -1;
    locals_.clear();
    emptyTable(localIndex_);
    emptyTable(localNames_);
    localMask_ = 0;
    emptyTable(twice_);
    with_.clear();
    withUnsure_ = false;
    ownName_ = {};
    if (!block) return;
    const SymbolTable::Outline& d = self_->outline[static_cast<std::size_t>(block->outline)];
    if (d.kind == DeclKind::Type) return;
    procedure_ = d.declaration;
    // Inside a Function or Property Get its own name is the value it returns.
    if (d.kind == DeclKind::Function || d.kind == DeclKind::PropertyGet)
      ownName_ = bare(t_.definitions_[static_cast<std::size_t>(d.definition)].name);
  }

  bool isLocal(std::string_view name) const {
    name = bare(name);
    if (!ownName_.empty() && equalsNoCase(name, ownName_)) return true;
    return localIndex_.contains(name) || lineLocalNames_.contains(name);
  }
  const Local* local(std::string_view name) const {
    const auto it = localIndex_.find(bare(name));
    return it == localIndex_.end() ? nullptr : &locals_[it->second];
  }

  // The one definition of `name` in `map`; -1 when not there, -2 when there are several.
  int only(const NameMap& map, std::string_view name) const {
    const auto it = map.find(bare(name));
    if (it == map.end()) return -1;
    return it->second.size() == 1 ? it->second.front() : -2;
  }

  // An unqualified name, level by level; -1 for none.
  int lookup(std::string_view name) const {
    if (!t_.isKnown(bare(name))) return -1;
    int d = only(self_->own, name);
    if (d != -1) return d;
    const SymbolTable::ProjectScope& p = t_.projects_[static_cast<std::size_t>(project_)];
    d = only(p.globals, name);
    if (d != -1) return d;
    for (const int r : p.references) {
      d = only(t_.projects_[static_cast<std::size_t>(r)].exported, name);
      if (d != -1) return d;
    }
    return -1;
  }

  int lookupIn(Reach scope, std::string_view name) const {
    if (scope.kind == Reach::Member) {
      const SymbolTable::MemberScope& s = t_.scopes_[static_cast<std::size_t>(scope.index)];
      return only(s.published, name);
    }
    if (scope.kind == Reach::Project) {
      const SymbolTable::ProjectScope& p = t_.projects_[static_cast<std::size_t>(scope.index)];
      return only(scope.index == project_ ? p.globals : p.exported, name);
    }
    if (scope.kind == Reach::Type) {
      const Definition& e = t_.definitions_[static_cast<std::size_t>(scope.index)];
      const SymbolTable::MemberScope* s = t_.scopeOf(e.project, e.member);
      const auto it = s->fields.find(scope.index);
      return it == s->fields.end() ? -1 : only(it->second, name);
    }
    if (scope.kind == Reach::Enum) {
      const Definition& e = t_.definitions_[static_cast<std::size_t>(scope.index)];
      const SymbolTable::MemberScope* s = t_.scopeOf(e.project, e.member);
      const auto it = s->own.find(bare(name));
      if (it == s->own.end()) return -1;
      int found = -1;
      for (const int i : it->second) {
        const Definition& f = t_.definitions_[static_cast<std::size_t>(i)];
        if (f.what != Definition::What::EnumMember || f.declaration != e.declaration) continue;
        if (found != -1) return -2;
        found = i;
      }
      return found;
    }
    return -1;
  }

  // What a value of type `type`, declared in member `member` of `project`, leads to: a
  // member of that name or a user-defined Type, none when both or neither.
  Reach reachOfType(int project, int member, std::string_view type) const {
    const int s = t_.typeScope(project, type);
    const int u = t_.userType(project, member, type);
    if (s >= 0 && u < 0) return {Reach::Member, s};
    if (u >= 0 && s < 0) return {Reach::Type, u};
    return {};
  }

  // The accessor of a property that a use of it calls, -2 when that is not certain; any
  // other definition as it is.
  int accessor(int def, Access use) const {
    const Definition& d = t_.definitions_[static_cast<std::size_t>(def)];
    if (d.what != Definition::What::Declaration || !isProperty(d.kind)) return def;
    const SymbolTable::MemberScope* s = t_.scopeOf(d.project, d.member);
    const auto it = s->accessors.find(def);
    if (it == s->accessors.end()) return def;
    const int chosen = it->second[use];
    if (chosen >= 0) return chosen;
    // Without the accessor the use calls, only a property of one accessor is certain.
    const auto& slots = it->second;
    return (slots[0] >= 0) + (slots[1] >= 0) + (slots[2] >= 0) == 1 ? def : -2;
  }

  // A name that none of the levels holds may name the project or one it references, as
  // in "Tools.Strings".
  Reach projectNamed(std::string_view name) const {
    const SymbolTable::ProjectScope& p = t_.projects_[static_cast<std::size_t>(project_)];
    if (equalsNoCase(name, p.name)) return {Reach::Project, project_};
    for (const int r : p.references)
      if (equalsNoCase(name, t_.projects_[static_cast<std::size_t>(r)].name)) return {Reach::Project, r};
    return {};
  }

  // What "name." leads to when `name` stands for definition `def`.
  Reach reachOf(int def) const {
    const Definition& d = t_.definitions_[static_cast<std::size_t>(def)];
    switch (d.what) {
      case Definition::What::Member: {
        const SymbolTable::ProjectScope& p = t_.projects_[static_cast<std::size_t>(d.project)];
        const auto it = p.scopeOfMember.find(d.member);
        return it == p.scopeOfMember.end() ? Reach{} : Reach{Reach::Member, it->second};
      }
      case Definition::What::Control:
      case Definition::What::Field: return reachOfType(d.project, d.member, d.asType);
      case Definition::What::EnumMember: return {};
      case Definition::What::Declaration:
        if (d.kind == DeclKind::Enum) return {Reach::Enum, def};
        if (d.kind == DeclKind::Variable || d.kind == DeclKind::Function ||
            d.kind == DeclKind::PropertyGet || d.kind == DeclKind::Const)
          return reachOfType(d.project, d.member, d.asType);
        return {};
    }
    return {};
  }

  // True when the name is the one being declared on this very line (a Property Let whose
  // Get came first included).
  bool isItself(std::string_view name, int def, int firstLine, int lastLine) const {
    const Definition& d = t_.definitions_[static_cast<std::size_t>(def)];
    if (d.project == project_ && d.member == self_->member && d.line >= firstLine &&
        d.line <= lastLine && d.what != Definition::What::Member)
      return true;
    return declaredHere_.contains(bare(name));
  }

  void statement(Toks toks, int firstLine, int lastLine) {
    if (toks.size() == 0) return;
    // Attribute lines and conditional compilation ("#If Win32 Then") name nothing of ours.
    if (isKw(toks[0], "attribute")) return;
    if (isOp(toks[0], "#")) {
      // Past an #Else the Withs of both branches are open, and which one a ".Name" is in
      // is not certain: none of the procedure's ".Name"s link from here on.
      if (toks.size() > 1 && (equalsNoCase(toks[1].text, "else") || equalsNoCase(toks[1].text, "elseif")))
        withUnsure_ = true;
      return;
    }
    lineLocals_.clear();
    emptyTable(lineLocalNames_);
    // The parameters of a Declare or an Event are names of that line alone.
    const std::vector<SymbolTable::Outline>& decls = self_->outline;
    while (declCursor_ < decls.size() && decls[declCursor_].line < firstLine) ++declCursor_;
    emptyTable(declaredHere_);
    bool params = false;
    for (std::size_t d = declCursor_; d < decls.size() && decls[d].line == firstLine; ++d) {
      declaredHere_.insert(bare(t_.definitions_[static_cast<std::size_t>(decls[d].definition)].name));
      params = params || decls[d].kind == DeclKind::Declare || decls[d].kind == DeclKind::Event;
    }
    if (params) {
      parameters(toks, lineLocals_);
      for (const Local& l : lineLocals_) lineLocalNames_.insert(l.name);
    }
    // A field of a Type is its name, not a use of one.
    const bool typeField = current_ && firstLine > current_->first &&
                           self_->outline[static_cast<std::size_t>(current_->outline)].kind ==
                               DeclKind::Type;
    bool firstWord = true;
    Reach last;                 // what the token just before leads to
    std::vector<Reach>& parens = parens_;  // what each open "(" was opened after
    parens.clear();
    bool dotted = false;        // the name comes after a "."
    Reach access;               // what is before that "."
    bool skipNext = false;      // the next name is a label, a field or after "!"
    bool afterAs = false;
    bool withOpens = false;     // the statement is a With: what it ends with is its object
    bool isSet = false;
    std::size_t target = assignedAt(toks, 0, isSet);  // the name the statement assigns to
    for (std::size_t k = 0; k < toks.size(); ++k) {
      const Tok& t = toks[k];
      if (t.kind == TokenKind::Operator) {
        const bool tight = t.tight;
        if (t.text == ".") {
          // "x.Name" after a name or a ")"; otherwise ".Name" belongs to the innermost With.
          dotted = true;
          const Tok* before = k > 0 ? &toks[k - 1] : nullptr;
          const bool member = tight && before &&
                              (before->kind == TokenKind::Identifier || isKw(*before, "me") ||
                               isOp(*before, ")"));
          access = member ? last : (with_.empty() || withUnsure_ ? Reach{} : with_.back());
        } else if (t.text == ":") {
          if (withOpens) with_.push_back(last);
          withOpens = false;
          target = assignedAt(toks, k + 1, isSet);
        } else if (t.text == "!") {
          skipNext = true;
        } else if (t.text == "(") {
          parens.push_back(tight ? last : Reach{});
        } else if (t.text == ")") {
          last = parens.empty() ? Reach{} : parens.back();
          if (!parens.empty()) parens.pop_back();
          firstWord = false;
          continue;
        }
        if (t.text != ".") dotted = false;
        if (t.text != "(" && t.text != ".") last = {};
        firstWord = t.text == ":";
        afterAs = false;
        continue;
      }
      if (t.kind == TokenKind::Keyword) {
        if (isKw(t, "me")) {
          last = dotted ? Reach{} : Reach{Reach::Member, static_cast<int>(self_ - t_.scopes_.data())};
        } else {
          last = {};
          // After GoTo, GoSub and Resume comes a label.
          if (isKw(t, "goto") || isKw(t, "gosub") || isKw(t, "resume")) skipNext = true;
          if (isKw(t, "with")) {
            if (k > 0 && isKw(toks[k - 1], "end")) {
              if (!with_.empty()) with_.pop_back();
            } else if (firstWord) {
              withOpens = true;
            }
          }
          // A statement of a one-line If.
          if (isKw(t, "then") || isKw(t, "else")) target = assignedAt(toks, k + 1, isSet);
        }
        // The name after "As" or "New" is a type, never a local.
        afterAs = isKw(t, "as") || isKw(t, "new");
        dotted = false;
        firstWord = false;
        continue;
      }
      if (t.kind != TokenKind::Identifier) {
        last = {};
        dotted = false;
        skipNext = false;
        firstWord = false;
        afterAs = false;
        continue;
      }
      const bool wasFirst = firstWord;
      firstWord = false;
      const bool typeContext = afterAs;
      afterAs = false;
      const bool wasDotted = dotted;
      dotted = false;
      last = {};
      if (skipNext || (typeField && wasFirst)) {
        skipNext = false;
        continue;
      }
      // "name:=" is a named argument; "Label:" at the start of a statement a label.
      const Tok* next = k + 1 < toks.size() ? &toks[k + 1] : nullptr;
      if (next && isOp(*next, ":=")) continue;
      if (wasFirst && next && isOp(*next, ":") && k == 0) continue;

      int def = -1;
      if (wasDotted) {
        def = lookupIn(access, t.text);
      } else if (!typeContext && isLocal(t.text)) {
        if (const Local* l = local(t.text)) {
          last = reachOfType(project_, self_->member, l->type);
          // Not the name where it is declared, nor one declared twice.
          if (l->name.data() != t.text.data() && !twice_.contains(l->name))
            found_({t.line, column(t), static_cast<int>(t.text.size()), Link::kLocal, procedure_, l->line});
        }
        continue;
      } else {
        def = lookup(t.text);
      }
      if (def == -1 && !wasDotted) last = projectNamed(t.text);
      if (def < 0) continue;
      def = accessor(def, k != target ? kRead : isSet ? kSet : kWrite);
      if (def < 0) continue;
      last = reachOf(def);
      if (isItself(t.text, def, firstLine, lastLine)) continue;
      found_({t.line, column(t), static_cast<int>(t.text.size()), def, procedure_});
    }
    if (withOpens) with_.push_back(last);
  }

  // The column of a token: from its line's first byte, a byte order mark included.
  int column(const Tok& t) const {
    return static_cast<int>(t.text.data() - (text_.data() + lines_.start(static_cast<std::size_t>(t.line - 1))));
  }

  const SymbolTable& t_;
  int project_;
  std::string_view text_;
  SourceLines lines_;
  const SymbolTable::MemberScope* self_ = nullptr;
  std::vector<Block> blocks_;
  const Block* current_ = nullptr;
  int procedure_ = -1;
  std::vector<Local> locals_;  // views into the text, in the order they are declared
  NameIndex localIndex_;       // each name's first in locals_
  struct Statement {
    std::size_t from, to;  // in toks_
    int firstLine, lastLine;
  };
  std::vector<Statement> statements_;
  std::vector<Local> lineLocals_;
  NameSet lineLocalNames_;
  std::size_t declCursor_ = 0;
  NameSet declaredHere_;  // the names the statement declares
  std::string_view ownName_;
  LexState lex_;
  TokList toks_;
  std::vector<Reach> parens_;
  std::vector<Reach> with_;    // what each open With stands for, the innermost last
  bool withUnsure_ = false;    // an #Else came: which With is open is not certain
  NameSet localNames_;         // the procedure's locals read so far
  std::uint64_t localMask_ = 0;  // their maskBits
  NameSet twice_;              // the names its locals declare more than once
  std::vector<Local> redimmed_;
  std::size_t deadCursor_ = 0;
  const std::function<void(const Link&)>& found_;
};

std::vector<Link> SymbolTable::resolve(int project, int member, std::string_view text) const {
  std::vector<Link> links;
  resolve(project, member, text, [&](const Link& l) { links.push_back(l); });
  return links;
}

void SymbolTable::resolve(int project, int member, std::string_view text,
                          const std::function<void(const Link&)>& found) const {
  Resolver(*this, project, member, text, found).run();
}

namespace {

// Whether `text` holds `word` (lower case) in any letter case: a skip by the byte under
// the word's last place, as one search over a whole member's text wants it.
bool containsNoCase(std::string_view text, std::string_view word) {
  const std::size_t n = word.size();
  if (n == 0 || text.size() < n) return n == 0;
  std::array<std::size_t, 256> skip;
  skip.fill(n);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const auto c = static_cast<unsigned char>(word[k]);
    skip[c] = n - 1 - k;
    if (c >= 'a' && c <= 'z') skip[c - 'a' + 'A'] = n - 1 - k;
  }
  for (std::size_t at = 0; at + n <= text.size();) {
    std::size_t k = n;
    while (k > 0 && lowerByte(text[at + k - 1]) == word[k - 1]) --k;
    if (k == 0) return true;
    at += skip[static_cast<unsigned char>(text[at + n - 1])];
  }
  return false;
}

}  // namespace

void addCallByNameTargets(std::string_view text,
                          std::unordered_set<std::string, NoCaseHash, NoCaseEqual>& names) {
  // Most texts never name CallByName: one look for the word spares lexing them.
  constexpr std::string_view kWord = "callbyname";
  if (!containsNoCase(text, kWord)) return;
  const SourceLines lines(text);
  LexState state;
  std::vector<Token> toks;
  for (std::size_t i = 0; i < lines.size();) {
    toks.clear();
    i = readLogicalLine(
        lines, i, state,
        [&](const Token& t, std::size_t) {
          if (t.kind != TokenKind::Blank && t.kind != TokenKind::Comment) toks.push_back(t);
        },
        [](std::size_t) {});
    for (std::size_t k = 0; k < toks.size(); ++k) {
      if (toks[k].kind != TokenKind::Identifier || !equalsNoCase(toks[k].text, "CallByName")) continue;
      // The first argument runs to the first "," outside parentheses; a string follows.
      int depth = 0;
      std::size_t t = k + 1;
      if (t < toks.size() && toks[t].text == "(") ++t;
      for (; t < toks.size(); ++t) {
        const std::string_view x = toks[t].text;
        if (toks[t].kind != TokenKind::Operator) continue;
        if (x == "(") ++depth;
        if (x == ")" && --depth < 0) break;
        if (x == "," && depth == 0) break;
      }
      if (t + 1 >= toks.size() || toks[t].text != "," || toks[t + 1].kind != TokenKind::String) continue;
      std::string_view s = toks[t + 1].text;
      if (s.size() < 2 || s.back() != '"') continue;  // an unclosed string names nothing
      // A string joined to more ("Say" & n) is a name made at run time.
      if (t + 2 < toks.size() && toks[t + 2].text != "," && toks[t + 2].text != ")" && toks[t + 2].text != ":")
        continue;
      s = s.substr(1, s.size() - 2);
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      if (!s.empty() && s.find('"') == std::string_view::npos) names.emplace(s);
    }
  }
}

}  // namespace qm::vb
