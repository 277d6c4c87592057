#pragma once
// MainWindow, the tool's only window: menus, a toolbar that carries the progress bar, the file
// list with a status icon per row, and the status bar. It carries out the view operations
// of the logic on these widgets and starts the commands.
//
// The view operations store what they are told; the widgets are brought up to date at
// most once a frame (yieldToEvents), and at once after every command and before every
// message, so that a run of thousands of rows is not held up by repainting each of them.
#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

#include "docgen/folder_chooser.h"
#include "docgen/session.h"
#include "project/main_view.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QToolBar;
class QTreeView;
class QWidget;

namespace qm {

class Dialogs;
class FileListModel;

class MainWindow : public QMainWindow, public MainView, public DialogOwner {
  Q_OBJECT

 public:
  // The window asks the user through `dialogs`, which must outlive it.
  explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // View operations.
  void clearFiles() override;
  void addFile(const std::u16string& text) override;
  int fileCount() const override;
  std::u16string fileText(int row) const override;
  void setFileStatus(int row, FileStatus status) override;
  void setFileProblem(int row, const std::u16string& description) override;
  void setProgressMin(double value) override;
  void setProgressMax(double value) override;
  double progressMin() const override;
  void setProgressValue(double value) override;
  void setStatusText(const std::u16string& text) override;
  std::u16string caption() const override;
  void setCaption(const std::u16string& text) override;
  void setBusy(bool busy) override;
  void showMessage(const std::u16string& text) override;
  // Brings the widgets up to date and answers the window's events when a frame's time
  // (40 ms) has passed since the last; returns at once otherwise.
  void yieldToEvents() override;

  // Brings the widgets up to date with what the view operations stored, at once.
  void showStoredState();

  // Commands.
  void newCommand();
  void openCommand();
  // File > Open Folder: every project and group under the folder chosen, which Make Site
  // then documents as one site; the list shows their members.
  void openFolderCommand();
  void exitCommand();
  void documentCommand();
  // Make Site: asks for the output folder and writes the documentation site of the open
  // project or group, with every member as a row, then offers to open its index.html.
  void siteCommand();
  // Document > Open in Browser: the index.html the last run wrote.
  void browseCommand();
  void aboutCommand();
  // A toolbar button by its 1-based index: 1 New, 2 Open, 3 Document, 4 Make Site; others
  // do nothing.
  void toolbarButtonClick(int index);
  // Takes a project file as the Open command takes the file chosen in its dialog: the
  // extension becomes the project type, and a Visual Basic project is read. A project or
  // a group (.vbg) is what Make Site documents.
  void openProjectFile(const QString& path);
  // Takes a folder as Open Folder takes the one chosen in its dialog.
  void openFolder(const QString& path);
  // A file named on the command line: a project or a group opens, a folder opens as Open
  // Folder takes it, anything else is answered with a message.
  void openFromCommandLine(const QString& path);
  // The folder every project opened from now on may be read in (--root on the command
  // line); empty: the checkout that holds the project, if any.
  void setReadRoot(const QString& folder) { givenRoot_ = folder; }

  // The open project's record, the word lists and the colour slots that the window's
  // commands share, from the window's start to its end.
  Session& session() { return session_; }
  const Session& session() const { return session_; }

  // The code page that Make Site decodes the sources from, as the converter names it;
  // chosen in Document > Code Page and kept between sessions.
  const std::string& codePage() const { return codePage_; }

  // True while the Document or Make Site command runs; menus, toolbar and drops are off
  // meanwhile.
  bool commandRunning() const { return running_; }

  // The projects and groups opened last, newest first, as File > Recent Projects lists them.
  QStringList recentProjects() const;

  // What the view operations stored, for the screenshot program and tests.
  FileStatus fileStatus(int row) const;
  double progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  std::u16string statusText() const { return statusText_; }
  // ImageList2: the row icons, by FileStatus value - 1.
  const std::array<QIcon, 4>& statusImages() const { return imageList2_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createMenus();
  void createToolbar();
  void createList();
  void createStatusBar();
  void placeOnScreen();
  void load();
  // Holds the commands off for as long as it lives: New or Open during a run's yields
  // would change the rows the run is about to read.
  class RunningCommand;
  friend class RunningCommand;

  void createCodePageMenu();
  void chooseCodePage(const std::string& name);
  void updateCommands();
  void rememberProject(const QString& path);
  void fillRecentMenu();
  void openRecent(const QString& path);
  void putBackClassicRows();
  int classicRowCount() const;
  void showProgress();
  void showRunSummary();
  void clearRunSummary();
  bool openIndexInBrowser();
  std::u16string startFolder(const FolderLocation& initial) const;
  QString droppedProject(const QMimeData* data) const;

  Dialogs& dialogs_;
  Session session_;
  std::array<QIcon, 4> imageList1_;
  std::array<QIcon, 4> imageList2_;

  QMenu* mnuFile_ = nullptr;
  QMenu* mnuRecent_ = nullptr;
  QMenu* mnuDoc_ = nullptr;
  QMenu* mnuHelp_ = nullptr;
  QAction* mnuNew_ = nullptr;
  QAction* mnuOpen_ = nullptr;
  QAction* mnuOpenFolder_ = nullptr;
  QAction* mnuExit_ = nullptr;
  QAction* mnudo_ = nullptr;
  QAction* mnuSite_ = nullptr;
  QAction* mnuBrowse_ = nullptr;
  QAction* mnuAbout_ = nullptr;
  QMenu* mnuCodePage_ = nullptr;
  QActionGroup* codePages_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::array<QAction*, 4> buttons_{};
  QWidget* picture_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  FileListModel* rows_ = nullptr;
  QTreeView* list_ = nullptr;
  QLabel* statusTitle_ = nullptr;
  QLabel* statusPanel_ = nullptr;
  QLabel* summaryPanel_ = nullptr;

  // What the view operations stored, shown by showStoredState. The progress indicator's
  // range and position are kept as the logic set them; the bar shows them as far as its
  // whole-number range allows.
  double progressMin_ = 0;
  double progressMax_ = 100;
  double progressValue_ = 0;
  std::u16string statusText_ = u"Idle";
  std::u16string caption_;
  // The row a run set last, kept in sight while it runs; -1 for none.
  int currentRow_ = -1;
  QElapsedTimer frameClock_;
  bool running_ = false;

  // The file Open took last, of any kind: its folder is where the output folder chooser
  // starts.
  QString opened_;
  // What Make Site documents: the project or group file Open took last, if of either kind.
  QString siteInput_;
  QString givenRoot_;
  std::string codePage_;
  // A site run lists every member; Do it now documents the rows the project reader
  // listed, so those are kept while the site's rows are shown.
  bool siteRows_ = false;
  std::vector<std::u16string> classicRows_;
  // The index.html the last run wrote, in native form; empty before.
  QString lastIndex_;
};

}  // namespace qm
