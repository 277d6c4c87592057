/*
 * Writes small project and group files into a temporary folder, reads them back through
 * readVbProject and readVbGroup with the windows-1252 code page, and compares the returned fields.
 * One project text with many kinds of entry carries the main test; the shorter tests cover
 * fallbacks, odd lines and files that cannot be read. Entries the readers can pass over end up in
 * the problems list, while a missing project or a file without the group header raises an error
 * that errorNumberOf catches. Expected full paths are put together from the temporary folder and
 * sep(), so the same checks serve each platform.
 */
#include "vb/project_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "support/errors.h"
#include "support/temp_dir.h"

namespace qm::vb {
namespace {

using test::joinLines;
using test::TempDir;

// Full paths are expected with the platform's own separator, while relativePath is expected with
// forward slashes on both branches.
std::u16string sep() {
#ifdef _WIN32
  return u"\\";
#else
  return u"/";
#endif
}

// Order matters, as the members are later checked by index. The entries include a lower-case key,
// a repeat of Form1.frm in other case, and a Form below a section header that must not become a
// member. \xE9 is one windows-1252 byte; a hex digit typed straight after it would be taken into
// the escape.
const std::initializer_list<std::string_view> kProject = {
    "Type=Exe",
    "Form=Form1.frm",
    "Module=Module1; Module1.bas",
    "class=Account;Sub\\Account.cls",
    "UserControl=Gauge.ctl",
    "PropertyPage=GaugePage.pag",
    "Designer=Report.dsr",
    "UserDocument=Doc.dob",
    "Form=form1.FRM",
    "Module=Shared; ..\\Common\\Shared.bas",
    "Module=Abs; C:\\Lib\\Abs.bas",
    "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\stdole2.tlb#OLE Automation",
    "Reference=*\\ATools\\Tools.vbp",
    "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX",
    "RelatedDoc=\"readme.txt\"",
    "ResFile32=\"Demo.res\"",
    "Startup=\"Form1\"",
    "Name=\"Demo\"",
    "Description=\"Caf\xE9 project\"",
    "ExeName32=\"Demo.exe\"",
    "CondComp=\"DEBUG = 1\"",
    "MajorVer=1",
    "MinorVer=2",
    "RevisionVer=3",
    "VersionCompanyName=\"Caf\xE9 Soci\xE9t\xE9\"",
    "UnknownKey=whatever",
    "[MS Transaction Server]",
    "Form=Ignored.frm",
};

TEST(ProjectReader, ReadsEveryKeyWithLfAndCrLf) {
  for (const char* eol : {"\r\n", "\n"}) {
    TempDir tmp;
    const std::u16string path = tmp.write("p/Demo.vbp", joinLines(kProject, eol));
    const Project p = readVbProject(path, CodePage::windows1252());
    const std::u16string folder = tmp.text("p") + sep();
    EXPECT_EQ(p.path, path);
    EXPECT_EQ(p.folder, folder);
    EXPECT_EQ(p.fileName, "Demo.vbp");
    EXPECT_EQ(p.name, "Demo");
    EXPECT_EQ(p.type, "Exe");
    EXPECT_EQ(p.startup, "Form1");
    EXPECT_EQ(p.description, "Café project");
    EXPECT_EQ(p.exeName, "Demo.exe");
    EXPECT_EQ(p.condComp, "DEBUG = 1");
    EXPECT_EQ(p.version, "1.2.3");
    EXPECT_EQ(p.resFile, "Demo.res");
    EXPECT_EQ(p.relatedDocs, std::vector<std::string>{"readme.txt"});
    // Stops the test on a wrong size, since indexing an empty vector below would be undefined.
    ASSERT_EQ(p.versionTexts.size(), 1u);
    EXPECT_EQ(p.versionTexts[0].first, "VersionCompanyName");
    EXPECT_EQ(p.versionTexts[0].second, "Café Société");

    // listedName is the part before the semicolon, or empty when the entry has none, and value is
    // the file part as written. path keeps ".." unresolved, and outside is true for the two
    // entries that leave the project folder.
    const struct {
      MemberKind kind;
      const char* listedName;
      const char* value;
      std::u16string path;
      const char* relativePath;
      bool outside;
    } members[] = {
        {MemberKind::Form, "", "Form1.frm", folder + u"Form1.frm", "Form1.frm", false},
        {MemberKind::Module, "Module1", "Module1.bas", folder + u"Module1.bas", "Module1.bas",
         false},
        {MemberKind::Class, "Account", "Sub\\Account.cls", folder + u"Sub" + sep() + u"Account.cls",
         "Sub/Account.cls", false},
        {MemberKind::UserControl, "", "Gauge.ctl", folder + u"Gauge.ctl", "Gauge.ctl", false},
        {MemberKind::PropertyPage, "", "GaugePage.pag", folder + u"GaugePage.pag",
         "GaugePage.pag", false},
        {MemberKind::Designer, "", "Report.dsr", folder + u"Report.dsr", "Report.dsr", false},
        {MemberKind::UserDocument, "", "Doc.dob", folder + u"Doc.dob", "Doc.dob", false},
        {MemberKind::Module, "Shared", "..\\Common\\Shared.bas",
         folder + u".." + sep() + u"Common" + sep() + u"Shared.bas", "../Common/Shared.bas", true},
#ifdef _WIN32
        {MemberKind::Module, "Abs", "C:\\Lib\\Abs.bas", u"C:\\Lib\\Abs.bas", "C:/Lib/Abs.bas",
         true},
#else
        {MemberKind::Module, "Abs", "C:\\Lib\\Abs.bas", u"C:/Lib/Abs.bas", "C:/Lib/Abs.bas", true},
#endif
    };
    ASSERT_EQ(p.members.size(), std::size(members));
    for (std::size_t k = 0; k < std::size(members); ++k) {
      const Member& m = p.members[k];
      EXPECT_EQ(m.kind, members[k].kind) << k;
      EXPECT_EQ(m.listedName, members[k].listedName) << k;
      EXPECT_EQ(m.value, members[k].value) << k;
      EXPECT_EQ(toUtf8(m.path), toUtf8(members[k].path)) << k;
      EXPECT_EQ(m.relativePath, members[k].relativePath) << k;
      EXPECT_EQ(m.outside, members[k].outside) << k;
      // Only the .vbp was written to disk, so this holds only if reading a project leaves the
      // member files unchecked.
      EXPECT_FALSE(m.missing);
    }
    // The repeat is found without regard to case and quoted in its second spelling. Comparing the
    // whole list also shows that UnknownKey and the section header add no problem.
    EXPECT_EQ(p.problems, std::vector<std::string>{"form1.FRM is listed twice"});

    ASSERT_EQ(p.references.size(), 2u);
    const Reference& lib = p.references[0];
    EXPECT_FALSE(lib.isProject);
    EXPECT_EQ(lib.guid, "{00020430-0000-0000-C000-000000000046}");
    EXPECT_EQ(lib.version, "2.0");
    EXPECT_EQ(lib.lcid, "0");
    EXPECT_EQ(lib.path, "..\\stdole2.tlb");
    EXPECT_EQ(lib.description, "OLE Automation");
    // The *\A prefix marks a project reference: path is what follows it, raw keeps the whole
    // value.
    EXPECT_TRUE(p.references[1].isProject);
    EXPECT_EQ(p.references[1].path, "Tools\\Tools.vbp");
    EXPECT_EQ(p.references[1].raw, "*\\ATools\\Tools.vbp");
    ASSERT_EQ(p.components.size(), 1u);
    EXPECT_EQ(p.components[0].guid, "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}");
    EXPECT_EQ(p.components[0].version, "2.0");
    EXPECT_EQ(p.components[0].lcid, "0");
    EXPECT_EQ(p.components[0].file, "MSCOMCTL.OCX");
  }
}

TEST(ProjectReader, NameFallsBackToTheFileAndOddLinesAreNoted) {
  TempDir tmp;
  const std::u16string path = tmp.write("Bare.vbp", "Form=\r\nno equals here\r\n\r\n");
  const Project p = readVbProject(path, CodePage::windows1252());
  EXPECT_EQ(p.name, "Bare");
  EXPECT_EQ(p.version, "");
  EXPECT_TRUE(p.members.empty());
  // Line numbers count from 1, and the blank third line adds nothing.
  EXPECT_EQ(p.problems,
            (std::vector<std::string>{"line 1: Form= names no file", "line 2: not a setting"}));
}

TEST(ProjectReader, AMissingProjectIsAnErrorNamingIt) {
  TempDir tmp;
  std::u16string description;
  EXPECT_NE(test::errorNumberOf(
                [&] { readVbProject(tmp.text("Nope.vbp"), CodePage::windows1252()); },
                &description),
            0);
  EXPECT_NE(description.find(u"Nope.vbp"), std::u16string::npos) << toUtf8(description);
}

TEST(GroupReader, ReadsProjectsInOrderAndSkipsRepeats) {
  TempDir tmp;
  const std::u16string path = tmp.write(
      "g/Demo.vbg", joinLines({"VBGROUP 5.0", "StartupProject=Demo.vbp", "Project=Tools\\Tools.vbp",
                               "Project=tools\\tools.vbp", "Project=Demo.vbg", "Other=1"}));
  const Group g = readVbGroup(path, CodePage::windows1252());
  const std::u16string folder = tmp.text("g") + sep();
  EXPECT_EQ(g.name, "Demo");
  // StartupProject counts as a listed project and comes first because its line does. The second
  // Tools entry differs only in case, so it becomes a problem and not a third path.
  ASSERT_EQ(g.projectPaths.size(), 2u);
  EXPECT_EQ(g.projectPaths[0], folder + u"Demo.vbp");
  EXPECT_EQ(g.projectPaths[1], folder + u"Tools" + sep() + u"Tools.vbp");
  EXPECT_EQ(g.startupProject, folder + u"Demo.vbp");
  EXPECT_EQ(g.problems, (std::vector<std::string>{"tools\\tools.vbp is listed twice",
                                                  "the group lists itself (Demo.vbg)"}));
}

TEST(GroupReader, AFileThatIsNoGroupIsAnError) {
  TempDir tmp;
  // VBGROUPIE shows that the header must match as a whole word, not just begin with VBGROUP.
  for (const char* text : {"", "Type=Exe\r\n", "VBGROUPIE\r\n"}) {
    const std::u16string path = tmp.write("x.vbg", text);
    std::u16string description;
    EXPECT_EQ(test::errorNumberOf([&] { readVbGroup(path, CodePage::windows1252()); },
                                  &description),
              err::ApplicationDefined);
    EXPECT_EQ(description, u"not a project group: " + path);
  }
}

}  // namespace
}  // namespace qm::vb
