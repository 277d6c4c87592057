// A member's page of the site on arbitrary bytes as the member's source, decoded from
// Windows-1252 as the site reads it, all in memory: parsed, taken into a symbol table
// beside a small module and class it may call, its names resolved, its controls wired to
// their handlers, and its page written with those links and the uses of its declarations.
// Every link must lie on a name of its line, every handler must be a Sub of the module,
// and the page must hold each line once, unique ids, and no character HTML cannot carry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/code_page.h"
#include "site/html.h"
#include "site/member_page.h"
#include "vb/lexer.h"
#include "vb/model.h"
#include "vb/module_parser.h"
#include "vb/resolver.h"
#include "vb/wiring.h"

namespace {

using namespace qm;

constexpr std::string_view kHelpers =
    "Attribute VB_Name = \"Helpers\"\r\n"
    "Public Function Clamp(ByVal v As Long) As Long\r\nEnd Function\r\n"
    "Public gAccount As Account\r\n"
    "Public Enum Kind\r\n    kOne = 1\r\n    kTwo\r\nEnd Enum\r\n";
constexpr std::string_view kAccount =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
    "Attribute VB_Name = \"Account\"\r\nAttribute VB_Exposed = True\r\n"
    "Public Event Changed()\r\nPublic Sub Deposit(ByVal n As Long)\r\nEnd Sub\r\n";

vb::Member memberOf(vb::MemberKind kind, const char* file) {
  vb::Member m;
  m.kind = kind;
  m.value = m.relativePath = file;
  return m;
}

bool isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u >= 0x80;
}

// The links of the text lie on whole names of their lines, in text order.
void checkLinks(const std::vector<vb::Link>& links, const vb::SymbolTable& table, std::string_view text,
                const std::vector<vb::LineSpan>& lines, const vb::Module& module) {
  int lastLine = 0, lastEnd = 0;
  for (const vb::Link& l : links) {
    if (l.line < 1 || l.line > static_cast<int>(lines.size())) std::abort();
    if (l.isLocal()) {
      if (l.targetLine < 1 || l.targetLine > static_cast<int>(lines.size())) std::abort();
    } else if (l.definition < 0 || l.definition >= static_cast<int>(table.definitions().size())) {
      std::abort();
    }
    if (l.procedure < -1 || l.procedure >= static_cast<int>(module.declarations.size())) std::abort();
    const vb::LineSpan& span = lines[static_cast<std::size_t>(l.line - 1)];
    if (l.column < 0 || l.length <= 0 || static_cast<std::size_t>(l.column + l.length) > span.length)
      std::abort();
    if (l.line < lastLine || (l.line == lastLine && l.column < lastEnd)) std::abort();
    lastLine = l.line;
    lastEnd = l.column + l.length;
    const std::string_view name = text.substr(span.start + static_cast<std::size_t>(l.column),
                                              static_cast<std::size_t>(l.length));
    if (!isWordByte(name.front())) std::abort();
  }
}

void checkWiring(const vb::Wiring& w, const vb::Module& module) {
  const auto inModule = [&](const vb::Handler& h) {
    const vb::Declaration* first = module.declarations.data();
    if (h.sub < first || h.sub >= first + module.declarations.size() || h.sub->kind != vb::DeclKind::Sub)
      std::abort();
  };
  for (const vb::ControlWiring& c : w.controls)
    for (const vb::Handler& h : c.handlers) inModule(h);
  for (const vb::VariableWiring& v : w.variables)
    for (const vb::Handler& h : v.handlers) inModule(h);
  for (const vb::Handler& h : w.orphans) inModule(h);
}

// The page: whole, each line's element once and in order, every id once, and nothing a
// browser would take for a broken character.
void checkPage(const std::string& page, std::size_t lineCount) {
  if (!page.starts_with("<!DOCTYPE html>\n") || !page.ends_with("</html>\n")) std::abort();
  std::size_t from = 0;
  for (std::size_t n = 1; n <= lineCount; ++n) {
    const std::string tag = "<span id=\"L" + std::to_string(n) + "\"";
    const std::size_t at = page.find(tag, from);
    if (at == std::string::npos) std::abort();
    from = at + tag.size();
  }
  if (page.find("<span id=\"L" + std::to_string(lineCount + 1) + "\"", from) != std::string::npos) std::abort();
  std::unordered_set<std::string_view> ids;
  const std::string_view view(page);
  for (std::size_t at = view.find(" id=\""); at != std::string_view::npos; at = view.find(" id=\"", at + 1)) {
    // Text has its "<" and ">" escaped: an id is one only inside a tag.
    const std::size_t open = view.rfind('<', at), close = view.rfind('>', at);
    if (open == std::string_view::npos || (close != std::string_view::npos && close > open)) continue;
    const std::size_t start = at + 5;
    const std::size_t end = view.find('"', start);
    if (end == std::string_view::npos || end == start) std::abort();
    if (!ids.insert(view.substr(start, end - start)).second) std::abort();
  }
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto c = static_cast<unsigned char>(page[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) std::abort();
    if (c == 0xC2 && i + 1 < page.size() && static_cast<unsigned char>(page[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(page[i + 1]) <= 0x9F)
      std::abort();
  }
}

void run(const std::string& text) {
  const vb::Module module = vb::parseModule(text);
  const vb::Module helpers = vb::parseModule(kHelpers);
  const vb::Module account = vb::parseModule(kAccount);
  // A text with a designer header is a form, as its file would be named.
  const vb::MemberKind kind = module.root ? vb::MemberKind::Form : vb::MemberKind::Module;
  const vb::Member member = memberOf(kind, kind == vb::MemberKind::Form ? "Forms/Fuzz.frm" : "Fuzz.bas");
  const std::string name = module.name.empty() ? "Fuzz" : module.name;

  vb::SymbolTable table;
  table.addProject("P");
  table.addMember(0, 0, vb::SymbolTable::describeMember(kind, name, module));
  table.addMember(0, 1, vb::SymbolTable::describeMember(vb::MemberKind::Module, "Helpers", helpers));
  table.addMember(0, 2, vb::SymbolTable::describeMember(vb::MemberKind::Class, "Account", account));
  const std::vector<vb::Link> links = table.resolve(0, 0, text);
  const std::vector<vb::LineSpan> lines = vb::splitLines(text);
  checkLinks(links, table, text, lines, module);
  checkWiring(vb::wire(module), module);

  // Links as the run makes them, and the uses of the member's own declarations.
  site::SourceLinks sourceLinks;
  std::vector<std::string> targets;  // each link's way, as the run keeps them
  std::vector<std::vector<site::UsePlace>> uses(module.declarations.size());
  for (const vb::Link& l : links) {
    if (l.isLocal()) {
      sourceLinks.push_back({l.line, l.column, l.length, static_cast<int>(targets.size())});
      targets.push_back("#L" + std::to_string(l.targetLine));
      continue;
    }
    const vb::Definition& d = table.definitions()[static_cast<std::size_t>(l.definition)];
    std::string href;
    if (d.member != 0) href = d.member == 1 ? "../../files/Helpers.bas.html" : "../../files/Account.cls.html";
    if (d.what == vb::Definition::What::Control) {
      href += "#ctl-";
      site::appendUrl(href, site::idText(d.name));
    } else {
      href += "#L" + std::to_string(d.line);
    }
    sourceLinks.push_back({l.line, l.column, l.length, static_cast<int>(targets.size())});
    targets.push_back(std::move(href));
    if (d.member == 0 && d.declaration >= 0) {
      if (d.declaration >= static_cast<int>(uses.size())) std::abort();
      site::UsePlace p;
      p.member = name;
      if (l.procedure >= 0) p.procedure = module.declarations[static_cast<std::size_t>(l.procedure)].name;
      p.line = l.line;
      p.href = "#L" + std::to_string(l.line);
      uses[static_cast<std::size_t>(d.declaration)].push_back(std::move(p));
    }
  }
  site::MemberPageInput in{member, module, text, kind == vb::MemberKind::Form ? "files/Forms/Fuzz.frm.html"
                                                                              : "files/Fuzz.bas.html",
                           "P"};
  in.links = &sourceLinks;
  in.targets = &targets;
  in.uses = &uses;
  std::string page;
  site::writeMemberPage(page, in);
  checkPage(page, lines.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run(qm::CodePage::windows1252().toUtf8(bytes));
  return 0;
}
