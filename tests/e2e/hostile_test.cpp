// Projects written to publish what is not theirs: members listed through "..", by absolute
// paths, through links to files and folders elsewhere, the process's own environment, a
// FIFO. Each is documented as classic pages and as a site; the member is an error with its
// reason, and nothing of the outside reaches any page.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// Bytes that only the files outside the checkout, and the environment of the run, hold.
constexpr char kSecret[] = "OUTSIDE-THE-CHECKOUT-6b1f";
constexpr char kOutside[] = "outside the folder being documented: give --root to include it";
constexpr char kNotOrdinary[] = "is not an ordinary file";

// The folders of a case: a checkout "repo" (it holds ".git") with the project in
// "repo/proj" and a shared module in "repo/common", and "outside" beside the checkout.
struct Layout {
  const TempDir& tmp;
  fs::path repo() const { return tmp.file("repo"); }
  fs::path proj() const { return tmp.file("repo/proj"); }
  fs::path outside() const { return tmp.file("outside"); }
};

void makeLayout(const Layout& l, bool checkout) {
  fs::create_directories(l.proj());
  if (checkout) fs::create_directories(l.repo() / ".git");
  l.tmp.write("repo/proj/Good.bas", "Attribute VB_Name = \"Good\"\r\nPublic Sub A()\r\nEnd Sub\r\n");
  l.tmp.write("repo/common/Shared.bas", "Attribute VB_Name = \"Shared\"\r\nPublic Sub B()\r\nEnd Sub\r\n");
  l.tmp.write("outside/Secret.bas", std::string("Attribute VB_Name = \"Secret\"\r\n' ") + kSecret + "\r\n");
  l.tmp.write("outside/O.vbp", "Module=Secret; Secret.bas\r\n");
}

#ifndef _WIN32
struct Hostile {
  const char* name;
  // The project's member lines after Good.bas; {OUT} stands for the outside folder.
  std::vector<std::string> members;
  // Makes what the lines name beyond the layout (links, a FIFO); false to skip the case.
  std::function<bool(const Layout&)> make = nullptr;
  // The reason each refused member gets, with a piece of its path, in project order.
  std::vector<std::pair<std::string, std::string>> refused = {};
  int documented = 1;  // Good.bas, and what else may be read
  bool checkout = true;
  const char* root = nullptr;  // --root, relative to the temporary folder
  bool linuxOnly = false;
  bool readsOutside = false;  // the root takes the outside folder in
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

bool makeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  return !ec;
}

const Hostile kHostile[] = {
    {"TheEnvironmentOfTheRun", {"Module=E; /proc/self/environ"}, nullptr,
     {{"/proc/self/environ", kOutside}}, 1, true, nullptr, true},
    {"TheEnvironmentWithoutACheckout", {"Module=E; /proc/self/environ"}, nullptr,
     {{"/proc/self/environ", kNotOrdinary}}, 1, false, nullptr, true},
    {"ClimbingOutOfTheCheckout", {"Module=S; ..\\..\\outside\\Secret.bas"}, nullptr,
     {{"Secret.bas", kOutside}}},
    {"ClimbingFarAboveTheRoot", {"Module=A; ..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"}, nullptr,
     {{"passwd", kOutside}}},
    {"AnAbsolutePathOutside", {"Module=S; {OUT}/Secret.bas"}, nullptr, {{"Secret.bas", kOutside}}},
    {"ALinkToAFileOutside", {"Module=L; Link.bas"},
     [](const Layout& l) { return makeLink(l.outside() / "Secret.bas", l.proj() / "Link.bas", false); },
     {{"Link.bas", kOutside}}},
    {"AFolderLinkOnTheWay", {"Module=D; Away\\Secret.bas"},
     [](const Layout& l) { return makeLink(l.outside(), l.proj() / "Away", true); },
     {{"Secret.bas", kOutside}}},
    {"AFifo", {"Module=F; Pipe.bas"},
     [](const Layout& l) { return ::mkfifo((l.proj() / "Pipe.bas").c_str(), 0600) == 0; },
     {{"Pipe.bas", "ordinary file"}}},
    // A quarter of real projects share modules through ".." inside their repository.
    {"ClimbingInsideTheCheckout", {"Module=Shared; ..\\common\\Shared.bas"}, nullptr, {}, 2},
    {"NamesInAnotherLetterCaseInsideTheCheckout", {"Module=Shared; ..\\COMMON\\shared.BAS"}, nullptr, {}, 2},
    {"ADevicePath", {"Module=D; \\\\.\\pipe\\x", "Module=W; \\\\?\\C:\\x.bas"}, nullptr,
     {{"pipe", "device path"}, {"x.bas", "device path"}}},
    {"ALinkInsideTheCheckout", {"Module=L; Link.bas"},
     [](const Layout& l) {
       return makeLink(l.repo() / "common" / "Shared.bas", l.proj() / "Link.bas", false);
     },
     {}, 2},
    {"ARootNarrowerThanTheCheckout", {"Module=Shared; ..\\common\\Shared.bas"}, nullptr,
     {{"Shared.bas", kOutside}}, 1, true, "repo/proj"},
    {"ARootWiderThanTheCheckout", {"Module=S; ..\\..\\outside\\Secret.bas"}, nullptr, {}, 2, true, ".", false, true},
};

class HostileProject : public testing::TestWithParam<std::tuple<Hostile, bool>> {};

TEST_P(HostileProject, IsDocumentedWithoutTheOutside) {
  const Hostile& c = std::get<0>(GetParam());
  const bool site = std::get<1>(GetParam());
#ifndef __linux__
  if (c.linuxOnly) GTEST_SKIP() << "the process's environment as a file is Linux's";
#endif
  TempDir tmp;
  const Layout layout{tmp};
  makeLayout(layout, c.checkout);
  if (c.make && !c.make(layout)) GTEST_SKIP() << "the system cannot make what the case needs";
  std::string vbp = "Name=\"P\"\r\nModule=Good; Good.bas\r\n";
  for (std::string line : c.members) {
    if (const auto at = line.find("{OUT}"); at != std::string::npos)
      line.replace(at, 5, layout.outside().string());
    vbp += line + "\r\n";
  }
  tmp.write("repo/proj/P.vbp", vbp);

  const fs::path out = tmp.file("out");
  std::vector<std::string> args;
  if (site) args.push_back("--site");
  if (c.root) args.insert(args.end(), {"--root", tmp.file(c.root).string()});
  args.insert(args.end(), {(layout.proj() / "P.vbp").string(), out.string()});
  // The environment of the run holds the secret too.
  std::vector<std::string> cmd = {quillmarkExe()};
  cmd.insert(cmd.end(), args.begin(), args.end());
  const ProcessResult r = runProcess(cmd, {std::string("QUILLMARK_TEST_TOKEN=") + kSecret});

  EXPECT_EQ(r.exitCode, c.refused.empty() ? 0 : 1) << r.err;
  // One error line per refused member, naming it and the reason, in project order.
  std::size_t at = 0;
  for (const auto& [piece, reason] : c.refused) {
    const std::size_t line = r.err.find("error: ", at);
    ASSERT_NE(line, std::string::npos) << "no error for " << piece << " in:\n" << r.err;
    const std::size_t end = r.err.find('\n', line);
    const std::string text = r.err.substr(line, end - line);
    EXPECT_NE(text.find(piece), std::string::npos) << text;
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    at = end;
  }
  EXPECT_EQ(r.err.find("error: ", at), std::string::npos) << r.err;
  const std::string members = site ? " member" : " file";
  EXPECT_NE(r.out.find(std::to_string(c.documented) + members + (c.documented == 1 ? "" : "s") +
                       " documented"),
            std::string::npos)
      << r.out;

  // Nothing of the outside on any page, unless the root takes it in.
  for (const auto& [name, bytes] : snapshot(out)) {
    if (c.readsOutside) break;
    EXPECT_EQ(bytes.find(kSecret), std::string::npos) << name;
    EXPECT_EQ(bytes.find("root:x:0:0"), std::string::npos) << name;
  }
  // The site's index shows each refused member as missing, with the reason.
  if (site) {
    const std::string index = readBytes(out / "index.html");
    for (const auto& [piece, reason] : c.refused) {
      EXPECT_NE(index.find("missing: "), std::string::npos);
      if (std::string_view(reason) == kOutside) {
        EXPECT_NE(index.find(kOutside), std::string::npos);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileProject,
                         testing::Combine(testing::ValuesIn(kHostile), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Site" : "Classic");
                         });
#endif  // links, FIFOs and the kernel's files are POSIX cases

// The project or group file itself outside the root, and a root that is no folder, stop
// the run before anything is written.
TEST(HostileProject, AnInputOutsideTheRootIsRefusedBeforeAnythingIsWritten) {
  TempDir tmp;
  const Layout layout{tmp};
  makeLayout(layout, true);
  tmp.write("repo/proj/P.vbp", "Module=Good; Good.bas\r\n");
  for (const bool site : {false, true}) {
    for (const auto& [root, message] :
         {std::pair{tmp.file("outside"), std::string(kOutside)},
          std::pair{tmp.file("missing"), std::string("is not there or is not a folder")}}) {
      std::vector<std::string> args = {"--root", root.string(), (layout.proj() / "P.vbp").string(),
                                       tmp.file("out").string()};
      if (site) args.insert(args.begin(), "--site");
      const ProcessResult r = runQuillmark(args);
      EXPECT_EQ(r.exitCode, 2) << r.err;
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(tmp.file("out")));
    }
  }
}

// A group in the checkout that lists a project outside it: the project is missing, with the
// reason, and nothing of it is read.
TEST(HostileProject, AGroupProjectOutsideTheRootIsMissing) {
  TempDir tmp;
  const Layout layout{tmp};
  makeLayout(layout, true);
  tmp.write("repo/proj/P.vbp", "Name=\"P\"\r\nModule=Good; Good.bas\r\n");
  tmp.write("repo/G.vbg", "VBGROUP 5.0\r\nProject=proj\\P.vbp\r\nProject=..\\outside\\O.vbp\r\n");
  const ProcessResult r =
      runQuillmark({"--site", tmp.file("repo/G.vbg").string(), tmp.file("out").string()});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(std::string("O.vbp: ") + kOutside), std::string::npos) << r.err;
  for (const auto& [name, bytes] : snapshot(tmp.file("out"))) {
    EXPECT_EQ(bytes.find(kSecret), std::string::npos) << name;
    EXPECT_EQ(bytes.find("Secret"), std::string::npos) << name;
  }
}

// --list tells which members the run would refuse.
TEST(HostileProject, ListShowsWhyAMemberIsNotRead) {
  TempDir tmp;
  const Layout layout{tmp};
  makeLayout(layout, true);
  tmp.write("repo/proj/P.vbp", "Module=Good; Good.bas\r\nModule=S; ..\\..\\outside\\Secret.bas\r\n");
  const ProcessResult r = runQuillmark({"--list", (layout.proj() / "P.vbp").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("Secret.bas  (") + kOutside + ")"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Good.bas  ("), std::string::npos) << r.out;
}

}  // namespace
