// The source page path on arbitrary bytes as the source file, once as a form and once as
// a module: read, header cut, coloured, saved as RTF, loaded back and converted. The page
// must be written, and the text a reader sees on it must be the coloured buffer's text in
// the buffer's colours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/colourer.h"
#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"
#include "colouring/source_page.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/memory_view.h"

namespace {

constexpr std::u16string_view kPageStart = u"<HTML><TITLE>Source Code</TITLE><BODY><PRE>";
constexpr std::u16string_view kPageEnd = u"</PRE></BODY></HTML>\r\n";
constexpr std::u16string_view kFontStart = u"<FONT COLOR=\"#";

// A folder of its own for the whole run, removed at the end.
const std::string& folder() {
  static const std::string* dir = [] {
    auto* name = new std::string(
        (std::filesystem::temp_directory_path() / "quillmark-fuzz-page-XXXXXX").string());
    if (!::mkdtemp(name->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return name;
  }();
  return *dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

bool isHeaderMarker(std::u16string_view line) {
  const std::u16string lower = qm::toLower(line);
  return lower == u"attribute vb_exposed = false" || lower == u"attribute vb_exposed = true";
}

// What belongs on the page: a module without its first line, any other file from the
// line after its header's last line on; the line after a marker is taken untested.
std::u16string expectedCode(const std::u16string& path, bool isModule) {
  qm::TextReader reader(path);
  std::vector<std::u16string> lines;
  std::u16string line;
  while (reader.readLine(line)) lines.push_back(line);
  std::u16string code;
  bool taking = isModule;
  for (size_t k = isModule ? 1 : 0; k < lines.size(); ++k) {
    if (isHeaderMarker(lines[k])) {
      taking = true;
      if (++k == lines.size()) break;
    }
    if (taking) code += lines[k] + u"\r\n";
  }
  return code;
}

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// "RRGGBB" as red + 256 * green + 65536 * blue; -1 when it is not six upper-case digits.
long colourValue(std::u16string_view rrggbb) {
  long rgb = 0;
  for (char16_t c : rrggbb) {
    int d = hexValue(c);
    if (d < 0) return -1;
    rgb = rgb * 16 + d;
  }
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Reads the page body back as characters with their colours: FONT COLOR elements, the
// entities &lt; &gt; &amp;, and <br> as CR LF. Any other markup is a finding.
void readBody(std::u16string_view html, std::u16string& text, std::vector<std::uint32_t>& colours) {
  std::vector<std::uint32_t> fonts;
  auto put = [&](std::u16string_view chars) {
    for (char16_t c : chars) {
      text += c;
      colours.push_back(fonts.empty() ? qm::kBlack : fonts.back());
    }
  };
  size_t i = 0;
  while (i < html.size()) {
    const std::u16string_view rest = html.substr(i);
    if (rest.starts_with(kFontStart)) {
      if (rest.size() < kFontStart.size() + 8 || rest.substr(kFontStart.size() + 6, 2) != u"\">")
        std::abort();
      const long colour = colourValue(rest.substr(kFontStart.size(), 6));
      if (colour < 0) std::abort();
      fonts.push_back(static_cast<std::uint32_t>(colour));
      i += kFontStart.size() + 8;
    } else if (rest.starts_with(u"</FONT>")) {
      if (fonts.empty()) std::abort();
      fonts.pop_back();
      i += 7;
    } else if (rest.starts_with(u"<br>")) {
      put(u"\r\n");
      i += 4;
    } else if (rest.starts_with(u"&lt;")) {
      put(u"<");
      i += 4;
    } else if (rest.starts_with(u"&gt;")) {
      put(u">");
      i += 4;
    } else if (rest.starts_with(u"&amp;")) {
      put(u"&");
      i += 5;
    } else if (rest[0] == u'<' || rest[0] == u'>' || rest[0] == u'&') {
      std::abort();
    } else {
      put(rest.substr(0, 1));
      ++i;
    }
  }
  // Every colour switched on is switched off again.
  if (!fonts.empty()) std::abort();
}

const qm::WordLists& lists() {
  static const qm::WordLists loaded = [] {
    qm::WordLists l;
    l.load();
    return l;
  }();
  return loaded;
}

void checkPage(const std::string& name, const uint8_t* data, size_t size, bool isModule) {
  const std::string sourceNative = folder() + "/" + name;
  const std::u16string source = qm::fromUtf8(sourceNative);
  const std::u16string page = qm::fromUtf8(folder() + "/page.html");
  writeFile(sourceNative, data, size);

  qm::MemoryView view;
  view.addFile(source);
  qm::RichTextBuffer buffer;
  qm::ColourSlots slots;
  // The source is an input of the run, as a run names it.
  qm::InputGuard inputs;
  inputs.protect(source);
  qm::writeSourcePage(view, buffer, lists(), slots, source, page, 1, inputs);
  if (view.fileStatus(1) != qm::FileStatus::Listed) std::abort();

  // The source itself is never written over.
  const std::string after = qm::TextReader(source).readRemainingBytes();
  if (after != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();

  qm::RichTextBuffer expected;
  std::string codeBytes;
  qm::appendWindows1252(expectedCode(source, isModule), codeBytes);
  expected.setText(codeBytes);
  qm::colourSource(expected, lists());
  const std::u16string code = qm::decodeWindows1252(expected.text());

  const std::u16string html = qm::readWholeFile(page);
  if (!html.starts_with(kPageStart) || !html.ends_with(kPageEnd) ||
      html.size() < kPageStart.size() + kPageEnd.size())
    std::abort();
  std::u16string text;
  std::vector<std::uint32_t> colours;
  readBody(std::u16string_view(html).substr(kPageStart.size(),
                                            html.size() - kPageStart.size() - kPageEnd.size()),
           text, colours);

  // The last line's end is no break on the page.
  const size_t shown = code.empty() ? 0 : code.size() - 2;
  if (text != std::u16string_view(code).substr(0, shown)) std::abort();
  for (size_t p = 0; p < shown; ++p) {
    if (code[p] != u'\r' && code[p] != u'\n' && colours[p] != expected.colourAt(p)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkPage("Fuzz.frm", data, size, false);
  checkPage("Fuzz.bas", data, size, true);
  return 0;
}
