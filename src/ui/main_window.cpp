#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/dialogs.h"
#include "ui/file_list.h"
#include "ui/icons.h"
#include "ui/problems_panel.h"
#include "ui/tool_settings.h"

namespace qm {

using window::Command;

// The window logic's settings in the tool's INI file.
class QtSettings final : public window::Settings {
 public:
  std::u16string text(const std::u16string& key) const override {
    return settings_.value(QString::fromStdU16String(key)).toString().toStdU16String();
  }
  void setText(const std::u16string& key, const std::u16string& value) override {
    settings_.setValue(QString::fromStdU16String(key), QString::fromStdU16String(value));
  }
  std::vector<std::u16string> list(const std::u16string& key) const override {
    std::vector<std::u16string> values;
    for (const QString& v : settings_.value(QString::fromStdU16String(key)).toStringList())
      values.push_back(v.toStdU16String());
    return values;
  }
  void setList(const std::u16string& key, const std::vector<std::u16string>& values) override {
    QStringList list;
    for (const std::u16string& v : values) list << QString::fromStdU16String(v);
    settings_.setValue(QString::fromStdU16String(key), list);
  }
  bool save() override {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
  }

 private:
  mutable ToolSettings settings_;
};

namespace {

// Sizes of the window's design, in twips (15 to a pixel at 96 dots per inch).
constexpr int kTwipsPerPixel = 15;
constexpr int kClientWidth = 7290 / kTwipsPerPixel;     // 486
constexpr int kClientHeight = 6735 / kTwipsPerPixel;    // 449
constexpr int kProgressHeight = 255 / kTwipsPerPixel;   // 17
constexpr int kPictureHeight = 375 / kTwipsPerPixel;    // 25

// The toolbar's buttons, by their 1-based index less one.
constexpr Command kToolbarCommands[] = {Command::New, Command::Open, Command::Document, Command::MakeSite};

const QString kGeometryKey = QStringLiteral("window/place");
const QString kMaximizedKey = QStringLiteral("window/maximized");

QString toQ(const std::u16string& text) { return QString::fromStdU16String(text); }

// Qt reads "[*]" in a window title as the place of the modified mark; doubled, it shows
// as itself, so a project name that holds it appears unchanged.
QString displayedTitle(const std::u16string& caption) {
  QString title = toQ(caption);
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return title;
}

// A whole number for the bar, far enough inside int that its arithmetic cannot overflow.
int wholeNumber(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::round(value), double(INT_MIN / 4), double(INT_MAX / 4)));
}

bool isProjectOrGroup(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix.compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QStringLiteral("vbg"), Qt::CaseInsensitive) == 0;
}

// A label that shows as much of its text as fits, cutting in the middle with "…", so that
// the file name at the end of a long path stays in sight; its text stays whole.
class ElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect room = contentsRect();
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
  }
};

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), settings_(std::make_unique<QtSettings>()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(icons::windowIcon());
  setAcceptDrops(true);
  logic_ = std::make_unique<window::WindowLogic>(*this, *settings_);

  createMenus();
  createToolbar();
  createList();
  createStatusBar();
  placeOnScreen();
  showStoredState();
}

MainWindow::~MainWindow() {
  // The list reads the logic's rows: it goes first.
  delete list_;
  list_ = nullptr;
}

QAction* MainWindow::addCommand(QMenu* menu, Command command, const char* objectName) {
  const window::CommandText text = window::commandText(command);
  QAction* action = menu->addAction(toQ(text.menuText));
  action->setObjectName(QString::fromLatin1(objectName));
  if (!text.shortcut.empty()) action->setShortcut(QKeySequence(toQ(text.shortcut)));
  // The window's own: a shortcut works wherever the focus is in it.
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, [this, command] {
    logic_->run(command);
    showStoredState();
  });
  commands_[command] = action;
  return action;
}

void MainWindow::createMenus() {
  mnuFile_ = menuBar()->addMenu(toQ(window::menuTitle(window::Menu::File)));
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  addCommand(mnuFile_, Command::New, "mnuNew");
  addCommand(mnuFile_, Command::Open, "mnuOpen");
  addCommand(mnuFile_, Command::OpenFolder, "mnuOpenFolder");
  mnuRecent_ = mnuFile_->addMenu(toQ(window::commandText(Command::Recent).menuText));
  mnuRecent_->setObjectName(QStringLiteral("mnuRecent"));
  mnuFile_->addSeparator()->setObjectName(QStringLiteral("mnuzz1"));
  addCommand(mnuFile_, Command::Exit, "mnuExit")->setMenuRole(QAction::QuitRole);

  mnuDoc_ = menuBar()->addMenu(toQ(window::menuTitle(window::Menu::Document)));
  mnuDoc_->setObjectName(QStringLiteral("mnuDoc"));
  addCommand(mnuDoc_, Command::Document, "mnudo");
  addCommand(mnuDoc_, Command::MakeSite, "mnuSite");
  addCommand(mnuDoc_, Command::Stop, "mnuStop");
  addCommand(mnuDoc_, Command::Browse, "mnuBrowse");
  mnuDoc_->addSeparator()->setObjectName(QStringLiteral("mnuzz2"));
  createCodePageMenu();

  mnuHelp_ = menuBar()->addMenu(toQ(window::menuTitle(window::Menu::Help)));
  mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
  addCommand(mnuHelp_, Command::About, "mnuAbout")->setMenuRole(QAction::AboutRole);

  // The row's commands, on its context menu.
  rowMenu_ = new QMenu(this);
  rowMenu_->setObjectName(QStringLiteral("rowMenu"));
  addCommand(rowMenu_, Command::OpenPage, "mnuOpenPage");
  addCommand(rowMenu_, Command::OpenFolderOfRow, "mnuOpenRowFolder");
  addCommand(rowMenu_, Command::CopyPath, "mnuCopyPath");
  fillRecentMenu();
}

void MainWindow::createCodePageMenu() {
  mnuCodePage_ = mnuDoc_->addMenu(toQ(window::commandText(Command::CodePage).menuText));
  mnuCodePage_->setObjectName(QStringLiteral("mnuCodePage"));
  codePages_ = new QActionGroup(this);
  codePages_->setExclusive(true);
  for (const auto& choice : window::WindowLogic::codePages()) {
    QAction* item = mnuCodePage_->addAction(toQ(choice.label));
    item->setCheckable(true);
    item->setData(QString::fromStdString(choice.name));
    codePages_->addAction(item);
  }
  connect(codePages_, &QActionGroup::triggered, this, [this](QAction* item) {
    logic_->chooseCodePage(item->data().toString().toStdString());
    showStoredState();
  });
}

void MainWindow::createToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setAccessibleName(QStringLiteral("Toolbar"));
  toolbar_->setAccessibleDescription(
      QStringLiteral("New, Open, Document, Make Site, Stop during a run, and the run's progress"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  // The toolbar carries the progress bar; it is not one that the user may hide.
  toolbar_->toggleViewAction()->setVisible(false);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

  for (int i = 0; i < 4; ++i) {
    const int index = i + 1;
    const window::CommandText text = window::commandText(kToolbarCommands[i]);
    QAction* button = toolbar_->addAction(icons::toolbarIcon(index), toQ(text.toolTip));
    button->setObjectName(QStringLiteral("Toolbar1Button%1").arg(index));
    button->setToolTip(button->text());
    connect(button, &QAction::triggered, this, [this, index] { toolbarButtonClick(index); });
    buttons_.push_back(button);
  }
  stopButton_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_BrowserStop),
                                    toQ(window::commandText(Command::Stop).toolTip));
  stopButton_->setObjectName(QStringLiteral("Toolbar1Stop"));
  stopButton_->setToolTip(QStringLiteral("Stop the run after the file at hand (Esc)"));
  stopButton_->setVisible(false);
  connect(stopButton_, &QAction::triggered, this, &MainWindow::stopCommand);

  picture_ = new QWidget(toolbar_);
  picture_->setObjectName(QStringLiteral("Picture1"));
  picture_->setFixedHeight(kPictureHeight);
  picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(picture_);
  // The bar keeps a margin to the window's right edge, as wide as a frame.
  layout->setContentsMargins(6, 0, 13, 0);
  progressBar_ = new QProgressBar(picture_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setAccessibleName(QStringLiteral("Progress"));
  progressBar_->setAccessibleDescription(QStringLiteral("How far the run has come"));
  progressBar_->setFixedHeight(kProgressHeight);
  progressBar_->setTextVisible(false);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  layout->addWidget(progressBar_, 1, Qt::AlignVCenter);
  toolbar_->addWidget(picture_);
}

void MainWindow::createList() {
  rows_ = new FileListModel(window::statusWord, this);
  rows_->setRows(&logic_->rows());
  list_ = new FileListView(rows_, this);
  list_->setMinimumSize(0, 0);
  setCentralWidget(list_);
  connect(list_, &FileListView::currentRowChanged, this, [this](int row) {
    logic_->setCurrentRow(row);
    updateCommands();
  });
  connect(list_, &FileListView::rowActivated, this, [this](int row) {
    logic_->activateRow(row);
    showStoredState();
  });
  connect(list_, &FileListView::contextMenuAsked, this, &MainWindow::showRowMenu);

  problems_ = new ProblemsPanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, problems_);
  problems_->hide();
}

void MainWindow::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  statusTitle_ = new QLabel(QStringLiteral("Status:"), bar);
  statusTitle_->setObjectName(QStringLiteral("StatusPanel1"));
  statusPanel_ = new ElidedLabel(QStringLiteral("Idle"), bar);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel2"));
  statusPanel_->setAccessibleName(QStringLiteral("Status"));
  statusPanel_->setAccessibleDescription(QStringLiteral("What the window does now, or did last"));
  statusPanel_->setMinimumWidth(0);
  statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summaryPanel_ = new QLabel(bar);
  summaryPanel_->setObjectName(QStringLiteral("StatusPanel3"));
  summaryPanel_->setAccessibleName(QStringLiteral("Summary of the last run"));
  summaryPanel_->setAccessibleDescription(QStringLiteral("How many members were documented and how many had errors"));
  summaryPanel_->setVisible(false);
  bar->addWidget(statusTitle_);
  bar->addWidget(statusPanel_, 1);
  bar->addPermanentWidget(summaryPanel_);
}

void MainWindow::placeOnScreen() {
  // Where the user left the window last time, in device-independent pixels, so that the
  // same size comes back at every scale factor; shrunk and moved to fit the screen of this
  // session.
  const ToolSettings settings;
  const QRect kept = settings.value(kGeometryKey).toRect();
  const QScreen* where = screen();
  const QRect free = where ? where->availableGeometry() : QRect();
  if (kept.isValid() && free.isValid()) {
    const QSize size = kept.size().boundedTo(free.size());
    QPoint place = kept.topLeft();
    place.setX(std::clamp(place.x(), free.left(), std::max(free.left(), free.right() - size.width() + 1)));
    place.setY(std::clamp(place.y(), free.top(), std::max(free.top(), free.bottom() - size.height() + 1)));
    resize(size);
    move(place);
    if (settings.value(kMaximizedKey).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  // The design gives the client area below the menu bar: toolbar, list and status bar.
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(kClientWidth, kClientHeight + menuHeight);
  if (free.isValid()) move(free.center() - QPoint(width() / 2, height() / 2));
  // Once shown, the frame's size is known: the window is centred by it.
  centreWhenShown_ = true;
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!centreWhenShown_) return;
  centreWhenShown_ = false;
  if (const QScreen* where = screen()) {
    const QRect free = where->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(free.center());
    move(frame.topLeft());
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && !logic_->closeRequested()) {
    // During a run the logic asked; it closes the window once the run has stopped.
    event->ignore();
    showStoredState();
    return;
  }
  ToolSettings settings;
  // The place of the window as it is when not maximized.
  const QRect normal = isMaximized() ? normalGeometry() : QRect(pos(), size());
  settings.setValue(kGeometryKey, normal);
  settings.setValue(kMaximizedKey, isMaximized());
  QMainWindow::closeEvent(event);
}

void MainWindow::quit() {
  closing_ = true;
  close();
}

// Drawing what the logic holds.

void MainWindow::showStoredState() {
  if (!rows_) return;
  rows_->push(logic_->takeRowChanges());
  list_->setProjectColumnShown(logic_->manyProjects());
  if (const int row = logic_->rowAtWork(); row >= 0) {
    list_->scrollToSourceRow(row);
    rowInSight_ = row;
  }
  setWindowTitle(displayedTitle(logic_->caption()));
  showProgress();
  const QString status = toQ(logic_->statusText());
  if (statusPanel_->text() != status) {
    statusPanel_->setText(status);
    statusPanel_->setToolTip(status);
  }
  const QString summary = toQ(logic_->summary());
  summaryPanel_->setText(summary);
  summaryPanel_->setVisible(!summary.isEmpty());
  if (!logic_->running()) {
    const bool had = problems_->count() > 0;
    problems_->setProblems(logic_->problems());
    if (problems_->count() > 0 && !had) {
      problems_->show();
      // The panel takes room from the list: the run's last row stays in sight.
      if (layout()) layout()->activate();
      if (rowInSight_ >= 0 && rowInSight_ < fileCount()) list_->scrollToSourceRow(rowInSight_);
    }
    if (problems_->count() == 0) problems_->hide();
  }
  updateCommands();
}

void MainWindow::showProgress() {
  const int low = wholeNumber(logic_->progressMin());
  const int high = wholeNumber(logic_->progressMax());
  const int value = wholeNumber(logic_->progressValue());
  int barLow = low, barHigh = high, barValue = std::clamp(value, low, std::max(low, high));
  if (high <= low) {
    // A range of one step or less (a project of one line or one file): the bar is empty
    // at its lower end and full beyond it.
    barLow = 0;
    barHigh = 1;
    barValue = value > low ? 1 : 0;
  }
  if (progressBar_->minimum() != barLow || progressBar_->maximum() != barHigh)
    progressBar_->setRange(barLow, barHigh);
  progressBar_->setValue(barValue);
}

// A command's tool tip: what it does, and why it is off when it is.
QString MainWindow::toolTipOf(Command command) const {
  QString tip = toQ(window::commandText(command).toolTip);
  const QString why = toQ(logic_->whyOff(command));
  if (!why.isEmpty()) tip += QStringLiteral(" (") + why + u')';
  return tip;
}

void MainWindow::updateCommands() {
  for (const auto& [command, action] : commands_) {
    action->setEnabled(logic_->isOn(command));
    action->setToolTip(toolTipOf(command));
  }
  const bool idle = !logic_->running();
  for (QMenu* menu : {mnuFile_, mnuDoc_, mnuHelp_}) menu->menuAction()->setEnabled(true);
  mnuCodePage_->menuAction()->setEnabled(logic_->isOn(Command::CodePage));
  for (QAction* item : codePages_->actions())
    item->setChecked(item->data().toString().toStdString() == logic_->codePage());
  if (recentShown_ != logic_->recentProjects()) {
    if (inRecentItem_)
      QTimer::singleShot(0, this, [this] {
        fillRecentMenu();
        updateCommands();
      });
    else
      fillRecentMenu();
  }
  mnuRecent_->menuAction()->setEnabled(logic_->isOn(Command::Recent));
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setEnabled(logic_->isOn(kToolbarCommands[i]));
    buttons_[i]->setToolTip(toolTipOf(kToolbarCommands[i]));
  }
  stopButton_->setVisible(!idle);
  stopButton_->setEnabled(logic_->isOn(Command::Stop));
  setAcceptDrops(idle);
}

void MainWindow::fillRecentMenu() {
  mnuRecent_->clear();
  recentShown_ = logic_->recentProjects();
  for (std::size_t i = 0; i < recentShown_.size(); ++i) {
    QString shown = QDir::toNativeSeparators(toQ(recentShown_[i]));
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* item = mnuRecent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    item->setData(toQ(recentShown_[i]));
    connect(item, &QAction::triggered, this, [this, i] {
      // The menu whose item is being triggered is filled anew only later, not under it.
      inRecentItem_ = true;
      logic_->openRecent(i);
      showStoredState();
      inRecentItem_ = false;
    });
  }
}

void MainWindow::showRowMenu(int row, const QPoint& where) {
  logic_->setCurrentRow(row);
  updateCommands();
  rowMenu_->popup(where);
}

// Commands that take a path.

void MainWindow::toolbarButtonClick(int index) {
  if (index < 1 || index > static_cast<int>(std::size(kToolbarCommands))) return;
  logic_->run(kToolbarCommands[index - 1]);
  showStoredState();
}

void MainWindow::openProjectFile(const QString& path) {
  logic_->openProject(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdU16String());
  showStoredState();
}

void MainWindow::openFolder(const QString& path) {
  logic_->openFolder(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdU16String());
  showStoredState();
}

void MainWindow::openFromCommandLine(const QString& path) {
  logic_->openPath(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdU16String());
  showStoredState();
}

void MainWindow::setReadRoot(const QString& folder) {
  logic_->setReadRoot(folder.isEmpty() ? std::u16string()
                                       : QDir::toNativeSeparators(folder).toStdU16String());
}

std::u16string MainWindow::fileText(int row) const {
  if (row < 1 || row > fileCount()) return {};
  return logic_->rows()[static_cast<std::size_t>(row - 1)].path;
}

FileStatus MainWindow::fileStatus(int row) const {
  if (row < 1 || row > fileCount()) return FileStatus::Listed;
  return logic_->rows()[static_cast<std::size_t>(row - 1)].status;
}

QStringList MainWindow::recentProjects() const {
  QStringList recent;
  for (const std::u16string& path : logic_->recentProjects()) recent << toQ(path);
  return recent;
}

// WindowView.

std::u16string MainWindow::askProjectFile() { return dialogs_.openProjectFile(this).toStdU16String(); }

std::u16string MainWindow::askFolderToOpen() { return dialogs_.openFolder(this).toStdU16String(); }

std::u16string MainWindow::askOutputFolder(const window::FolderRequest& request) {
  return dialogs_.chooseFolder(this, request.title, request.initial, request.root, request.suggestedName);
}

void MainWindow::tell(window::MessageKind kind, const std::u16string& text) {
  // The message shows over what the logic has done so far.
  showStoredState();
  dialogs_.message(this, toQ(text), kind);
}

bool MainWindow::ask(const window::Question& question) {
  showStoredState();
  return dialogs_.question(this, toQ(question.text), toQ(question.details), question.kind,
                           question.yesByDefault);
}

bool MainWindow::openFile(const std::u16string& path) { return dialogs_.openInBrowser(toQ(path)); }

bool MainWindow::showFolder(const std::u16string& path) { return dialogs_.openInBrowser(toQ(path)); }

void MainWindow::copyText(const std::u16string& text) { QGuiApplication::clipboard()->setText(toQ(text)); }

void MainWindow::processEvents() { QCoreApplication::processEvents(); }

void MainWindow::setBusy(bool busy) {
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

// A project file dropped onto the window opens as if chosen in the Open dialog. The drop
// is taken as a copy, or a link where the source offers no copy, never as a move: a move
// would let the program the file came from delete it.

QString MainWindow::droppedProject(QDropEvent* event) const {
  const QMimeData* data = event->mimeData();
  if (logic_->running() || !data || !data->hasUrls()) return {};
  if (!(event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (file.isFile() && isProjectOrGroup(file.fileName())) return file.absoluteFilePath();
  }
  return {};
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (droppedProject(event).isEmpty()) return;
  event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
  event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = droppedProject(event);
  if (path.isEmpty()) return;
  event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
  event->accept();
  // Read after the drop has ended, so that a message about the file does not hold up the
  // program the file came from.
  QTimer::singleShot(0, this, [this, path] { openProjectFile(path); });
}

}  // namespace qm
