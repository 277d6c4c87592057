#pragma once
// MainWindow, the tool's only window: menus, a toolbar that carries the progress bar and
// a Stop button, the list of members with their kind and state, the problems of the last
// run and the status bar. It draws what the window logic holds and hands it the user's
// commands; the logic decides, the window shows.
//
// The logic asks for a refresh at most once a frame during a run, and at once after every
// command and before every message, so that a run of thousands of rows is not held up by
// repainting each of them.
#include <QIcon>
#include <QMainWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "window/window_logic.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QShowEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QToolBar;
class QWidget;

namespace qm {

class Dialogs;
class FileListModel;
class FileListView;
class ProblemsPanel;
class QtSettings;

class MainWindow : public QMainWindow, public window::WindowView {
  Q_OBJECT

 public:
  // The window asks the user through `dialogs`, which must outlive it.
  explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The decisions behind the window, and the core's view of it during a run.
  window::WindowLogic& logic() { return *logic_; }
  const window::WindowLogic& logic() const { return *logic_; }

  // Commands, as the menus and the toolbar give them.
  void newCommand() { logic_->run(window::Command::New); }
  void openCommand() { logic_->run(window::Command::Open); }
  void openFolderCommand() { logic_->run(window::Command::OpenFolder); }
  void exitCommand() { logic_->run(window::Command::Exit); }
  void documentCommand() { logic_->run(window::Command::Document); }
  void siteCommand() { logic_->run(window::Command::MakeSite); }
  void stopCommand() { logic_->run(window::Command::Stop); }
  void browseCommand() { logic_->run(window::Command::Browse); }
  void aboutCommand() { logic_->run(window::Command::About); }
  // A toolbar button by its 1-based index: 1 New, 2 Open, 3 Document, 4 Make Site; others
  // do nothing.
  void toolbarButtonClick(int index);
  void openProjectFile(const QString& path);
  void openFolder(const QString& path);
  // A file or folder named on the command line.
  void openFromCommandLine(const QString& path);
  void setReadRoot(const QString& folder);

  // What the logic holds, for the screenshot program and tests.
  int fileCount() const { return static_cast<int>(logic_->rows().size()); }
  std::u16string fileText(int row) const;
  FileStatus fileStatus(int row) const;
  std::u16string caption() const { return logic_->caption(); }
  std::u16string statusText() const { return logic_->statusText(); }
  double progressMin() const { return logic_->progressMin(); }
  double progressMax() const { return logic_->progressMax(); }
  double progressValue() const { return logic_->progressValue(); }
  bool commandRunning() const { return logic_->running(); }
  const std::string& codePage() const { return logic_->codePage(); }
  Session& session() { return logic_->session(); }
  QStringList recentProjects() const;

  // Brings the widgets up to date with the logic, at once.
  void showStoredState();

  // WindowView.
  std::u16string askProjectFile() override;
  std::u16string askFolderToOpen() override;
  std::u16string askOutputFolder(const window::FolderRequest& request) override;
  void tell(window::MessageKind kind, const std::u16string& text) override;
  bool ask(const window::Question& question) override;
  bool openFile(const std::u16string& path) override;
  bool showFolder(const std::u16string& path) override;
  void copyText(const std::u16string& text) override;
  void refresh() override { showStoredState(); }
  void processEvents() override;
  void setBusy(bool busy) override;
  void quit() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* addCommand(QMenu* menu, window::Command command, const char* objectName);
  void createMenus();
  void createToolbar();
  void createList();
  void createStatusBar();
  void placeOnScreen();
  void createCodePageMenu();
  QString toolTipOf(window::Command command) const;
  void updateCommands();
  void fillRecentMenu();
  void showProgress();
  void showRowMenu(int row, const QPoint& where);
  QString droppedProject(QDropEvent* event) const;

  Dialogs& dialogs_;
  std::unique_ptr<QtSettings> settings_;
  std::unique_ptr<window::WindowLogic> logic_;

  std::map<window::Command, QAction*> commands_;
  QMenu* mnuFile_ = nullptr;
  QMenu* mnuRecent_ = nullptr;
  QMenu* mnuDoc_ = nullptr;
  QMenu* mnuHelp_ = nullptr;
  QMenu* mnuCodePage_ = nullptr;
  QMenu* rowMenu_ = nullptr;
  QActionGroup* codePages_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::vector<QAction*> buttons_;
  QAction* stopButton_ = nullptr;
  QWidget* picture_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  FileListModel* rows_ = nullptr;
  FileListView* list_ = nullptr;
  ProblemsPanel* problems_ = nullptr;
  QLabel* statusTitle_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QLabel* summaryPanel_ = nullptr;
  std::vector<std::u16string> recentShown_;
  bool closing_ = false;
  bool centreWhenShown_ = false;
  bool inRecentItem_ = false;
  int rowInSight_ = -1;  // the row a run showed last
};

}  // namespace qm
