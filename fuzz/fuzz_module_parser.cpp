// The module parser on arbitrary bytes, as they come and as decoded from Windows-1252: it
// must not fail, and every line number it gives must lie in the text, every block end at
// or after its start.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "vb/module_parser.h"

namespace {

void checkLine(int line, const qm::vb::Module& m) {
  if (line < 1 || line > m.lineCount) std::abort();
}

void checkControl(const qm::vb::Control& c, const qm::vb::Module& m, std::size_t depth) {
  checkLine(c.line, m);
  if (c.line > m.headerLastLine || depth > 100) std::abort();
  for (const qm::vb::Control& child : c.children) {
    if (child.line <= c.line) std::abort();
    checkControl(child, m, depth + 1);
  }
}

void check(std::string_view text) {
  const qm::vb::Module m = qm::vb::parseModule(text);
  if (m.lineCount != static_cast<int>(qm::vb::splitLines(text).size())) std::abort();
  if (m.headerLastLine < 0 || m.headerLastLine > m.lineCount) std::abort();
  if (m.codeFirstLine < 1 || m.codeFirstLine > m.lineCount + 1) std::abort();
  if (m.root) checkControl(*m.root, m, 1);
  for (const qm::vb::Attribute& a : m.attributes) checkLine(a.line, m);
  for (const qm::vb::ObjectLine& o : m.objects) checkLine(o.line, m);
  int previous = 0;
  for (const qm::vb::Declaration& d : m.declarations) {
    checkLine(d.line, m);
    checkLine(d.lastLine, m);
    if (d.lastLine < d.line || d.line < previous || d.name.empty()) std::abort();
    previous = d.line;
    for (const qm::vb::Field& f : d.fields) {
      if (f.line <= d.line || f.line > d.lastLine) std::abort();
    }
  }
  for (const std::string& p : m.problems) {
    // Problems name their line, or speak of the whole file (empty, binary).
    if (!p.starts_with("line ") && !p.starts_with("the file ")) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(qm::CodePage::windows1252().toUtf8(bytes));
  return 0;
}
