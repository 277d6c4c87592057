// quillmark on the input people really hand it: broken, odd or huge project files and
// sources, and output folders it cannot use. Every case checks the messages, the exit
// code, the pages written and that no input file changed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPageStart = "<HTML><TITLE>Source Code</TITLE><BODY><PRE>";
constexpr std::string_view kPageEnd = "</PRE></BODY></HTML>\r\n";
const std::string kGood = "Attribute VB_Exposed = False\r\nPrivate Sub A()\r\nEnd Sub\r\n";
constexpr char kNuls[] = "Attribute VB_Name = \"X\"\r\na\0b\r\n\0\r\n";
// One line of 10 MB, with keywords, function names, strings and markup characters in it.
constexpr std::string_view kLongLinePiece = "x = Len(s) & \"<q>\" ";
constexpr std::size_t kLongLinePieces = 10 * 1024 * 1024 / kLongLinePiece.size();

// Bytes of every value, the same on every platform for the same seed.
std::string junk(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size()))
    ++n;
  return n;
}

// The text between the source page's frame; a failure when the frame is not there.
std::string pageBody(const std::string& page) {
  if (page.size() < kPageStart.size() + kPageEnd.size() || !page.starts_with(kPageStart) ||
      !page.ends_with(kPageEnd)) {
    ADD_FAILURE() << "not a source page: " << page.substr(0, 80);
    return {};
  }
  return page.substr(kPageStart.size(), page.size() - kPageStart.size() - kPageEnd.size());
}

enum class Output {
  Fresh,          // a folder "out" beside the project folder, made by the program
  ProjectFolder,  // the project's own folder
  AFile,          // the file "project/out.txt"
  ReadOnly,       // an existing folder "out" that the program may not write to
};

struct BadInput {
  const char* name;
  // Fills the project folder; the project file is "P.vbp".
  std::function<void(const TempDir& tmp)> make;
  int exitCode;
  // Parts of standard error, in this order; {DIR} stands for the project folder, {OUT} for
  // the output.
  std::vector<std::string> messages;
  // The start of standard output: the summary line, or "" when nothing is printed there.
  std::string summary;
  // The files expected in the output folder, exactly; none, and no folder made, when empty.
  std::set<std::string> pages = {};
  Output output = Output::Fresh;
  // Files of the project folder that the program may not read.
  std::vector<std::string> unreadable = {};
  long long fileSizeLimit = 0;  // bytes; 0 for none
  bool posixOnly = false;
  // Further checks of the pages written.
  std::function<void(const fs::path& out)> checkPages = nullptr;
};

// Test names and messages show a case by its name.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

void write(const TempDir& tmp, const std::string& name, const std::string& bytes) {
  tmp.write("project/" + name, bytes);
}

// A project that lists Good.frm and then the case's file.
std::function<void(const TempDir&)> listing(std::string line, std::string file, std::string bytes) {
  return [=](const TempDir& tmp) {
    write(tmp, "P.vbp", "Form=Good.frm\r\n" + line + "\r\n");
    write(tmp, "Good.frm", kGood);
    if (!file.empty()) write(tmp, file, bytes);
  };
}

// What a link in the output folder points to: a file or a folder beside the project
// folder, which no run may change.
constexpr char kVictimBytes[] = "not a page\r\n";
enum class Link { Symbolic, Hard, ToFolder };

// The project of Good.frm and X.frm, and in the output folder `name` as a link of the kind
// to the victim. Skips the case where the system cannot make that link.
std::function<void(const TempDir&)> withLinkInOutput(std::string name, Link kind) {
  return [=](const TempDir& tmp) {
    write(tmp, "P.vbp", "Form=Good.frm\r\nForm=X.frm\r\n");
    write(tmp, "Good.frm", kGood);
    write(tmp, "X.frm", kGood);
    fs::create_directories(tmp.file("out"));
    std::error_code ec;
    if (kind == Link::ToFolder) {
      fs::create_directories(tmp.file("victim"));
      tmp.write("victim/inside.txt", kVictimBytes);
      fs::create_directory_symlink(tmp.file("victim"), tmp.file("out/" + name), ec);
    } else {
      tmp.write("victim.txt", kVictimBytes);
      if (kind == Link::Hard)
        fs::create_hard_link(tmp.file("victim.txt"), tmp.file("out/" + name), ec);
      else
        fs::create_symlink(tmp.file("victim.txt"), tmp.file("out/" + name), ec);
    }
    if (ec) GTEST_SKIP() << "the system cannot make the link here: " << ec.message();
  };
}

// The page replaced the link: it is an ordinary file of its own, and the victim is as it was.
std::function<void(const fs::path&)> victimUntouched(std::string name) {
  return [=](const fs::path& out) {
    const fs::path page = out / name;
    EXPECT_FALSE(fs::is_symlink(page));
    EXPECT_TRUE(fs::is_regular_file(page));
    EXPECT_EQ(fs::hard_link_count(page), 1u);
    const fs::path tmp = out.parent_path();
    if (fs::exists(tmp / "victim")) {
      EXPECT_EQ(readBytes(tmp / "victim" / "inside.txt"), kVictimBytes);
      EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "victim"), fs::directory_iterator()), 1);
    } else {
      EXPECT_EQ(readBytes(tmp / "victim.txt"), kVictimBytes);
    }
  };
}

const std::set<std::string> kGoodPages = {"index.html", "Good.html", "Goodsrc.html"};
const std::set<std::string> kGoodAndX = {"index.html", "Good.html", "Goodsrc.html", "X.html",
                                         "Xsrc.html"};
constexpr const char* kOneError = "1 file documented, 1 file with errors: ";
constexpr const char* kTwoOk = "2 files documented, 0 files with errors: ";

#ifndef _WIN32
// How to run the program so that mode bits stop it: as it is when the tests do not run as
// root, else as the user nobody. Empty, with the reason in `why`, when neither can be had.
std::optional<std::vector<std::string>> unprivilegedPrefix(std::string& why) {
  if (::geteuid() != 0) return std::vector<std::string>{};
  const std::vector<std::vector<std::string>> ways = {
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"},
      {"/usr/sbin/runuser", "-u", "nobody", "--"},
  };
  why = "the tests run as root, where mode bits stop no read or write, and neither setpriv "
        "nor runuser is there to run as another user";
  for (const auto& prefix : ways) {
    if (!fs::exists(prefix.front())) continue;
    std::vector<std::string> probe = prefix;
    probe.push_back(quillmarkExe());
    probe.push_back("--version");
    const ProcessResult r = runProcess(probe);
    if (r.exitCode == 0) return prefix;
    why = "the user nobody cannot run " + quillmarkExe() + " through " + prefix.front() + ": " + r.err;
  }
  return std::nullopt;
}
#endif

// Each case with one worker and with several: the same messages, in the same order, the
// same exit code and the same pages.
class QuillmarkBadInput : public testing::TestWithParam<std::tuple<BadInput, int>> {};

TEST_P(QuillmarkBadInput, Run) {
  const BadInput& c = std::get<0>(GetParam());
  const int jobs = std::get<1>(GetParam());
#ifdef _WIN32
  if (c.posixOnly || !c.unreadable.empty() || c.output == Output::ReadOnly)
    GTEST_SKIP() << "FIFOs, mode bits and file-size limits are POSIX cases";
#endif
  TempDir tmp;
  const fs::path dir = tmp.file("project");
  fs::create_directories(dir);
  c.make(tmp);
  if (IsSkipped()) return;
  fs::path out = tmp.file("out");
  if (c.output == Output::ProjectFolder) out = dir;
  if (c.output == Output::AFile) {
    out = dir / "out.txt";
    write(tmp, "out.txt", "not a folder\r\n");
  }
  const auto before = snapshot(dir);

  std::vector<std::string> args;
#ifndef _WIN32
  const bool needsUnprivileged = !c.unreadable.empty() || c.output == Output::ReadOnly;
  if (needsUnprivileged) {
    std::string why;
    auto prefix = unprivilegedPrefix(why);
    if (!prefix) GTEST_SKIP() << why;
    args = *prefix;
    // The other user must reach the folders, and write into the output folder where the
    // case lets it; that folder is then made beforehand.
    constexpr auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(tmp.path(), readable);
    fs::permissions(dir, readable);
    if (c.output == Output::ReadOnly) {
      fs::create_directories(out);
      fs::permissions(out, readable & ~fs::perms::owner_write);
    } else if (!c.pages.empty()) {
      fs::create_directories(out);
      fs::permissions(out, fs::perms::all);
    }
    for (const auto& name : c.unreadable) fs::permissions(dir / name, fs::perms::none);
  }
  // A hang is a failure of its own, not a test run that never ends.
  if (fs::exists("/usr/bin/timeout")) args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", "300"});
#endif
  args.push_back(quillmarkExe());
  args.push_back("-j");
  args.push_back(std::to_string(jobs));
  args.push_back((dir / "P.vbp").string());
  args.push_back(out.string());
  ProcessResult r = runProcess(args, {}, c.fileSizeLimit);

#ifndef _WIN32
  for (const auto& name : c.unreadable)
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
  if (c.output == Output::ReadOnly) fs::permissions(out, fs::perms::owner_all);
#endif

  // An exit code at all: the program was not ended by a signal (a file-size limit, a
  // timeout).
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  // Messages and paths compared in one form on every system.
  const std::string err = portable(r.err);
  std::size_t at = 0;
  for (std::string m : c.messages) {
    for (std::size_t p; (p = m.find("{DIR}")) != std::string::npos;) m.replace(p, 5, dir.string());
    for (std::size_t p; (p = m.find("{OUT}")) != std::string::npos;) m.replace(p, 5, out.string());
    m = portable(m);
    const std::size_t found = err.find(m, at);
    EXPECT_NE(found, std::string::npos) << "missing: " << m << "\nin: " << err;
    if (found != std::string::npos) at = found + m.size();
  }
  if (c.messages.empty()) {
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(portable(r.out).starts_with(c.summary)) << r.out;
  if (c.summary.empty()) {
    EXPECT_EQ(r.out, "");
  }

  const auto after = snapshot(dir);
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " is gone";
    EXPECT_TRUE(it->second == bytes) << name << " changed";
  }
  if (c.output == Output::ProjectFolder) {
    std::set<std::string> written;
    for (const auto& [name, bytes] : after)
      if (!before.contains(name)) written.insert(name);
    EXPECT_EQ(written, c.pages);
  } else if (c.output != Output::AFile) {
    std::set<std::string> written;
    if (fs::is_directory(out)) {
      for (const auto& e : fs::directory_iterator(out)) written.insert(e.path().filename().string());
    }
    EXPECT_EQ(written, c.pages);
    if (c.pages.empty() && c.output == Output::Fresh) {
      EXPECT_FALSE(fs::exists(out)) << "an output folder was made for nothing";
    }
  }
  if (c.checkPages) c.checkPages(out);
}

const BadInput kCases[] = {
    // The project file.
    {"ProjectOfBinaryJunk", [](const TempDir& t) { write(t, "P.vbp", junk(4096, 7)); }, 0,
     {"quillmark: {DIR}/P.vbp lists no form, user control or module: nothing written\n"}, "", {}},
    {"EmptyProject", [](const TempDir& t) { write(t, "P.vbp", ""); }, 0,
     {"quillmark: {DIR}/P.vbp lists no form, user control or module: nothing written\n"}, "", {}},
    {"ProjectIsAFolder", [](const TempDir& t) { fs::create_directories(t.file("project/P.vbp")); }, 2,
     {"quillmark: Path/File access error: {DIR}/P.vbp is a folder\n"}, "", {}},
    {"UnreadableProject", listing("Form=X.frm", "X.frm", kGood), 2,
     {"quillmark: Permission denied: {DIR}/P.vbp\n"}, "", {}, Output::Fresh, {"P.vbp"}},
    {"ProjectOfMoreThan32767Lines",
     [](const TempDir& t) {
       write(t, "P.vbp", "Form=Good.frm\r\n" + repeat("Name=\"P\"\r\n", 32767));
       write(t, "Good.frm", kGood);
     },
     2, {"quillmark: Overflow: {DIR}/P.vbp has more than 32767 lines\n"}, "", {}},
    // The line counter of the reading itself is 16-bit too, so 32,767 lines are one too many.
    {"ProjectOf32767Lines",
     [](const TempDir& t) {
       write(t, "P.vbp", "Form=Good.frm\r\n" + repeat("\r\n", 32766));
       write(t, "Good.frm", kGood);
     },
     2, {"quillmark: Overflow\n"}, "", {}},
    {"NameLineOfOneCharacter", listing("Name=x", "", ""), 2,
     {"quillmark: Invalid procedure call or argument\n"}, "", {}},

    // The sources it lists.
    {"MissingSource", listing("Form=X.frm", "", ""), 1,
     {"quillmark: error: {DIR}/X.frm: file not found\n"}, kOneError, kGoodPages},
    {"SourceIsAFolder",
     [](const TempDir& t) {
       listing("Form=X.frm", "", "")(t);
       fs::create_directories(t.file("project/X.frm"));
     },
     1, {"quillmark: error: {DIR}/X.frm: not an ordinary file (a folder, a pipe or a device)\n"}, kOneError, kGoodPages},
#ifndef _WIN32
    {"SourceIsAFifo",
     [](const TempDir& t) {
       listing("Form=X.frm", "", "")(t);
       ASSERT_EQ(::mkfifo(t.file("project/X.frm").c_str(), 0644), 0);
     },
     1, {"quillmark: error: {DIR}/X.frm: not an ordinary file (a folder, a pipe or a device)\n"}, kOneError, kGoodPages, Output::Fresh,
     {}, 0, true},
#endif
    {"UnreadableSource", listing("Form=X.frm", "X.frm", kGood), 1,
     {"quillmark: error: {DIR}/X.frm: Permission denied: {DIR}/X.frm\n"},
     kOneError, kGoodPages, Output::Fresh, {"X.frm"}},
    {"BinarySource", listing("Module=X; X.bas", "X.bas", junk(65536, 11)), 0, {}, kTwoOk, kGoodAndX,
     Output::Fresh, {}, 0, false,
     [](const fs::path& out) { pageBody(readBytes(out / "Xsrc.html")); }},
    {"SourceOfNoBytes", listing("Module=X; X.bas", "X.bas", ""), 0, {}, kTwoOk, kGoodAndX,
     Output::Fresh, {}, 0, false,
     [](const fs::path& out) {
       EXPECT_EQ(pageBody(readBytes(out / "Xsrc.html")), "");
       EXPECT_EQ(count(readBytes(out / "X.html"), "<FONT SIZE=3"), 0u);
     }},
    {"SourceHoldingNulBytes",
     listing("Module=X; X.bas", "X.bas", std::string(kNuls, sizeof kNuls - 1)), 0,
     {}, kTwoOk, kGoodAndX, Output::Fresh, {}, 0, false,
     [](const fs::path& out) {
       EXPECT_EQ(pageBody(readBytes(out / "Xsrc.html")), std::string("a\0b<br>\0", 8));
     }},
    {"SourceOfOneLineOf10MB",
     listing("Module=X; X.bas", "X.bas",
             "Attribute VB_Name = \"X\"\r\n" + repeat(kLongLinePiece, kLongLinePieces)), 0,
     {}, kTwoOk, kGoodAndX, Output::Fresh, {}, 0, false,
     [](const fs::path& out) {
       const std::string body = pageBody(readBytes(out / "Xsrc.html"));
       EXPECT_EQ(count(body, "&lt;q&gt;"), kLongLinePieces);
       EXPECT_EQ(count(body, "&amp;"), kLongLinePieces);
       EXPECT_EQ(count(body, "<br>"), 0u);
     }},
    {"SourceOf200000Lines",
     listing("Module=X; X.bas", "X.bas",
             "Attribute VB_Name = \"X\"\r\n" +
                 repeat("Private Sub P()\r\n' note\r\nEnd Sub\r\n\r\n", 50000)),
     0,
     {}, kTwoOk, kGoodAndX, Output::Fresh, {}, 0, false,
     [](const fs::path& out) {
       const std::string page = readBytes(out / "X.html");
       EXPECT_EQ(count(page, "<FONT SIZE=3 COLOR=\"#008080\">Private Sub P()</B></FONT><br>\r\n note<br>"),
                 50000u);
       EXPECT_EQ(count(pageBody(readBytes(out / "Xsrc.html")), "<br>"), 199999u);
     }},
    {"CarriageReturnsAlone",
     [](const TempDir& t) {
       write(t, "P.vbp", "Form=Good.frm\rForm=X.frm\rName=\"Cr\"\r");
       write(t, "Good.frm", kGood);
       write(t, "X.frm", "VERSION 5.00\rAttribute VB_Exposed = False\rPrivate Sub A()\r' note\rEnd Sub\r");
     },
     0, {}, kTwoOk, kGoodAndX, Output::Fresh, {}, 0, false,
     [](const fs::path& out) {
       const std::string page = readBytes(out / "X.html");
       EXPECT_NE(page.find("\">Private Sub A()</B></FONT><br>\r\n note<br>\r\n<BR></FONT>"), std::string::npos)
           << page;
       const std::string body = pageBody(readBytes(out / "Xsrc.html"));
       EXPECT_EQ(count(body, "<br>"), 2u);
       EXPECT_NE(body.find("' note<br>"), std::string::npos) << body;
     }},

    // The output folder.
    {"OutputFolderNotWritable", listing("Form=X.frm", "X.frm", kGood), 2,
     {"quillmark: Permission denied: {OUT}/index.html\n"}, "", {}, Output::ReadOnly},
    {"OutputIsAFile", listing("Form=X.frm", "X.frm", kGood), 2,
     {"quillmark: cannot create the output folder {OUT}: "}, "", {}, Output::AFile},
    // Names in the output folder that are links: a page or the index replaces the link, and
    // what it pointed to, outside the folder, stays as it was.
    {"PageIsASymbolicLink", withLinkInOutput("Xsrc.html", Link::Symbolic), 0, {}, kTwoOk,
     kGoodAndX, Output::Fresh, {}, 0, false, victimUntouched("Xsrc.html")},
    {"IndexIsASymbolicLink", withLinkInOutput("index.html", Link::Symbolic), 0, {}, kTwoOk,
     kGoodAndX, Output::Fresh, {}, 0, false, victimUntouched("index.html")},
    {"PageIsAHardLink", withLinkInOutput("X.html", Link::Hard), 0, {}, kTwoOk, kGoodAndX,
     Output::Fresh, {}, 0, false, victimUntouched("X.html")},
    {"PageIsALinkToAFolder", withLinkInOutput("Goodsrc.html", Link::ToFolder), 0, {}, kTwoOk,
     kGoodAndX, Output::Fresh, {}, 0, false, victimUntouched("Goodsrc.html")},
    {"OutputIsTheProjectFolder",
     listing("Module=X; X.bas", "X.bas", "Attribute VB_Name = \"X\"\r\nPublic Sub B()\r\n"), 0, {},
     kTwoOk, kGoodAndX, Output::ProjectFolder},
#ifndef _WIN32
    // A disk that fills up, as a limit on the size of each file written: the page that does
    // not fit ends its row with an error, and the run goes on.
    {"DiskFullOnAPage",
     listing("Module=X; X.bas", "X.bas",
             "Attribute VB_Name = \"X\"\r\n" + repeat("Private Sub A() ' note\r\n", 20000)), 1,
     {"quillmark: error: {DIR}/X.bas: Disk full: {OUT}/Xsrc.html; Disk full: {OUT}/X.html\n"},
     kOneError, kGoodAndX, Output::Fresh, {}, 64 * 1024, true,
     [](const fs::path& out) { EXPECT_LE(fs::file_size(out / "Xsrc.html"), 64u * 1024); }},
    // Every page fits, the index does not: the run fails and says why.
    {"DiskFullOnTheIndex",
     [](const TempDir& t) {
       std::string vbp;
       for (int k = 0; k < 10; ++k) {
         vbp += "Form=G" + std::to_string(k) + ".frm\r\n";
         write(t, "G" + std::to_string(k) + ".frm", kGood);
       }
       write(t, "P.vbp", vbp);
     },
     2, {"quillmark: Disk full: {OUT}/index.html\n"}, "",
     {"index.html", "G0.html", "G0src.html", "G1.html", "G1src.html", "G2.html", "G2src.html",
      "G3.html", "G3src.html", "G4.html", "G4src.html", "G5.html", "G5src.html", "G6.html",
      "G6src.html", "G7.html", "G7src.html", "G8.html", "G8src.html", "G9.html", "G9src.html"},
     Output::Fresh, {}, 1000, true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, QuillmarkBadInput,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(1, 2, 7)),
                         [](const testing::TestParamInfo<std::tuple<BadInput, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_j" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(QuillmarkBadInput, TenThousandRows) {
#ifdef _WIN32
  // Under Wine the 30,000 file operations of this case alone take over three minutes.
  GTEST_SKIP() << "the 10,000-row case runs in the Linux build";
#endif
  TempDir tmp;
  const fs::path dir = tmp.file("project");
  std::string vbp = "Name=\"Big\"\r\n";
  for (int k = 0; k < 10000; ++k) {
    const std::string name = "F" + std::to_string(k) + ".frm";
    vbp += "Form=" + name + "\r\n";
    tmp.write("project/" + name, kGood);
  }
  tmp.write("project/P.vbp", vbp);
  const auto before = snapshot(dir);
  const fs::path out = tmp.file("out");

  ProcessResult r = runQuillmark({(dir / "P.vbp").string(), out.string()});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out.starts_with("10000 files documented, 0 files with errors: ")) << r.out;
  EXPECT_TRUE(snapshot(dir) == before);
  const auto pages = snapshot(out);
  EXPECT_EQ(pages.size(), 20001u);
  EXPECT_EQ(count(pages.at("index.html"), "<a href=\""), 20000u);
  EXPECT_TRUE(pages.contains("F9999src.html"));
}

}  // namespace
}  // namespace qm::test
