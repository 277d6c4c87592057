// The window's decisions, driven as a window toolkit drives them: commands in, dialogs
// answered in advance, and what the view would draw read back.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"
#include "support/temp_dir.h"
#include "window/window_logic.h"

namespace qm::window {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Keeps settings in memory, so that two windows given the same object behave like two sessions.
// Texts and lists live in separate maps: a key stored as a list reads as an empty text, and the
// other way round. A key that was not set reads as empty too.
class MemorySettings final : public Settings {
 public:
  std::u16string text(const std::u16string& key) const override {
    const auto found = texts.find(key);
    return found == texts.end() ? std::u16string() : found->second;
  }
  void setText(const std::u16string& key, const std::u16string& value) override { texts[key] = value; }
  std::vector<std::u16string> list(const std::u16string& key) const override {
    const auto found = lists.find(key);
    return found == lists.end() ? std::vector<std::u16string>() : found->second;
  }
  void setList(const std::u16string& key, const std::vector<std::u16string>& values) override {
    lists[key] = values;
  }
  bool save() override { return saves; }

  std::map<std::u16string, std::u16string> texts;
  std::map<std::u16string, std::vector<std::u16string>> lists;
  bool saves = true;
};

// A view whose dialogs are answered in advance and that records what it was told.
class ScriptedView final : public WindowView {
 public:
  // Each dialog has its own queue, used from the front. An empty queue answers with an empty path,
  // which stands for a cancelled dialog.
  std::deque<std::u16string> projectAnswers, folderAnswers, outputAnswers;
  std::deque<bool> answers;  // none left: No
  std::vector<FolderRequest> outputRequests;
  std::vector<std::pair<MessageKind, std::u16string>> told;
  std::vector<Question> asked;
  std::vector<std::u16string> opened;
  std::u16string copied;
  int refreshes = 0;
  bool quitCalled = false;
  // Runs at every processEvents, that is during a run.
  std::function<void()> duringRun;

  std::u16string askProjectFile() override { return next(projectAnswers); }
  std::u16string askFolderToOpen() override { return next(folderAnswers); }
  std::u16string askOutputFolder(const FolderRequest& request) override {
    // Recorded before the answer is looked up, so tests can read the suggestion of a dialog that
    // was then cancelled.
    outputRequests.push_back(request);
    return next(outputAnswers);
  }
  void tell(MessageKind kind, const std::u16string& text) override { told.emplace_back(kind, text); }
  bool ask(const Question& question) override {
    asked.push_back(question);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  bool openFile(const std::u16string& path) override {
    opened.push_back(path);
    return true;
  }
  bool showFolder(const std::u16string& path) override {
    // Folders go into the same record as opened files, so a test tells them apart by their order.
    opened.push_back(path);
    return true;
  }
  void copyText(const std::u16string& text) override { copied = text; }
  void refresh() override { ++refreshes; }
  void processEvents() override {
    // Called again and again in the course of a run, so a callback that should act once needs its
    // own guard, such as a check that its result is still empty.
    if (duringRun) duringRun();
  }
  void setBusy(bool) override {}
  void quit() override { quitCalled = true; }

 private:
  // Copies the front answer before removing it, since the pop destroys the element.
  static std::u16string next(std::deque<std::u16string>& q) {
    if (q.empty()) return {};
    std::u16string a = q.front();
    q.pop_front();
    return a;
  }
};

std::u16string text(const fs::path& p) { return pathText(p); }

// The example projects copied into a folder of the test's own.
struct Example {
  Example() {
    fs::copy(QUILLMARK_EXAMPLES "/Demo", dir.path() / "Demo", fs::copy_options::recursive);
    // The default output folder exists beforehand; other names passed to out() are paths that may
    // not exist yet.
    fs::create_directories(dir.path() / "out");
  }
  std::u16string project() const { return text(dir.path() / "Demo" / "Demo.vbp"); }
  std::u16string group() const { return text(dir.path() / "Demo" / "Demo.vbg"); }
  std::u16string out(std::string_view name = "out") const { return text(dir.path() / name); }
  TempDir dir;
};

struct Window {
  MemorySettings settings;
  ScriptedView view;
  // Declared last, because it is constructed from the view and the settings, and members are
  // constructed in the order of declaration.
  WindowLogic logic{view, settings};
  Window() { logic.setFrameInterval(std::chrono::milliseconds(0)); }

  std::vector<std::u16string> shown() const {
    std::vector<std::u16string> rows;
    for (const Row& r : logic.rows()) rows.push_back(r.shownPath);
    return rows;
  }
  int count(FileStatus status) const {
    int n = 0;
    for (const Row& r : logic.rows()) n += r.status == status;
    return n;
  }
};

// The result keeps the order of this list, so expected values must be written in the same order.
// The commands on a row are left out, as they depend on the current row as well.
std::vector<Command> commandsOn(const WindowLogic& logic) {
  std::vector<Command> on;
  for (Command c : {Command::New, Command::Open, Command::OpenFolder, Command::Exit, Command::Document,
                    Command::MakeSite, Command::Stop, Command::Browse, Command::CodePage, Command::Recent,
                    Command::About})
    if (logic.isOn(c)) on.push_back(c);
  return on;
}

TEST(WindowLogic, EveryMemberIsListedWithItsKindAndTheClassicRowsFirst) {
  Example example;
  Window w;
  w.logic.openProject(example.project());
  EXPECT_EQ(w.logic.caption(), u"Source Quillmark - Demo");
  // This order and split carry the numbers in the tests below. The first three rows are those Do
  // it now documents, and the last two belong to the site alone, so a full run of Do it now ends
  // with 3 documented rows and Make Site with 5.
  EXPECT_EQ(w.shown(), (std::vector<std::u16string>{u"Form1.frm", u"Module1.bas", u"Gauge.ctl",
                                                    u"Account.cls", u"GaugePage.pag"}));
  std::vector<std::u16string> kinds, words;
  for (const Row& r : w.logic.rows()) {
    kinds.push_back(r.kind);
    words.push_back(statusWord(r));
  }
  EXPECT_EQ(kinds, (std::vector<std::u16string>{u"Form", u"Module", u"User control", u"Class",
                                                u"Property page"}));
  EXPECT_EQ(words, (std::vector<std::u16string>{u"Listed", u"Listed", u"Listed", u"Site only",
                                                u"Site only"}));
  EXPECT_FALSE(w.logic.manyProjects());
  EXPECT_EQ(w.logic.recentProjects(), std::vector<std::u16string>{example.project()});
}

TEST(WindowLogic, CommandsAreOnWhenTheyCanRun) {
  Example example;
  Window w;
  using C = Command;
  EXPECT_EQ(commandsOn(w.logic), (std::vector<C>{C::New, C::Open, C::OpenFolder, C::Exit, C::CodePage, C::About}));
  EXPECT_EQ(w.logic.whyOff(C::Document), u"Open a project first");

  w.logic.openProject(example.project());
  EXPECT_EQ(commandsOn(w.logic), (std::vector<C>{C::New, C::Open, C::OpenFolder, C::Exit, C::Document,
                                                 C::MakeSite, C::CodePage, C::Recent, C::About}));

  // During a run: Stop, Exit and About only.
  std::vector<C> during;
  w.view.duringRun = [&] {
    // Takes the list at the first call and keeps it. Later calls find it filled and leave it
    // alone.
    if (during.empty()) during = commandsOn(w.logic);
  };
  w.view.outputAnswers = {example.out()};
  w.logic.run(C::Document);
  EXPECT_EQ(during, (std::vector<C>{C::Exit, C::Stop, C::About}));
  EXPECT_TRUE(w.logic.isOn(C::Browse));

  // A group: Do it now is off, and says why.
  w.logic.openProject(example.group());
  EXPECT_FALSE(w.logic.isOn(C::Document));
  EXPECT_TRUE(w.logic.isOn(C::MakeSite));
  EXPECT_EQ(w.logic.whyOff(C::Document), u"Do it now documents one project: Make Site documents the group");
}

TEST(WindowLogic, AGroupOpensAsAGroup) {
  Example example;
  Window w;
  w.logic.openProject(example.project());
  w.view.outputAnswers = {example.out()};
  // Documents the single project first, so that there is a summary and there are documented rows
  // which opening the group must clear away.
  w.logic.run(Command::Document);
  ASSERT_FALSE(w.logic.summary().empty());

  w.logic.openProject(example.group());
  EXPECT_EQ(w.logic.caption(), u"Source Quillmark - Demo.vbg");
  EXPECT_TRUE(w.logic.manyProjects());
  EXPECT_TRUE(w.logic.summary().empty());
  EXPECT_EQ(w.logic.statusText(), u"2 projects in the group");
  // Adds a name when it differs from the one before. The expected two names therefore also show
  // that the rows of the projects are not mixed: an order of Demo, DemoTools, Demo would give
  // three.
  std::vector<std::u16string> projects;
  for (const Row& r : w.logic.rows())
    if (projects.empty() || projects.back() != r.project) projects.push_back(r.project);
  EXPECT_EQ(projects, (std::vector<std::u16string>{u"Demo", u"DemoTools"}));
  EXPECT_EQ(w.logic.rows().front().shownPath, u"Form1.frm");
  for (const Row& r : w.logic.rows()) EXPECT_EQ(r.status, FileStatus::Listed) << toUtf8(r.path);

  // Its site names the group's folder in the closing question.
  w.view.outputAnswers = {example.out("site")};
  w.logic.run(Command::MakeSite);
  ASSERT_FALSE(w.view.asked.empty());
  EXPECT_EQ(w.view.asked.back().text, u"The site is written in " + example.out("site") + u". Open it in the browser?");
  EXPECT_EQ(w.count(FileStatus::Ok), static_cast<int>(w.logic.rows().size()));
  EXPECT_EQ(w.logic.statusText(), u"Done");
}

TEST(WindowLogic, AFileThatIsNoProjectIsRefusedAndNotRemembered) {
  TempDir dir;
  // Covers a foreign extension, project lines in a text file, no content at all, and binary
  // content under a project's extension. The binary literal is split after \x7f because a hex
  // escape takes in all hex digits that follow, and the E of ELF is one.
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"Other.dpr", "program Other;\r\n"},
      {"notes.txt", "Form=Form1.frm\r\n"},
      {"Empty.vbp", ""},
      {"Binary.vbp", "\x7f" "ELF\x02\x01\x01"},
  };
  for (const Case& c : cases) {
    // A new window for each case, so a recent entry or a message cannot come from the case before.
    Window w;
    const std::u16string path = dir.write(c.name, c.bytes);
    w.logic.openProject(path);
    ASSERT_EQ(w.view.told.size(), 1u) << c.name;
    EXPECT_EQ(w.view.told[0].first, MessageKind::Warning) << c.name;
    EXPECT_NE(w.view.told[0].second.find(path), std::u16string::npos) << c.name;
    EXPECT_TRUE(w.logic.recentProjects().empty()) << c.name;
    EXPECT_EQ(w.logic.caption(), u"Source Quillmark") << c.name;
    EXPECT_FALSE(w.logic.isOn(Command::MakeSite)) << c.name;
  }
  // A project of one line is one.
  Window w;
  // The counterpart of the empty file above: a single Name line is enough, and the caption takes
  // its name from it.
  w.logic.openProject(dir.write("Named.vbp", "Name=\"Named\"\r\n"));
  EXPECT_TRUE(w.view.told.empty());
  EXPECT_EQ(w.logic.caption(), u"Source Quillmark - Named");
}

TEST(WindowLogic, AProjectWithoutANameKeepsThePlainTitleAfterNew) {
  Example example;
  TempDir dir;
  Window w;
  // A project with a name is opened first, so that a title left behind would show up as Demo once
  // the project without a Name line is open.
  w.logic.openProject(example.project());
  w.logic.run(Command::New);
  EXPECT_EQ(w.logic.caption(), u"Source Quillmark");
  w.logic.openProject(dir.write("Plain.vbp", "Type=Exe\r\nModule=M; M.bas\r\n"));
  EXPECT_EQ(w.logic.caption(), u"Source Quillmark");
}

TEST(WindowLogic, AMissingFileIsMarkedWhenTheProjectOpens) {
  Example example;
  // Removed before the project opens, and no run follows, so the error must come from opening
  // alone. Row 1 is the module, and the other four rows stay without an error.
  fs::remove(example.dir.path() / "Demo" / "Module1.bas");
  Window w;
  w.logic.openProject(example.project());
  ASSERT_EQ(w.logic.rows().size(), 5u);
  EXPECT_EQ(statusWord(w.logic.rows()[1]), u"Error: file not found");
  EXPECT_EQ(w.count(FileStatus::Error), 1);
}

TEST(WindowLogic, StopEndsTheRunAfterTheFileAtHand) {
  for (const bool site : {false, true}) {
    SCOPED_TRACE(site ? "Make Site" : "Do it now");
    Example example;
    Window w;
    w.logic.openProject(example.project());
    w.view.outputAnswers = {example.out()};
    w.view.duringRun = [&] {
      // Asks for the stop once a file is done. The callback can run again before the run ends, so
      // Stop may be given more than once.
      if (w.count(FileStatus::Ok) >= 1) w.logic.run(Command::Stop);
    };
    w.logic.run(site ? Command::MakeSite : Command::Document);
    EXPECT_FALSE(w.logic.running());
    const int total = site ? 5 : 3;
    // Stopped after the first file but before the last: at least 1 and fewer than 3 for Do it now,
    // or fewer than 5 for Make Site.
    EXPECT_LT(w.count(FileStatus::Ok), total);
    EXPECT_GE(w.count(FileStatus::Ok), 1);
    EXPECT_TRUE(w.logic.summary().starts_with(u"Stopped: ")) << toUtf8(w.logic.summary());
    EXPECT_TRUE(w.logic.statusText().starts_with(u"Stopped after ")) << toUtf8(w.logic.statusText());
    // The pages written stay; no question follows a stopped site.
    EXPECT_TRUE(fs::exists(example.dir.path() / "out" / (site ? "files/Form1.frm.html" : "Form1.html")));
    EXPECT_TRUE(w.view.asked.empty());
    // The next run is whole again.
    w.view.duringRun = nullptr;
    w.view.outputAnswers = {example.out(site ? "out2" : "out")};
    w.logic.run(site ? Command::MakeSite : Command::Document);
    EXPECT_EQ(w.count(FileStatus::Ok), total);
  }
}

TEST(WindowLogic, ClosingDuringARunAsksAndClosesOnceItStopped) {
  Example example;
  // With No the run goes on to all 3 classic rows and the window stays. With Yes it ends early and
  // the view is told to quit.
  for (const bool yes : {false, true}) {
    Window w;
    w.logic.openProject(example.project());
    w.view.outputAnswers = {example.out()};
    // Starts as true, so the test fails if closeRequested was not called during the run. The
    // expected value is false for both answers: even after Yes the window may not close at once,
    // and quit() follows when the run has stopped.
    bool closes = true;
    w.view.answers = {yes};
    w.view.duringRun = [&] {
      // Asks to close once; after that the question is on record and later calls do nothing.
      if (w.view.asked.empty()) closes = w.logic.closeRequested();
    };
    w.logic.run(Command::Document);
    ASSERT_EQ(w.view.asked.size(), 1u);
    EXPECT_FALSE(closes);
    EXPECT_EQ(w.view.asked[0].kind, MessageKind::Warning);
    EXPECT_FALSE(w.view.asked[0].yesByDefault);
    EXPECT_EQ(w.view.quitCalled, yes);
    EXPECT_EQ(w.count(FileStatus::Ok) < 3, yes);
  }
  Window idle;
  EXPECT_TRUE(idle.logic.closeRequested());
  EXPECT_TRUE(idle.view.asked.empty());
}

TEST(WindowLogic, TheChooserSuggestsAFolderBesideTheProjectAndRemembersTheLast) {
  Example example;
  // Outlives the view and the logic of the inner block, which is what makes the second pair a new
  // session.
  MemorySettings settings;
  {
    ScriptedView view;
    WindowLogic logic(view, settings);
    logic.openProject(example.project());
    // The first answer serves Do it now and the second Make Site, in the order the commands run.
    view.outputAnswers = {example.out(), example.out("site")};
    logic.run(Command::Document);
    logic.run(Command::MakeSite);
    ASSERT_EQ(view.outputRequests.size(), 2u);
    EXPECT_EQ(view.outputRequests[0].title, u"Select a Folder to Write to");
    EXPECT_EQ(view.outputRequests[0].initial.path, text(example.dir.path() / "Demo"));
    EXPECT_EQ(view.outputRequests[0].suggestedName, u"Demo docs");
    EXPECT_EQ(view.outputRequests[0].root.kind, FolderLocation::Kind::Missing);
    EXPECT_EQ(view.outputRequests[1].suggestedName, u"Demo site");
  }
  // The next session opens where each output went last, without a suggestion.
  ScriptedView view;
  WindowLogic logic(view, settings);
  logic.openProject(example.project());
  // No answers are queued in this session, so both dialogs are cancelled and nothing is written,
  // but the requests are still recorded. Each output has its own remembered folder: `out` for the
  // pages and `site` for the site.
  logic.run(Command::Document);
  logic.run(Command::MakeSite);
  ASSERT_EQ(view.outputRequests.size(), 2u);
  EXPECT_EQ(view.outputRequests[0].initial.path, example.out());
  EXPECT_TRUE(view.outputRequests[0].suggestedName.empty());
  EXPECT_EQ(view.outputRequests[1].initial.path, example.out("site"));
}

TEST(WindowLogic, DoItNowAsksBeforeWritingBesideTheSourcesOrOverAForeignIndex) {
  Example example;
  const fs::path sources = example.dir.path() / "Demo";
  // An index.html the program did not write. It must survive a No byte for byte, which is checked
  // after the loop.
  const std::string foreign = "<html><body>My own notes</body></html>\n";
  test::TempDir other;
  other.write("index.html", foreign);
  struct Case {
    const char* what;
    std::u16string folder;
    bool yes;
    bool writes;
  } cases[] = {
      {"the sources' folder, No", text(sources), false, false},
      {"the sources' folder, Yes", text(sources), true, true},
      {"a foreign index, No", other.text(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.logic.openProject(example.project());
    w.view.outputAnswers = {c.folder};
    // The queued answer is used by the one warning each case must raise. With Yes the 3 classic
    // rows are documented, with No none.
    w.view.answers = {c.yes};
    w.logic.run(Command::Document);
    ASSERT_EQ(w.view.asked.size(), 1u);
    EXPECT_EQ(w.view.asked[0].kind, MessageKind::Warning);
    EXPECT_FALSE(w.view.asked[0].yesByDefault);
    EXPECT_NE(w.view.asked[0].text.find(c.folder), std::u16string::npos);
    EXPECT_EQ(w.count(FileStatus::Ok), c.writes ? 3 : 0);
  }
  EXPECT_EQ(test::readBytes(other.file("index.html")), foreign);
  // An index the classic pages wrote is replaced without a word.
  Window w;
  w.logic.openProject(example.project());
  // The same folder twice: the second run meets the index the first one wrote and must not ask
  // about it.
  w.view.outputAnswers = {example.out(), example.out()};
  w.logic.run(Command::Document);
  w.logic.run(Command::Document);
  EXPECT_TRUE(w.view.asked.empty());
}

TEST(WindowLogic, TheStatusAndSummarySayHowTheRunEnded) {
  Example example;
  // Leaves one of the three classic rows without its file. Do it now then documents 3 - 1 = 2
  // members, and Make Site, which takes all five rows, 5 - 1 = 4.
  fs::remove(example.dir.path() / "Demo" / "Gauge.ctl");
  Window w;
  w.logic.openProject(example.project());
  w.view.outputAnswers = {example.out(), example.out("site")};
  std::u16string summaryDuring;
  // Overwritten at every call, so the value checked is the summary as it stood at the last call
  // during the run.
  w.view.duringRun = [&] { summaryDuring = w.logic.summary(); };
  w.logic.run(Command::Document);
  EXPECT_EQ(summaryDuring, u"Running…");
  EXPECT_EQ(w.logic.statusText(), u"Done, 1 error");
  EXPECT_EQ(w.logic.summary(), u"2 members documented, 1 with errors");
  EXPECT_EQ(w.logic.progressValue(), w.logic.progressMax());
  ASSERT_EQ(w.logic.problems().size(), 1u);
  EXPECT_EQ(w.logic.problemsText(), u"Error: " + w.logic.rows()[2].path + u": file not found");
  // Do it now left the site-only members alone.
  EXPECT_EQ(w.logic.rows()[3].status, FileStatus::Listed);

  w.logic.run(Command::MakeSite);
  EXPECT_EQ(w.logic.summary(), u"4 members documented, 1 with errors");
  EXPECT_EQ(w.logic.statusText(), u"Done, 1 error");
}

TEST(WindowLogic, AfterMakeSiteDoItNowDocumentsOnlyTheClassicRows) {
  Example example;
  Window w;
  w.logic.openProject(example.project());
  w.view.outputAnswers = {example.out("site"), example.out()};
  w.logic.run(Command::MakeSite);
  EXPECT_EQ(w.count(FileStatus::Ok), 5);
  w.logic.run(Command::Document);
  // The count falls from 5 to 3 because the new run does not leave the site's results standing:
  // the two site-only rows are no longer marked as documented.
  EXPECT_EQ(w.count(FileStatus::Ok), 3);
  EXPECT_EQ(w.logic.rows().size(), 5u);
  EXPECT_FALSE(fs::exists(example.dir.path() / "out" / "Account.html"));
}

TEST(WindowLogic, ARowOpensItsPageItsFolderAndCopiesItsPath) {
  Example example;
  Window w;
  w.logic.openProject(example.project());
  // A current row is not enough for OpenPage: the member also needs a page, and whyOff gives that
  // as the reason.
  w.logic.setCurrentRow(0);
  EXPECT_FALSE(w.logic.isOn(Command::OpenPage));
  EXPECT_EQ(w.logic.whyOff(Command::OpenPage), u"The member has no page yet");
  w.view.outputAnswers = {example.out()};
  w.logic.run(Command::Document);
  w.logic.activateRow(0);
  ASSERT_EQ(w.view.opened.size(), 1u);
  EXPECT_EQ(fs::path(nativePath(w.view.opened[0])), example.dir.path() / "out" / "Form1.html");
  // A site-only member has no classic page: double-click does nothing.
  w.logic.activateRow(3);
  EXPECT_EQ(w.view.opened.size(), 1u);
  w.logic.run(Command::OpenFolderOfRow);
  EXPECT_EQ(fs::path(nativePath(w.view.opened.back())), example.dir.path() / "Demo");
  w.logic.run(Command::CopyPath);
  EXPECT_EQ(w.view.copied, w.logic.rows()[3].path);
}

TEST(WindowLogic, RecentProjectsAndMessages) {
  Example example;
  Window w;
  w.logic.openProject(example.group());
  w.logic.openProject(example.project());
  // The newest comes first, so the group, opened before the project, is at index 1, the entry
  // openRecent is given below.
  EXPECT_EQ(w.logic.recentProjects(), (std::vector<std::u16string>{example.project(), example.group()}));
  fs::remove(nativePath(example.group()));
  w.logic.openRecent(1);
  ASSERT_EQ(w.view.told.size(), 1u);
  EXPECT_EQ(w.view.told[0].first, MessageKind::Warning);
  // Choosing an entry whose file is gone gives a warning and takes that entry off the list; the
  // other one stays.
  EXPECT_EQ(w.logic.recentProjects(), std::vector<std::u16string>{example.project()});
  w.logic.run(Command::About);
  EXPECT_EQ(w.view.told.back().first, MessageKind::Information);
  EXPECT_TRUE(w.view.told.back().second.starts_with(u"Source Quillmark "));
}

TEST(WindowLogic, CommandTextsHaveAccessKeysAndDialogsAreAnnounced) {
  // The ampersand marks the letter that picks the entry from the keyboard. The row commands are in
  // this list too, as their menu needs access keys like the others.
  for (Command c : {Command::New, Command::Open, Command::OpenFolder, Command::Exit, Command::Document,
                    Command::MakeSite, Command::Stop, Command::Browse, Command::CodePage, Command::Recent,
                    Command::About, Command::OpenPage, Command::OpenFolderOfRow, Command::CopyPath})
    EXPECT_NE(commandText(c).menuText.find(u'&'), std::u16string::npos) << toUtf8(commandText(c).menuText);
  EXPECT_EQ(commandText(Command::Document).shortcut, u"F5");
  EXPECT_EQ(commandText(Command::About).shortcut, u"F1");
  EXPECT_EQ(commandText(Command::Stop).shortcut, u"Esc");
  // These four ask for a file or folder before they do anything, which the ellipsis announces. It
  // is the single character, so three full stops would not pass.
  for (Command c : {Command::Open, Command::OpenFolder, Command::Document, Command::MakeSite})
    EXPECT_TRUE(commandText(c).menuText.ends_with(u"…")) << toUtf8(commandText(c).menuText);
}

}  // namespace
}  // namespace qm::window
