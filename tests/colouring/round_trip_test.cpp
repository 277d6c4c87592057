// Generated sources through the whole page: the RTF that the buffer writes and the
// converter that reads it fit each other, and a real RTF reader reads the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "colouring/colourer.h"
#include "colouring/source_page.h"
#include "coloured_text.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::ColouredText;
using test::generateLines;
using test::readBytes;

// The buffer as the source page writer fills it from these lines, coloured.
void fillColoured(RichTextBuffer& buffer, const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + u"\r\n";
  buffer.setSelColor(kBlack);
  buffer.setText(test::bytesOf(text));
  colourSource(buffer, test::loadedLists());
}

bool isLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

TEST(SourcePageRoundTrip, PageShowsTheColouredBufferCharacterForCharacter) {
  test::TempDir dir;
  std::mt19937 random(2024);
  MemoryView view;
  view.addFile(u"generated");
  RichTextBuffer buffer;
  const char* const lineEnds[] = {"\r\n", "\n", "\r"};
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::u16string> lines = generateLines(random, true);
    const std::string eol = lineEnds[random() % 3];
    std::string bytes = "Attribute VB_Name = \"Generated\"";
    for (const auto& line : lines) {
      bytes += eol;
      appendWindows1252(line, bytes);
    }
    // Without a last line end an empty last line would not be a line.
    if (random() % 2 || (!lines.empty() && lines.back().empty())) bytes += eol;
    const std::u16string source = dir.write("Generated.bas", bytes);
    ColourSlots slots;
    writeSourcePage(view, buffer, test::loadedLists(), slots, source, dir.text("Generatedsrc.html"), 1,
                    InputGuard());
    ASSERT_EQ(view.fileStatus(1), FileStatus::Listed);

    RichTextBuffer expected;
    fillColoured(expected, lines);
    const std::u16string text = test::textOf(expected);
    // The page breaks between lines; the last line's end is no break.
    const std::size_t shown = text.empty() ? 0 : text.size() - 2;
    ColouredText page = test::readHtml(
        test::pageBody(decodeWindows1252(readBytes(dir.file("Generatedsrc.html")))));
    ASSERT_EQ(page.text, text.substr(0, shown));
    for (std::size_t p = 0; p < shown; ++p) {
      if (!isLineEnd(text[p])) {
        ASSERT_EQ(page.colours[p], expected.colourAt(p)) << "at " << p;
      }
    }
  }
}

// unrtf in a personality of our own: body, line breaks, colours and every character
// above 127 marked so that they can be read back exactly.
constexpr std::string_view kUnrtfPersonality =
    "comment_begin\n\t[C\ncomment_end\n\tC]\n"
    "body_begin\n\t[BODY]\nbody_end\n\t\n"
    "paragraph_begin\n\t\nparagraph_end\n\t\n"
    "forced_space\n\t[S]\nline_break\n\t[LB]\npage_break\n\t\n"
    "fontsize_begin\n\t\nfontsize_end\n\t\n"
    "foreground_begin\n\t[F%]\nforeground_end\n\t[/F]\n"
    "unisymbol_print\n\t[U%]\n";

// What unrtf makes of a document, as text with "\n" line ends and one colour for each
// character. It writes a tab as forced blanks up to the next tab stop and a line end.
ColouredText readUnrtf(const std::string& output) {
  ColouredText out;
  std::uint32_t colour = kBlack;
  std::size_t i = output.find("[BODY]");
  if (i == std::string::npos) {
    ADD_FAILURE() << "no body in: " << output;
    return out;
  }
  i += 6;
  auto put = [&](char16_t c) {
    out.text += c;
    out.colours.push_back(colour);
  };
  while (i < output.size()) {
    std::string_view rest = std::string_view(output).substr(i);
    if (rest.starts_with("[F#") && rest.size() >= 10) {
      auto rgb = static_cast<std::uint32_t>(std::stoul(std::string(rest.substr(3, 6)), nullptr, 16));
      colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
      i = output.find(']', i) + 1;
    } else if (rest.starts_with("[/F]")) {
      colour = kBlack;
      i += 4;
    } else if (rest.starts_with("[LB]")) {
      put(u'\n');
      i += 4;
    } else if (rest.starts_with("[S]")) {
      while (std::string_view(output).substr(i).starts_with("[S]")) i += 3;
      if (i < output.size() && output[i] == '\n') {
        put(u'\t');
        ++i;
      } else {
        put(u' ');
      }
    } else if (rest.starts_with("[U")) {
      std::size_t end = output.find(']', i);
      put(static_cast<char16_t>(std::stoul(output.substr(i + 2, end - i - 2))));
      i = end + 1;
    } else {
      put(static_cast<char16_t>(static_cast<unsigned char>(output[i])));
      ++i;
    }
  }
  return out;
}

// unrtf keeps one blank of every run of blanks; so does this, and CR LF becomes "\n".
ColouredText asUnrtfReadsIt(const ColouredText& in) {
  ColouredText out;
  for (std::size_t p = 0; p < in.text.size(); ++p) {
    char16_t c = in.text[p];
    if (c == u'\r') continue;
    if (c == u' ' && !out.text.empty() && out.text.back() == u' ') continue;
    out.text += c;
    out.colours.push_back(in.colours[p]);
  }
  return out;
}

TEST(RtfWriter, UnrtfReadsTheSameText) {
#ifdef _WIN32
  GTEST_SKIP() << "unrtf runs on Linux only";
#endif
  const std::filesystem::path unrtf = "/usr/bin/unrtf";
  if (!std::filesystem::exists(unrtf))
    GTEST_SKIP() << "unrtf is not installed (./dev test installs it)";
  test::TempDir dir;
  dir.write("plain.conf", kUnrtfPersonality);
  std::mt19937 random(99);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::u16string> lines = generateLines(random, false);
    RichTextBuffer buffer;
    fillColoured(buffer, lines);
    buffer.saveFile(dir.text("doc.rtf"), kRtfFile, InputGuard());
    test::ProcessResult result = test::runProcess(
        {unrtf.string(), "-P", dir.path().string(), "-t", "plain", dir.file("doc.rtf").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    ColouredText coloured;
    coloured.text = test::textOf(buffer);
    for (std::size_t p = 0; p < coloured.text.size(); ++p) coloured.colours.push_back(buffer.colourAt(p));
    ColouredText expected = asUnrtfReadsIt(coloured);
    ColouredText read = asUnrtfReadsIt(readUnrtf(result.out));
    ASSERT_EQ(toUtf8(read.text), toUtf8(expected.text)) << result.out;
    for (std::size_t p = 0; p < expected.text.size(); ++p) {
      char16_t c = expected.text[p];
      if (c != u'\n' && c != u' ' && c != u'\t') {
        ASSERT_EQ(read.colours[p], expected.colours[p]) << "at " << p << ": " << result.out;
      }
    }
  }
}

}  // namespace
}  // namespace qm
