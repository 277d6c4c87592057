// quillmark -j N: every number of workers writes the pages of one worker, byte for byte,
// with the same messages in the same order and the same exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// What a run left: its exit code, its output and every file it wrote, with the output
// folder written as {OUT}.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
  std::map<std::string, std::string> pages;
};

std::string withoutFolder(std::string text, const std::string& folder) {
  for (std::size_t p; (p = text.find(folder)) != std::string::npos;) text.replace(p, folder.size(), "{OUT}");
  return text;
}

Outcome runWith(int jobs, std::vector<std::string> args, const fs::path& input, const fs::path& out,
                const std::string& blockedPage) {
  if (!blockedPage.empty()) fs::create_directories(out / blockedPage);
  args.insert(args.begin(), {"-j", std::to_string(jobs)});
  args.push_back(input.string());
  args.push_back(out.string());
  const ProcessResult r = runQuillmark(args);
  Outcome o;
  o.exitCode = r.exitCode;
  o.out = withoutFolder(portable(r.out), portable(out.string()));
  o.err = withoutFolder(portable(r.err), portable(out.string()));
  // A page that tells why another could not be written names the output folder.
  if (fs::exists(out)) o.pages = snapshot(out);
  for (auto& [name, bytes] : o.pages) bytes = withoutFolder(bytes, out.string());
  // The manifest of a site whose run ended on an error lists the files in the order they
  // were made, which several workers do not keep: what it lists is what must be the same.
  if (const auto it = o.pages.find("assets/manifest.txt"); it != o.pages.end()) {
    std::istringstream in(it->second);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    it->second.clear();
    for (const std::string& line : lines) it->second += line + "\n";
  }
  return o;
}

// A project of many rows of every kind the run meets: the same base name in several
// folders and letter cases, sources missing or not files at all, sources of junk bytes,
// and procedures with comments; its path.
fs::path generatedProject(const TempDir& tmp) {
  std::string vbp = "Name=\"Many\"\r\nMajorVer=2\r\nMinorVer=5\r\n";
  for (int k = 0; k < 48; ++k) {
    if (k == 20) {
      // One module that every other member calls, halfway down the list.
      vbp += "Module=Lib; Lib.bas\r\n";
      tmp.write("project/Lib.bas",
                "Attribute VB_Name = \"Lib\"\r\nPublic Function Shared1() As Long\r\nEnd Function\r\n");
    }
    const std::string folder = k % 3 == 0 ? "a/" : k % 3 == 1 ? "b/" : "";
    const std::string base = k % 4 == 0 ? "Same" : k % 4 == 1 ? "SAME" : "F" + std::to_string(k);
    const bool module = k % 5 == 0;
    const std::string name = folder + base + std::to_string(k % 2) + (module ? ".bas" : ".frm");
    vbp += module ? "Module=M" + std::to_string(k) + "; " + name + "\r\n" : "Form=" + name + "\r\n";
    if (k % 11 == 7) continue;  // listed, not there
    if (k % 13 == 9) {
      fs::create_directories(tmp.file("project/" + name));  // a folder, not a file
      continue;
    }
    std::string code = module ? "Attribute VB_Name = \"M\"\r\n" : "VERSION 5.00\r\nAttribute VB_Exposed = False\r\n";
    for (int p = 0; p <= k % 7; ++p) {
      code += "Public Function P" + std::to_string(p) + "(ByVal s As String) As Long\r\n";
      code += "' what P" + std::to_string(p) + " does & why <here>\r\n";
      code += "  If Len(s) > " + std::to_string(k) + " Then P" + std::to_string(p) + " = Shared1() ' note\r\n";
      code += "End Function\r\n";
    }
    if (k % 17 == 5) {
      for (int b = 0; b < 512; ++b) code += static_cast<char>((b * 37 + k) & 0xFF);
    }
    fs::create_directories(tmp.file("project/" + folder));
    tmp.write("project/" + name, code);
  }
  tmp.write("project/P.vbp", vbp);
  return tmp.file("project/P.vbp");
}

// A group of the generated project, one that cannot be read and one that calls the
// generated project's module from each of its members; the group's path.
fs::path generatedGroup(const TempDir& tmp) {
  generatedProject(tmp);
  std::string vbp = "Name=\"Calls\"\r\nReference=*\\A..\\P.vbp\r\n";
  for (int k = 0; k < 24; ++k) {
    const std::string name = "C" + std::to_string(k) + ".bas";
    vbp += "Module=C" + std::to_string(k) + "; " + name + "\r\n";
    tmp.write("project/calls/" + name, "Attribute VB_Name = \"C" + std::to_string(k) +
                                           "\"\r\nPublic Sub Go()\r\n  Shared1\r\nEnd Sub\r\n");
  }
  tmp.write("project/calls/Calls.vbp", vbp);
  tmp.write("project/G.vbg", "VBGROUP 5.0\r\nStartupProject=P.vbp\r\nProject=Gone.vbp\r\n"
                             "Project=calls\\Calls.vbp\r\n");
  return tmp.file("project/G.vbg");
}

struct Input {
  const char* name;
  std::vector<std::string> options;
  // Fills the temporary folder; returns the project or group to document.
  fs::path (*make)(const TempDir& tmp);
  int exitCode;
  // A page's path that is made a folder in the output beforehand, so that the page cannot
  // be written; "" for none.
  const char* blockedPage = "";
};

fs::path demo(const TempDir& t) { return copyDemo(t.file("project")); }

const Input kInputs[] = {
    {"Example", {}, demo, 0},
    {"Generated", {}, generatedProject, 1},
    {"GeneratedWithAPageThatCannotBeWritten", {}, generatedProject, 1, "F100.html"},
    {"ExampleSite", {"--site"}, demo, 0},
    {"ExampleGroupSite", {"--site"},
     [](const TempDir& t) {
       copyDemo(t.file("project"));
       return t.file("project/Demo.vbg");
     },
     0},
    {"GeneratedSite", {"--site"}, generatedProject, 1},
    // The module that cannot be written every other member calls: the pages made before it
    // are made again without their links to it.
    {"GeneratedSiteWithAPageThatCannotBeWritten", {"--site"}, generatedProject, 1,
     "files/Lib.bas.html"},
    // The passes go over the projects of a group at once: the pages of the next project
    // made before the page they link to is lost are made again without the links.
    {"GeneratedGroupSiteWithAPageThatCannotBeWritten", {"--site"}, generatedGroup, 1,
     "Many/files/Lib.bas.html"},
    // A folder: its projects are read side by side, the group's too, each documented once.
    {"GeneratedFolderSite", {"--site"},
     [](const TempDir& t) {
       generatedGroup(t);
       return t.file("project");
     },
     1},
    // The project's own pages are made side by side but written in order: the run ends at
    // the one that cannot be written, and the pages after it are not there.
    {"GeneratedSiteWithASymbolsPageThatCannotBeWritten", {"--site"}, generatedProject, 2,
     "symbols.html"},
};

class QuillmarkWorkers : public testing::TestWithParam<Input> {};

TEST_P(QuillmarkWorkers, EveryNumberWritesThePagesAndMessagesOfOne) {
  const Input& c = GetParam();
  TempDir tmp;
  const fs::path input = c.make(tmp);
  const auto before = snapshot(tmp.file("project"));
  const Outcome one = runWith(1, c.options, input, tmp.file("out1"), c.blockedPage);
  EXPECT_EQ(one.exitCode, c.exitCode) << one.err;
  ASSERT_FALSE(one.pages.empty()) << one.err;
  if (std::string(c.name) == "Example") {
    EXPECT_EQ(one.pages, snapshot(expectedDir() / "Demo"));
  }
  for (const int jobs : {2, 7}) {
    SCOPED_TRACE("-j " + std::to_string(jobs));
    const fs::path out = tmp.file("out" + std::to_string(jobs));
    const Outcome many = runWith(jobs, c.options, input, out, c.blockedPage);
    EXPECT_EQ(many.exitCode, one.exitCode);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.pages.size(), one.pages.size());
    for (const auto& [name, bytes] : one.pages) {
      auto it = many.pages.find(name);
      ASSERT_NE(it, many.pages.end()) << name;
      EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
  }
  EXPECT_EQ(snapshot(tmp.file("project")), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, QuillmarkWorkers, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<Input>& info) { return std::string(info.param.name); });

// The two versions of the member that changes while a run reads it: the same lines and
// declarations, another comment beneath one and another value.
std::string changingModule(int version) {
  return "Attribute VB_Name = \"Changing\"\r\n' Counts what there is.\r\n"
         "Public Function Count() As Long\r\n" +
         std::string(version == 0 ? "' the first version\r\n  Count = 1\r\n"
                                  : "' the second, which counts more\r\n  Count = 22222\r\n") +
         "End Function\r\n";
}

// A project whose project file names its members in other letter cases than the disk
// does, so that every worker looks them up, beside Changing.bas, named as it is on disk,
// in the same folder; its path.
fs::path projectOfOtherCases(const TempDir& tmp) {
  std::string vbp = "Name=\"Cases\"\r\nModule=Changing; src/Changing.bas\r\n";
  for (int k = 0; k < 40; ++k) {
    const std::string n = std::to_string(k);
    const bool module = k % 3 == 0;
    const std::string onDisk = (module ? "Mod" : "Form") + n + (module ? ".bas" : ".frm");
    std::string listed = "SRC/" + onDisk;
    std::transform(listed.begin(), listed.end(), listed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    vbp += module ? "Module=Mod" + n + "; " + listed + "\r\n" : "Form=" + listed + "\r\n";
    std::string code = module ? "Attribute VB_Name = \"Mod" + n + "\"\r\n"
                              : "VERSION 5.00\r\nAttribute VB_Exposed = False\r\n";
    code += "Public Sub Use" + n + "()\r\n' calls the member that changes\r\n  Debug.Print Count()\r\n"
            "End Sub\r\n";
    tmp.write("project/src/" + onDisk, code);
  }
  tmp.write("project/src/Changing.bas", changingModule(0));
  tmp.write("project/P.vbp", vbp);
  return tmp.file("project/P.vbp");
}

struct ChangingCase {
  const char* name;
  std::vector<std::string> options;
  // The pages made from Changing.bas.
  std::vector<std::string> changingPages;
};

class QuillmarkWorkersWhileASourceChanges : public testing::TestWithParam<ChangingCase> {};

// Another program rewrites a source while the workers read the project, each saving as
// editors do: the whole new text under another name, then renamed over the old. Every
// read sees one version or the other, never a mix; so the pages made from that source are
// each the page of one version, and everything else is what a run of either writes.
TEST_P(QuillmarkWorkersWhileASourceChanges, WritesEveryOtherPageAsAQuietRunDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to rename over a file that a reader holds open";
#endif
  const ChangingCase& c = GetParam();
  TempDir tmp;
  const fs::path input = projectOfOtherCases(tmp);
  const fs::path source = tmp.file("project/src/Changing.bas");
  const auto save = [&](int version, const fs::path& draft) {
    {
      std::ofstream out(draft, std::ios::binary | std::ios::trunc);
      out << changingModule(version);
    }
    fs::rename(draft, source);
  };

  std::vector<Outcome> quiet;
  for (int version : {0, 1}) {
    save(version, tmp.file("project/src/Changing.bas.new"));
    quiet.push_back(runWith(7, c.options, input, tmp.file("quiet" + std::to_string(version)), ""));
    ASSERT_EQ(quiet.back().exitCode, 0) << quiet.back().err;
  }
  // The versions tell apart the pages of the changing source, and only those.
  ASSERT_EQ(quiet[0].pages.size(), quiet[1].pages.size());
  for (const auto& [name, bytes] : quiet[0].pages) {
    const bool changes =
        std::find(c.changingPages.begin(), c.changingPages.end(), name) != c.changingPages.end();
    EXPECT_EQ(bytes != quiet[1].pages.at(name), changes) << name;
  }

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> stop{false};
    std::atomic<bool> saving{false};
    std::thread editor([&] {
      for (int version = 1; !stop.load(); version ^= 1) {
        save(version, tmp.file("project/src/Changing.bas.new"));
        saving = true;
      }
    });
    // The run starts once the editor is at work.
    while (!saving.load()) std::this_thread::yield();
    const Outcome changing = runWith(7, c.options, input, tmp.file("out" + std::to_string(round)), "");
    stop = true;
    editor.join();
    EXPECT_EQ(changing.exitCode, 0) << changing.err;
    EXPECT_EQ(changing.err, quiet[0].err);
    EXPECT_EQ(changing.out, quiet[0].out);
    EXPECT_EQ(changing.pages.size(), quiet[0].pages.size());
    for (const auto& [name, bytes] : changing.pages) {
      const auto it = quiet[0].pages.find(name);
      ASSERT_NE(it, quiet[0].pages.end()) << name;
      EXPECT_TRUE(bytes == it->second || bytes == quiet[1].pages.at(name))
          << name << " is the page of neither version";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, QuillmarkWorkersWhileASourceChanges,
    testing::Values(ChangingCase{"Pages", {}, {"Changing.html", "Changingsrc.html"}},
                    ChangingCase{"Site", {"--site"}, {"files/src/Changing.bas.html"}}),
    [](const testing::TestParamInfo<ChangingCase>& info) { return std::string(info.param.name); });

// On a real project, so that nothing else can be why it fails: the number alone is refused,
// before anything is written, for the pages and the site.
TEST(QuillmarkWorkers, ANumberBelowOneIsAUsageError) {
  TempDir tmp;
  const fs::path vbp = copyDemo(tmp.file("project"));
  for (const char* n : {"0", "-3", "many"})
    for (const bool site : {false, true}) {
      SCOPED_TRACE(std::string(n) + (site ? " --site" : ""));
      const fs::path out = tmp.file("out");
      std::vector<std::string> args = {"-j", n, vbp.string(), out.string()};
      if (site) args.insert(args.begin(), "--site");
      const ProcessResult r = runQuillmark(args);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.err.find("quillmark: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("-j"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
}  // namespace qm::test
