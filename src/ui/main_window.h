#pragma once
// Form1, the tool's only window: menus, a toolbar that carries the progress bar, the file
// list with a status icon per row, and the status bar. It carries out the view operations
// of the logic on these widgets and starts the commands.
#include <QIcon>
#include <QMainWindow>

#include <array>
#include <string>

#include "project/main_view.h"

class QAction;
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
  // A toolbar button by its 1-based index: 1 New, 2 Open, 3 Document; others do nothing.
  void toolbarButtonClick(int index);
  // Takes a project file as the Open command takes the file chosen in its dialog: the
  // extension becomes the project type, and a Visual Basic project is read.
  void openProjectFile(const QString& path);

  // True while the Document command runs; menus, toolbar and drops are off meanwhile.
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
  void setCommandsEnabled(bool enabled);
  void showProgress();
  QString droppedProject(const QMimeData* data) const;

  Dialogs& dialogs_;
  std::array<QIcon, 3> imageList1_;
  std::array<QIcon, 4> imageList2_;

  QMenu* mnuFile_ = nullptr;
  QMenu* mnuDoc_ = nullptr;
  QAction* mnuNew_ = nullptr;
  QAction* mnuOpen_ = nullptr;
  QAction* mnuExit_ = nullptr;
  QAction* mnudo_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::array<QAction*, 3> buttons_{};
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
};

}  // namespace qm
