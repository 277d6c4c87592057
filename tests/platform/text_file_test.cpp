#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "support/errors.h"
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::readBytes;
using test::TempDir;

// The inputs of a run that reads nothing where it writes.
const InputGuard noInputs;

// Collects the lines without their ends. readLine returns false once nothing is left, so a file
// that closes with a line end gives no extra empty line. The one string is refilled by each call
// and copied into the result.
std::vector<std::u16string> readAllLines(const std::u16string& path) {
  TextReader reader(path);
  std::vector<std::u16string> lines;
  std::u16string line;
  while (reader.readLine(line)) lines.push_back(line);
  return lines;
}

using test::errorNumberOf;

TEST(TextReader, TakesEveryKindOfLineEnd) {
  // An empty file has no lines, but a lone CR LF is one empty line. The row with a NUL gives
  // explicit lengths, 4 bytes and 3 characters, because a plain literal would be cut at the NUL.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"crlf", "a\r\nb\r\n", {u"a", u"b"}},
      {"lf", "a\nb\n", {u"a", u"b"}},
      {"cr", "a\rb\r", {u"a", u"b"}},
      {"mixed", "a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
      {"no final line end", "a\r\nb", {u"a", u"b"}},
      {"empty file", "", {}},
      {"one empty line", "\r\n", {u""}},
      {"blank lines kept", "\n\n\r\n", {u"", u"", u""}},
      {"lf cr is two ends", "a\n\rb", {u"a", u"", u"b"}},
      {"windows-1252", "caf\xe9 \x80\r\n", {u"caf\u00e9 \u20ac"}},
      {"nul bytes", std::string("a\0b\n", 4), {std::u16string(u"a\0b", 3)}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAllLines(dir.write(c.name, c.bytes)), c.lines);
  }
}

TEST(TextReader, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  TempDir dir;
  // The sizes place the line end around multiples of 65536. After 65535 letters the CR is the last
  // byte of the first 64 KiB and the LF is the first byte of the next; after 65536 both bytes open
  // the second block; after 131071 the split falls at the end of the second block. A reader that
  // forgot the CR between reads would report an extra empty line.
  for (size_t size : {65535u, 65536u, 131071u}) {
    std::string bytes(size, 'x');
    bytes += "\r\nlast";
    auto lines = readAllLines(dir.write("big", bytes));
    ASSERT_EQ(lines.size(), 2u) << size;
    EXPECT_EQ(lines[0].size(), size);
    EXPECT_EQ(lines[1], u"last");
  }
}

// Lines of every length up to a few hundred bytes, so that the ends of the reads fall on
// every part of a line and of its line end, in each kind of line end.
TEST(TextReader, LinesAcrossTheReadBuffersComeWhole) {
  TempDir dir;
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol == std::string("\r\n") ? "crlf" : eol == std::string("\n") ? "lf" : "cr");
    std::string bytes;
    std::vector<std::u16string> expected;
    // The lengths run 0, 13, 104, 139, 83 and so on, always below 301, so they vary while each run
    // builds the same file. The loop stops once 196608 bytes are reached, which spans three blocks
    // of 64 KiB.
    for (std::size_t n = 0; bytes.size() < 3 * 65536; n = (n * 7 + 13) % 301) {
      const std::string line(n, static_cast<char>('a' + n % 26));
      bytes += line + eol;
      // The letters are ASCII, so each byte widens to the same character and no decoding is needed
      // for the expected text.
      expected.emplace_back(line.begin(), line.end());
    }
    EXPECT_EQ(readAllLines(dir.write("lines", bytes)), expected);
  }
}

TEST(TextReader, FailuresNameTheCauseAndThePath) {
  TempDir dir;
  std::u16string missing = dir.text("missing.vbp");
  std::u16string description;
  EXPECT_EQ(errorNumberOf([&] { TextReader r(missing); }, &description), err::FileNotFound);
  EXPECT_EQ(description, u"File not found: " + missing);

  // The part that is missing decides the error: a missing file in an existing folder is
  // FileNotFound, a missing folder above the file is PathNotFound.
  std::u16string inMissingFolder = dir.text("nowhere/a.vbp");
  EXPECT_EQ(errorNumberOf([&] { TextReader r(inMissingFolder); }, &description), err::PathNotFound);
  EXPECT_EQ(description, u"Path not found: " + inMissingFolder);

  EXPECT_EQ(errorNumberOf([&] { TextReader r(dir.text()); }, &description), err::PathFileAccess);
  // Only the presence of the path is required here; the rest of the message is left open.
  EXPECT_NE(description.find(dir.text()), std::u16string::npos);
}

TEST(TextReader, AFifoFailsAtOnceInsteadOfBlocking) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs in the file system are POSIX; see ADeviceNameIsNoOrdinaryFile";
#else
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  // Nobody opens the pipe for writing, so an ordinary blocking open for reading would wait forever
  // and hang the test.
  EXPECT_EQ(errorNumberOf([&] { TextReader r(dir.text("pipe")); }), err::PathFileAccess);
#endif
}

TEST(TextFiles, ADeviceNameIsNoOrdinaryFile) {
#ifndef _WIN32
  GTEST_SKIP() << "device names such as NUL are Windows names";
#else
  // NUL opens the null device on Windows, in any folder; reading it would give an empty
  // file and writing it would lose the page.
  TempDir dir;
  for (const std::u16string& name : {std::u16string(u"NUL"), dir.text("NUL")}) {
    SCOPED_TRACE(toUtf8(name));
    std::u16string description;
    EXPECT_EQ(errorNumberOf([&] { TextReader r(name); }, &description), err::PathFileAccess);
    EXPECT_EQ(description, u"Path/File access error: " + name + u" is not an ordinary file");
    EXPECT_EQ(errorNumberOf([&] { TextWriter w(name, noInputs); }), err::PathFileAccess);
  }
#endif
}

TEST(TextFiles, NamesOutsideTheCodePageAreWrittenFoundAndRead) {
  TempDir dir;
  const std::u16string path = dir.text() + u"/Caf\u00e9 \u03a9 \u4e2d.html";
  {
    TextWriter w(path, noInputs);
    w.writeItem(u"page");
    w.close();
  }
  EXPECT_TRUE(std::filesystem::exists(nativePath(path)));
  EXPECT_TRUE(findsOrdinaryFile(path));
  EXPECT_TRUE(findsOrdinaryFile(dir.text() + u"/Caf\u00e9 \u03a9*"));
  TextReader r(path);
  std::u16string line;
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, u"page");
}

TEST(TextReader, ReadsWholeFilesUnchanged) {
  TempDir dir;
  std::string bytes = "{\\rtf1\r\n\\par }\n\r\xe9";
  EXPECT_EQ(readWholeFile(dir.write("f.rtf", bytes)),
            decodeWindows1252(bytes));
}

// The storage is kept from file to file: it grows when a file is larger than it and never
// shrinks, and the bytes beyond the file's own are none of the file's.
TEST(TextReader, ReadsWholeFilesIntoKeptStorage) {
  TempDir dir;
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t storageBefore;
    std::size_t skipLines;  // lines read before the rest is taken
  } cases[] = {
      {"empty file, empty storage", 0, 0, 0},
      {"small file, empty storage", 5, 0, 0},
      {"small file, larger storage", 5, 100000, 0},
      {"file of the storage's size", 4096, 4096, 0},
      {"file larger than a read buffer", 200000, 10, 0},
      {"rest after lines already read", 70000, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    // Lines of 48 letters and CR LF.
    for (std::size_t k = 0; k < c.size; ++k)
      bytes += k % 50 == 48 ? '\r' : k % 50 == 49 ? '\n' : char('a' + k % 26);
    const std::u16string path = dir.write("f.rtf", bytes);
    std::string storage(c.storageBefore, '#');
    TextReader reader(path);
    std::string_view line;
    std::size_t taken = 0;
    for (std::size_t k = 0; k < c.skipLines && reader.readLineBytes(line); ++k)
      taken += line.size() + 2;
    const std::size_t count = reader.readRemainingInto(storage);
    ASSERT_EQ(count, bytes.size() - taken);
    EXPECT_EQ(storage.substr(0, count), bytes.substr(taken));
    EXPECT_GE(storage.size(), c.storageBefore);
    EXPECT_TRUE(reader.atEnd());
  }
  std::string kept(10, '#');
  EXPECT_EQ(readWholeFileInto(dir.write("g.rtf", "abc"), kept), 3u);
  EXPECT_EQ(kept.substr(0, 3), "abc");
}

TEST(TextWriter, WritesItemsWithCrLfInWindows1252) {
  TempDir dir;
  std::u16string path = dir.text("out.html");
  {
    TextWriter w(path, noInputs);
    w.writeItem(u"<P> Caf\u00e9 \u2014 \u4e2d</P>");
    w.write(u"no end");
    w.writeItem(u"");
    w.close();
  }
  EXPECT_EQ(readBytes(dir.file("out.html")), "<P> Caf\xe9 \x97 &#20013;</P>\r\nno end\r\n");
}

TEST(TextWriter, ReplacesAnExistingFile) {
  TempDir dir;
  std::u16string path = dir.write("out.html", "old content that is longer");
  TextWriter w(path, noInputs);
  w.writeItem(u"new");
  w.close();
  EXPECT_EQ(readBytes(dir.file("out.html")), "new\r\n");
}

// A file written over is cut to what was written, whether the bytes came in large pieces
// written straight to it (the file is cut before the first of them) or buffered.
TEST(TextWriter, CutsAFileWrittenOverToWhatWasWritten) {
  TempDir dir;
  struct Case {
    const char* name;
    std::size_t before;
    std::vector<std::size_t> pieces;
  } cases[] = {
      {"one large piece over a longer file", 20000, {9000}},
      {"large pieces that grow past the old end", 20000, {9000, 15000}},
      {"a large piece over a shorter file", 3000, {9000}},
      {"small pieces over a longer file", 20000, {10, 20}},
      {"a small piece, then a large one", 20000, {10, 9000}},
      {"nothing over a file", 20000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = dir.write("page.html", std::string(c.before, 'o'));
    std::string expected;
    {
      TextWriter w(path, noInputs, TextWriter::Expect::Existing);
      char fill = 'a';
      for (std::size_t size : c.pieces) {
        const std::string piece(size, fill++);
        w.writeBytes(piece);
        expected += piece;
      }
      w.close();
    }
    EXPECT_EQ(readBytes(dir.file("page.html")), expected);
  }
}

TEST(TextWriter, NeverWritesOverAnInputOfTheRun) {
  TempDir dir;
  std::u16string source = dir.write("Form1.frm", "Private Sub A()\r\n");
  InputGuard inputs;
  inputs.protect(source);
  std::vector<std::string> names = {"Form1.frm", "hardlink.html"};
  std::filesystem::create_hard_link(dir.file("Form1.frm"), dir.file("hardlink.html"));
  std::error_code ec;
  std::filesystem::create_symlink(dir.file("Form1.frm"), dir.file("symlink.html"), ec);
#ifdef _WIN32
  // Another letter case names the same file; symbolic links need a privilege there.
  names.push_back("FORM1.FRM");
  if (!ec) names.push_back("symlink.html");
#else
  ASSERT_FALSE(ec) << ec.message();
  names.push_back("symlink.html");
#endif
  for (const auto& name : names) {
    std::u16string description;
    EXPECT_EQ(errorNumberOf([&] { TextWriter w(dir.text(name), inputs); }, &description),
              err::PermissionDenied)
        << name;
    EXPECT_NE(description.find(dir.text(name)), std::u16string::npos);
  }
  EXPECT_EQ(readBytes(dir.file("Form1.frm")), "Private Sub A()\r\n");
  // A file the tool reads back as its own output stays writable.
  std::u16string own = dir.write("page.html", "x");
  { TextReader r(own); }
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(own, inputs); }), 0);
}

// An input saved again during the run (the new text renamed over it) is no longer the
// file it was: the old file, which the system may even hand on to a page as new, is not
// refused for having been the input once.
TEST(TextWriter, AnInputSavedAgainIsNoLongerItsOldFile) {
  TempDir dir;
  const std::u16string source = dir.write("Form1.frm", "first\r\n");
  InputGuard inputs;
  inputs.protect(source);
  // The old file, kept by a name of its own.
  std::filesystem::create_hard_link(dir.file("Form1.frm"), dir.file("old.html"));
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(dir.text("old.html"), inputs); }),
            err::PermissionDenied);

  dir.write("Form1.frm.new", "second\r\n");
  std::filesystem::rename(dir.file("Form1.frm.new"), dir.file("Form1.frm"));
  {
    TextWriter w(dir.text("old.html"), inputs);
    w.writeBytes("page");
    w.close();
  }
  EXPECT_EQ(readBytes(dir.file("old.html")), "page");
  EXPECT_EQ(readBytes(dir.file("Form1.frm")), "second\r\n");
}

TEST(TextWriter, FailuresNameTheCauseAndThePath) {
  TempDir dir;
  dir.write("plainfile", "x");
  std::u16string description;
  // A folder on the way that is a regular file: the folder cannot be found.
  std::u16string throughFile = dir.text("plainfile/index.html");
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(throughFile, noInputs); }, &description),
            err::PathNotFound);
  EXPECT_EQ(description, u"Path not found: " + throughFile);
  std::u16string inMissing = dir.text("missing/index.html");
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(inMissing, noInputs); }, &description),
            err::PathNotFound);
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(dir.text(), noInputs); }), err::PathFileAccess);
}

TEST(TextWriter, AFullDiskIsReportedByClose) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no /dev/full";
#endif
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
  // /dev/full is not an ordinary file, so the writer refuses it before writing.
  EXPECT_EQ(errorNumberOf([&] { TextWriter w(u"/dev/full", noInputs); }), err::PathFileAccess);
}

}  // namespace
}  // namespace qm
