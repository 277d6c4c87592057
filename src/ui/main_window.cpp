#include "ui/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "docgen/documentation_run.h"
#include "platform/error.h"
#include "platform/text.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "project/project_state.h"
#include "ui/dialogs.h"
#include "ui/file_list.h"
#include "ui/icons.h"
#include "ui/progress_widgets.h"

namespace qm {

namespace {

// Sizes of the window's design, in twips (15 to a pixel at 96 dots per inch).
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 7290 / kTwipsPerPixel;     // 486
constexpr int kClientHeight = 6735 / kTwipsPerPixel;    // 449
constexpr int kProgressHeight = 255 / kTwipsPerPixel;   // 17
constexpr int kPictureHeight = 375 / kTwipsPerPixel;    // 25

// Qt reads "[*]" in a window title as the place of the modified mark; doubled, it shows
// as itself, so a project name that holds it appears unchanged.
QString displayedTitle(const std::u16string& caption) {
  QString title = QString::fromStdU16String(caption);
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return title;
}

// A whole number for the bar, far enough inside int that its arithmetic cannot overflow.
int wholeNumber(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::round(value), double(INT_MIN / 4), double(INT_MAX / 4)));
}

bool isStatus(FileStatus status) {
  const int value = static_cast<int>(status);
  return value >= 1 && value <= 4;
}

}  // namespace

Form1::Form1(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form1"));
  for (int i = 0; i < 3; ++i) imageList1_[i] = icons::toolbarIcon(i + 1);
  for (int i = 0; i < 4; ++i) imageList2_[i] = icons::statusIcon(static_cast<FileStatus>(i + 1));
  setWindowIcon(icons::windowIcon());
  setCaption(kAppTitle);
  setAcceptDrops(true);

  createMenus();
  createToolbar();
  createList();
  createStatusBar();
  placeOnScreen();
  load();
}

Form1::~Form1() = default;

void Form1::createMenus() {
  mnuFile_ = menuBar()->addMenu(QStringLiteral("File"));
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  mnuNew_ = mnuFile_->addAction(QStringLiteral("New"), this, &Form1::newCommand);
  mnuNew_->setObjectName(QStringLiteral("mnuNew"));
  mnuNew_->setShortcut(QKeySequence::New);
  mnuOpen_ = mnuFile_->addAction(QStringLiteral("Open"), this, &Form1::openCommand);
  mnuOpen_->setObjectName(QStringLiteral("mnuOpen"));
  mnuOpen_->setShortcut(QKeySequence::Open);
  mnuFile_->addSeparator()->setObjectName(QStringLiteral("mnuzz1"));
  mnuExit_ = mnuFile_->addAction(QStringLiteral("Exit"), this, &Form1::exitCommand);
  mnuExit_->setObjectName(QStringLiteral("mnuExit"));
  mnuExit_->setShortcut(QKeySequence::Quit);
  mnuExit_->setMenuRole(QAction::QuitRole);

  mnuDoc_ = menuBar()->addMenu(QStringLiteral("Document"));
  mnuDoc_->setObjectName(QStringLiteral("mnuDoc"));
  mnudo_ = mnuDoc_->addAction(QStringLiteral("Do it now"), this, &Form1::documentCommand);
  mnudo_->setObjectName(QStringLiteral("mnudo"));
}

void Form1::createToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  // The toolbar carries the progress bar; it is not one that the user may hide.
  toolbar_->toggleViewAction()->setVisible(false);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

  static const char* const texts[] = {"New", "Open", "Document"};
  for (int i = 0; i < 3; ++i) {
    const int index = i + 1;
    QAction* button = toolbar_->addAction(imageList1_[i], QString::fromLatin1(texts[i]));
    button->setObjectName(QStringLiteral("Toolbar1Button%1").arg(index));
    button->setToolTip(button->text());
    connect(button, &QAction::triggered, this, [this, index] { toolbarButtonClick(index); });
    buttons_[i] = button;
  }

  picture_ = new QWidget(toolbar_);
  picture_->setObjectName(QStringLiteral("Picture1"));
  picture_->setFixedHeight(kPictureHeight);
  picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(picture_);
  // The bar keeps a margin to the window's right edge, as wide as a frame.
  layout->setContentsMargins(6, 0, 13, 0);
  progressBar_ = new ProgressBar(picture_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setFixedHeight(kProgressHeight);
  progressBar_->setTextVisible(false);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  layout->addWidget(progressBar_, 1, Qt::AlignVCenter);
  toolbar_->addWidget(picture_);
}

void Form1::createList() {
  list_ = new FileList(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("File Name")});
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setUniformRowHeights(true);
  list_->setIconSize(QSize(16, 16));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSortingEnabled(false);
  // The file name at the end of a long path is what tells rows apart.
  list_->setTextElideMode(Qt::ElideMiddle);
  list_->header()->setSectionsMovable(false);
  list_->header()->setStretchLastSection(true);
  // The list takes the whole room between toolbar and status bar, however small.
  list_->setMinimumSize(0, 0);
  setCentralWidget(list_);
}

void Form1::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  statusTitle_ = new QLabel(QStringLiteral("Status:"), bar);
  statusTitle_->setObjectName(QStringLiteral("StatusPanel1"));
  statusPanel_ = new StatusPanel(QStringLiteral("Idle"), bar);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel2"));
  statusPanel_->setMinimumWidth(0);
  statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(statusTitle_);
  bar->addWidget(statusPanel_, 1);
}

void Form1::placeOnScreen() {
  // The design gives the client area below the menu bar: toolbar, list and status bar.
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(kClientWidth, kClientHeight + menuHeight);
  if (const QScreen* where = screen()) {
    const QRect free = where->availableGeometry();
    move(free.center() - QPoint(width() / 2, height() / 2));
  }
}

void Form1::load() { resetProject(*this); }

// View operations.

void Form1::clearFiles() { list_->clear(); }

void Form1::addFile(const std::u16string& text) {
  list_->addTopLevelItem(new FileRow(QString::fromStdU16String(text),
                                     static_cast<int>(FileStatus::Listed), imageList2_[0]));
}

int Form1::fileCount() const { return list_->topLevelItemCount(); }

std::u16string Form1::fileText(int row) const {
  const QTreeWidgetItem* item = list_->topLevelItem(row - 1);
  return item ? item->text(0).toStdU16String() : std::u16string();
}

void Form1::setFileStatus(int row, FileStatus status) {
  if (!list_->row(row - 1) || !isStatus(status)) return;
  const int value = static_cast<int>(status);
  list_->setRowStatus(row - 1, value, imageList2_[value - 1]);
  // During a run the list follows the row being documented, so that its icon shows.
  if (running_) list_->keepInSight(row - 1);
}

FileStatus Form1::fileStatus(int row) const {
  const FileRow* item = list_->row(row - 1);
  return item ? static_cast<FileStatus>(item->status()) : FileStatus::Listed;
}

void Form1::setProgressMin(double value) {
  progressMin_ = value;
  showProgress();
}

void Form1::setProgressMax(double value) {
  progressMax_ = value;
  showProgress();
}

double Form1::progressMin() const { return progressMin_; }

void Form1::setProgressValue(double value) {
  progressValue_ = value;
  showProgress();
}

void Form1::showProgress() {
  const int low = wholeNumber(progressMin_);
  const int high = wholeNumber(progressMax_);
  const int value = wholeNumber(progressValue_);
  int barLow = low, barHigh = high, barValue = std::clamp(value, low, std::max(low, high));
  if (high <= low) {
    // A range of one step or less (a project of one line or one file): the bar is empty
    // at its lower end and full beyond it.
    barLow = 0;
    barHigh = 1;
    barValue = value > low ? 1 : 0;
  }
  progressBar_->setProgress(barLow, barHigh, barValue);
}

void Form1::setStatusText(const std::u16string& text) {
  statusPanel_->setText(QString::fromStdU16String(text));
}

std::u16string Form1::statusText() const { return statusPanel_->text().toStdU16String(); }

std::u16string Form1::caption() const { return caption_; }

void Form1::setCaption(const std::u16string& text) {
  caption_ = text;
  setWindowTitle(displayedTitle(caption_));
}

void Form1::setBusy(bool busy) {
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

void Form1::showMessage(const std::u16string& text) {
  // A message in a run shows over the run's last status text.
  statusPanel_->showNewText();
  dialogs_.message(this, QString::fromStdU16String(text));
}

void Form1::yieldToEvents() {
  // The run's last status text is shown with this yield's repaint.
  statusPanel_->showNewText();
  QCoreApplication::processEvents();
}

// Commands.

void Form1::newCommand() { resetProject(*this); }

void Form1::openCommand() {
  const QString chosen = dialogs_.openProjectFile(this);
  if (chosen.isEmpty()) return;  // cancelled: nothing changes, nothing is shown
  openProjectFile(chosen);
}

void Form1::openProjectFile(const QString& path) {
  try {
    const std::u16string fullPath = path.toStdU16String();
    const std::u16string extension = splitPath(fullPath, PathPart::Extension);
    setBusy(true);
    ProjectState& state = projectState();
    state.projectType = toLower(extension);
    if (state.projectType == u".vbp") readProject(*this, fullPath);
  } catch (const Error& e) {
    showMessage(e.description());
  } catch (const std::exception& e) {
    showMessage(fromUtf8(e.what()));
  }
  setBusy(false);
}

void Form1::exitCommand() { close(); }

void Form1::documentCommand() {
  if (running_) return;
  // New or Open during the run's yields would change the rows the run is about to read,
  // so the commands are off until the run is over, whichever way it ends.
  struct CommandsOff {
    Form1& window;
    explicit CommandsOff(Form1& w) : window(w) {
      window.running_ = true;
      window.setCommandsEnabled(false);
      window.statusPanel_->holdNewTexts(true);
    }
    ~CommandsOff() {
      window.statusPanel_->holdNewTexts(false);
      window.setCommandsEnabled(true);
      window.running_ = false;
    }
  } commandsOff(*this);

  const FolderChooser chooseFolder = [this](WindowHandle owner, const std::u16string& title,
                                            const FolderLocation& initial,
                                            const FolderLocation& root) {
    return dialogs_.chooseFolder(static_cast<QWidget*>(owner), title, initial, root);
  };
  try {
    qm::documentCommand(*this, chooseFolder, static_cast<QWidget*>(this));
  } catch (const Error& e) {
    showMessage(e.description());
  } catch (const std::exception& e) {
    showMessage(fromUtf8(e.what()));
  }
}

void Form1::toolbarButtonClick(int index) {
  switch (index) {
    case 1: newCommand(); break;
    case 2: openCommand(); break;
    case 3: documentCommand(); break;
    default: break;
  }
}

void Form1::setCommandsEnabled(bool enabled) {
  for (QAction* action : {mnuFile_->menuAction(), mnuDoc_->menuAction(), mnuNew_, mnuOpen_,
                          mnuExit_, mnudo_})
    action->setEnabled(enabled);
  for (QAction* button : buttons_) button->setEnabled(enabled);
}

// A project file dropped onto the window opens as if chosen in the Open dialog.

QString Form1::droppedProject(const QMimeData* data) const {
  if (running_ || !data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (file.isFile() && file.suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0)
      return file.absoluteFilePath();
  }
  return {};
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const QString path = droppedProject(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Read after the drop has ended, so that a message about the file does not hold up the
  // program the file came from.
  QTimer::singleShot(0, this, [this, path] {
    if (!running_) openProjectFile(path);
  });
}

}  // namespace qm
