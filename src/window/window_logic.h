#pragma once
// What the window decides, apart from how any toolkit draws it: the commands and when
// each is on, the rows of the list, the runs and their stop, the recent projects and
// the kept settings, the caption, the status and the summary, where the output folder
// chooser starts and the questions asked before a folder is written.
//
// A window toolkit puts a WindowView under it (the dialogs, the clipboard, the browser,
// and a refresh of what it shows) and a Settings store, sends it the user's commands,
// and draws what it reads back: rows(), caption(), statusText(), summary(), problems(),
// progress and whether each command is on. The logic reports runs to the core as its
// MainView and tells the view to refresh at most once a frame.
#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docgen/folder_chooser.h"
#include "docgen/session.h"
#include "platform/problem.h"
#include "project/main_view.h"
#include "site/site_run.h"
#include "window/messages.h"

namespace qm::window {

enum class Command {
  New,
  Open,
  OpenFolder,
  Exit,
  Document,    // Do it now: the classic pages
  MakeSite,
  Stop,
  Browse,      // Open in Browser: the index.html the last run wrote
  CodePage,    // the Code Page menu
  Recent,      // the Recent Projects menu
  About,
  OpenPage,    // of the current row: its page, once written
  OpenFolderOfRow,
  CopyPath,
};

// How a command shows in the menus: its text with "&" before the access key, "…" where
// a dialog follows, and its shortcut in the portable form ("Ctrl+O", "F5"; empty for none).
struct CommandText {
  std::u16string menuText;
  std::u16string shortcut;
  std::u16string toolTip;  // for the toolbar
};
CommandText commandText(Command command);

// The menu bar's menus and their titles, with "&" before the access key.
enum class Menu { File, Document, Help };
std::u16string menuTitle(Menu menu);

// One row of the list.
struct Row {
  std::u16string path = {};       // as the reader lists it, what the runs read
  std::u16string shownPath = {};  // relative to its project's folder where it lies inside it
  std::u16string kind = {};       // "Form", "Module", "Class", "User control", ...
  std::u16string project = {};    // the project's name, in a group or folder; else empty
  FileStatus status = FileStatus::Listed;
  std::u16string reason = {};     // why the row is an Error ("file not found", ...)
  // A member of a project that the classic pages do not document (a class, a property
  // page, ...); in a group or a folder, where Do it now is off, no row is.
  bool siteOnly = false;
  std::u16string page = {};       // the page the last run wrote for it; empty: none
};

// The Status column: "Listed" ("Site only" for a member the classic pages leave out),
// "Writing", "Documented", "Error: REASON".
std::u16string statusWord(const Row& row);

// A Yes/No question.
struct Question {
  std::u16string text = {};
  std::u16string details = {};
  MessageKind kind = MessageKind::Question;
  bool yesByDefault = true;
};

// Where the output folder chooser opens and what it offers.
struct FolderRequest {
  std::u16string title;
  FolderLocation initial;
  FolderLocation root;
  // A new folder's name the chooser offers in `initial` ("Demo docs"); empty: none.
  std::u16string suggestedName;
};

// What the window keeps between sessions, by key. Lists keep their order.
class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::u16string text(const std::u16string& key) const = 0;
  virtual void setText(const std::u16string& key, const std::u16string& value) = 0;
  virtual std::vector<std::u16string> list(const std::u16string& key) const = 0;
  virtual void setList(const std::u16string& key, const std::vector<std::u16string>& values) = 0;
  // Writes what was set; false when it could not be kept.
  virtual bool save() = 0;
};

// What the logic asks of a window toolkit.
class WindowView : public DialogOwner {
 public:
  // The Open dialog: a project or group file's full path; empty when cancelled.
  virtual std::u16string askProjectFile() = 0;
  // File > Open Folder: a folder's full path; empty when cancelled.
  virtual std::u16string askFolderToOpen() = 0;
  // The output folder chooser: the chosen folder's full path; empty when cancelled.
  virtual std::u16string askOutputFolder(const FolderRequest& request) = 0;
  virtual void tell(MessageKind kind, const std::u16string& text) = 0;
  virtual bool ask(const Question& question) = 0;
  // The system's program for a file (the browser for a page), a folder in the file
  // manager; false when none could be started.
  virtual bool openFile(const std::u16string& path) = 0;
  virtual bool showFolder(const std::u16string& path) = 0;
  virtual void copyText(const std::u16string& text) = 0;
  // Draws what the logic holds now: rows (those added and changed, rowChanges()), caption,
  // status, summary, problems, progress, commands on and off, the recent projects.
  virtual void refresh() = 0;
  // Answers the window's pending events once (a run goes on meanwhile).
  virtual void processEvents() = 0;
  virtual void setBusy(bool busy) = 0;
  // Ends the window: the program is over.
  virtual void quit() = 0;
};

// The rows added and changed since the view last took them.
struct RowChanges {
  bool reset = false;       // the rows were replaced: show them all anew
  int firstChanged = -1;    // 0-based, -1 for none
  int lastChanged = -1;
};

class WindowLogic final : public MainView {
 public:
  WindowLogic(WindowView& view, Settings& settings);
  ~WindowLogic() override;

  // Commands. Each does nothing while it is off.
  void run(Command command);
  bool isOn(Command command) const;
  // Why a command is off, for its tool tip; empty when it is on or needs no word.
  std::u16string whyOff(Command command) const;

  // Takes a project or group file as Open takes the file chosen in its dialog; anything
  // else is refused with a message, and nothing changes.
  void openProject(const std::u16string& path);
  // Takes a folder as Open Folder takes the one chosen in its dialog.
  void openFolder(const std::u16string& path);
  // A file or folder named on the command line or dropped on the window.
  void openPath(const std::u16string& path);
  // A recent project by its place in recentProjects().
  void openRecent(std::size_t index);
  // The row the row commands (OpenPage, OpenFolderOfRow, CopyPath) act on; -1 for none.
  void setCurrentRow(int row) { currentRow_ = row; }
  int currentRow() const { return currentRow_; }
  // Double-click or Enter on a row: its page when there is one.
  void activateRow(int row);

  // The user closes the window: true when it may close now; during a run, asks whether to
  // stop it and closes once the run has stopped.
  bool closeRequested();

  // How often a run brings the view up to date and lets it answer its events: 40 ms, some
  // 25 frames a second, unless set (0: at every file).
  void setFrameInterval(std::chrono::milliseconds interval) { frame_ = interval; }

  // The folder every project opened from now on may be read in (--root); empty: the
  // checkout that holds the project, if any.
  void setReadRoot(const std::u16string& folder) { givenRoot_ = folder; }

  // The code pages the Code Page menu offers: a label and the converter's name.
  struct CodePageChoice {
    std::u16string label;
    std::string name;
  };
  static const std::vector<CodePageChoice>& codePages();
  const std::string& codePage() const { return codePage_; }
  void chooseCodePage(const std::string& name);

  // What the view draws.
  const std::vector<Row>& rows() const { return rows_; }
  RowChanges takeRowChanges();
  // A group or folder is open: the rows come from several projects.
  bool manyProjects() const { return manyProjects_; }
  const std::u16string& statusText() const { return statusText_; }
  // The summary panel: empty before a run, "Running…" during one, then how it ended.
  const std::u16string& summary() const { return summary_; }
  // Every warning and error of the last run, in order.
  const std::vector<Problem>& problems() const { return problems_; }
  std::u16string problemsText() const;
  double progressMin() const override { return progressMin_; }
  double progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  bool running() const { return running_; }
  // The row the run set last, which the view keeps in sight; -1 for none.
  int rowAtWork() const { return running_ ? rowAtWork_ : -1; }
  const std::vector<std::u16string>& recentProjects() const { return recent_; }
  Session& session() { return session_; }

  // MainView, for the core's runs and readers.
  void clearFiles() override;
  void addFile(const std::u16string& text) override;
  int fileCount() const override;
  std::u16string fileText(int row) const override;
  void setFileStatus(int row, FileStatus status) override;
  void setFileProblem(int row, const std::u16string& description) override;
  void setFilePage(int row, const std::u16string& page) override;
  void setProgressMin(double value) override { progressMin_ = value; }
  void setProgressMax(double value) override { progressMax_ = value; }
  void setProgressValue(double value) override { progressValue_ = value; }
  void setStatusText(const std::u16string& text) override { statusText_ = text; }
  std::u16string caption() const override { return caption_; }
  void setCaption(const std::u16string& text) override { caption_ = text; }
  void setBusy(bool busy) override { view_.setBusy(busy); }
  void showMessage(const std::u16string& text) override;
  void yieldToEvents() override;
  bool stopRequested() const override { return stopRequested_; }

 private:
  class Running;
  enum class Listing { Rows, Classic, Site };

  void newProject();
  void askAndOpen();
  void askAndOpenFolder();
  void documentClassic();
  void makeSite();
  void browse();
  void about();
  void stop();
  void openRowPage();
  void openRowFolder();
  void copyRowPath();

  void resetRows();
  void listMembers(const std::u16string& input);
  void addProjectRows(const std::vector<site::ListedProject>& listed, const std::u16string& folder);
  void markMissing();
  std::optional<std::u16string> outputFolder(bool site);
  bool mayWriteInto(const std::u16string& folder, bool site);
  std::u16string outputPrefix(bool site) const;
  void rememberOutput(bool site, const std::u16string& folder);
  std::u16string rememberedOutput(bool site) const;
  void remember(const std::u16string& path);
  void forget(const std::u16string& path);
  void endRun(bool failed, int total);
  void show();
  // Every row changed (their states or reasons), the rows themselves the same.
  void touchAll();
  Row* rowAt(int row);

  WindowView& view_;
  Settings& settings_;
  Session session_;

  std::vector<Row> rows_;
  RowChanges changes_;
  int classicRows_ = 0;  // the first rows, those the project reader listed
  // During a site run the run's rows (by its 1-based number) are these rows of the list.
  Listing listing_ = Listing::Rows;
  std::vector<int> siteRows_;
  // The list's rows of each file, and how many of them the site run took so far.
  std::unordered_map<std::u16string, std::pair<std::vector<int>, std::size_t>> siteSlots_;
  int rowAtWork_ = -1;
  int currentRow_ = -1;
  bool manyProjects_ = false;

  std::u16string caption_;
  std::u16string statusText_ = u"Idle";
  std::u16string summary_;
  std::vector<Problem> problems_;
  double progressMin_ = 0;
  double progressMax_ = 100;
  double progressValue_ = 0;

  bool drawing_ = false;  // the view is asked to draw only once the logic is made
  bool running_ = false;
  bool stopRequested_ = false;
  bool closeAfterRun_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  std::chrono::milliseconds frame_{40};

  // What Open took: the project or group file, or the folder; what Make Site documents.
  std::u16string input_;
  bool inputIsFolder_ = false;
  std::u16string givenRoot_;
  std::string codePage_;
  std::u16string lastIndex_;
  std::vector<std::u16string> recent_;  // newest first, as kept in the settings
};

}  // namespace qm::window
