#pragma once
// Form1, the tool's only window: menus, a toolbar that carries the progress bar, the file
// list with a status icon per row, and the status bar. It carries out the view operations
// of the logic on these widgets and starts the commands.
#include <QIcon>
#include <QMainWindow>

#include <array>
#include <string>
#include <vector>

#include "project/main_view.h"

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace qm {

class Dialogs;
class FileList;
class ProgressBar;
class StatusPanel;

class Form1 : public QMainWindow, public MainView {
  Q_OBJECT

 public:
  // The window asks the user through `dialogs`, which must outlive it.
  explicit Form1(Dialogs& dialogs, QWidget* parent = nullptr);
  ~Form1() override;

  // View operations.
  void clearFiles() override;
  void addFile(const std::u16string& text) override;
  int fileCount() const override;
  std::u16string fileText(int row) const override;
  void setFileStatus(int row, FileStatus status) override;
  void setProgressMin(double value) override;
  void setProgressMax(double value) override;
  double progressMin() const override;
  void setProgressValue(double value) override;
  void setStatusText(const std::u16string& text) override;
  std::u16string caption() const override;
  void setCaption(const std::u16string& text) override;
  void setBusy(bool busy) override;
  void showMessage(const std::u16string& text) override;
  void yieldToEvents() override;

  // Commands.
  void newCommand();
  void openCommand();
  void exitCommand();
  void documentCommand();
  // Make Site: asks for the output folder and writes the documentation site of the open
  // project or group, with every member as a row, then offers to open its index.html.
  void siteCommand();
  // A toolbar button by its 1-based index: 1 New, 2 Open, 3 Document, 4 Make Site; others
  // do nothing.
  void toolbarButtonClick(int index);
  // Takes a project file as the Open command takes the file chosen in its dialog: the
  // extension becomes the project type, and a Visual Basic project is read. A project or
  // a group (.vbg) is what Make Site documents.
  void openProjectFile(const QString& path);

  // The code page that Make Site decodes the sources from, as the converter names it;
  // chosen in Document > Code Page and kept between sessions.
  const std::string& codePage() const { return codePage_; }

  // True while the Document or Make Site command runs; menus, toolbar and drops are off
  // meanwhile.
  bool commandRunning() const { return running_; }

  // What the widgets show, for the screenshot program and tests.
  FileStatus fileStatus(int row) const;
  double progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  std::u16string statusText() const;
  // ImageList2: the row icons, by FileStatus value - 1.
  const std::array<QIcon, 4>& statusImages() const { return imageList2_; }

 protected:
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
  void setCommandsEnabled(bool enabled);
  void putBackClassicRows();
  void showProgress();
  QString droppedProject(const QMimeData* data) const;

  Dialogs& dialogs_;
  std::array<QIcon, 4> imageList1_;
  std::array<QIcon, 4> imageList2_;

  QMenu* mnuFile_ = nullptr;
  QMenu* mnuDoc_ = nullptr;
  QAction* mnuNew_ = nullptr;
  QAction* mnuOpen_ = nullptr;
  QAction* mnuExit_ = nullptr;
  QAction* mnudo_ = nullptr;
  QAction* mnuSite_ = nullptr;
  QMenu* mnuCodePage_ = nullptr;
  QActionGroup* codePages_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::array<QAction*, 4> buttons_{};
  QWidget* picture_ = nullptr;
  ProgressBar* progressBar_ = nullptr;
  FileList* list_ = nullptr;
  QLabel* statusTitle_ = nullptr;
  StatusPanel* statusPanel_ = nullptr;

  // The progress indicator's range and position as the logic set them; the bar shows
  // them as far as its whole-number range allows.
  double progressMin_ = 0;
  double progressMax_ = 100;
  double progressValue_ = 0;
  std::u16string caption_;
  bool running_ = false;

  // What Make Site documents: the project or group file Open took last, if of either kind.
  QString siteInput_;
  std::string codePage_;
  // A site run lists every member; Do it now documents the rows the project reader
  // listed, so those are kept while the site's rows are shown.
  bool siteRows_ = false;
  std::vector<std::u16string> classicRows_;
};

}  // namespace qm
