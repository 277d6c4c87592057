#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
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
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>
#include <unordered_map>

#include "docgen/documentation_run.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/problem.h"
#include "platform/text.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "project/project_state.h"
#include "site/site_run.h"
#include "ui/dialogs.h"
#include "ui/file_list.h"
#include "ui/icons.h"
#include "ui/tool_settings.h"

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

// The code pages the Code Page menu offers, as the system's converter names them.
struct CodePageChoice {
  const char* label;
  const char* name;
};
constexpr CodePageChoice kCodePages[] = {
    {"Western (windows-1252)", "windows-1252"},
    {"Central European (windows-1250)", "windows-1250"},
    {"Cyrillic (windows-1251)", "windows-1251"},
    {"Greek (windows-1253)", "windows-1253"},
    {"Turkish (windows-1254)", "windows-1254"},
    {"Baltic (windows-1257)", "windows-1257"},
    {"Japanese (cp932)", "cp932"},
    {"Simplified Chinese (gbk)", "gbk"},
    {"Traditional Chinese (big5)", "big5"},
    {"Korean (cp949)", "cp949"},
    {"UTF-8 (utf-8)", "utf-8"},
};
constexpr char kDefaultCodePage[] = "windows-1252";
const QString kCodePageKey = QStringLiteral("site/codePage");

QString plural(qsizetype n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// The status text at the end of a site run.
QString siteSummary(const site::SiteResult& result) {
  QString text = QStringLiteral("Site: ") + plural(result.documented, "member", "members") +
                 QStringLiteral(" documented");
  const int errors = result.members - result.documented;
  if (errors > 0) text += QStringLiteral(", %1 with errors").arg(errors);
  if (!result.warnings.empty())
    text += QStringLiteral(", ") + plural(qsizetype(result.warnings.size()), "warning", "warnings");
  return text;
}

// What the run noted, for the details of the closing question: problems, then warnings.
QString siteDetails(const site::SiteResult& result) {
  QStringList lines;
  for (const Problem& problem : result.problems)
    lines << QStringLiteral("Error: ") + QString::fromStdU16String(problemText(problem));
  for (const Problem& warning : result.warnings)
    lines << QStringLiteral("Warning: ") + QString::fromStdU16String(problemText(warning));
  return lines.join(u'\n');
}

// The widgets are brought up to date at most this often during a run: some 25 frames a
// second, as often as anyone can follow a list of files going by.
constexpr qint64 kFrameMilliseconds = 40;

const QString kRecentKey = QStringLiteral("recent/projects");
const QString kGeometryKey = QStringLiteral("window/geometry");
constexpr int kRecentCount = 8;

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "unknown"
#endif

// "c:\", "D:/", "e:": the root of a drive.
bool isDriveRoot(const std::u16string& text) {
  const char16_t first = text.empty() ? u' ' : text[0];
  const bool letter = text.size() >= 2 && text[1] == u':' &&
                      ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z'));
  const bool separator = text.size() == 3 && (text[2] == u'\\' || text[2] == u'/');
  return letter && (text.size() == 2 || separator);
}

bool isSiteInput(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix.compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QStringLiteral("vbg"), Qt::CaseInsensitive) == 0;
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form1"));
  for (int i = 0; i < 4; ++i) imageList1_[i] = icons::toolbarIcon(i + 1);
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
  showStoredState();
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenus() {
  mnuFile_ = menuBar()->addMenu(QStringLiteral("File"));
  mnuFile_->setObjectName(QStringLiteral("mnuFile"));
  mnuNew_ = mnuFile_->addAction(QStringLiteral("New"), this, &MainWindow::newCommand);
  mnuNew_->setObjectName(QStringLiteral("mnuNew"));
  mnuNew_->setShortcut(QKeySequence::New);
  mnuOpen_ = mnuFile_->addAction(QStringLiteral("Open"), this, &MainWindow::openCommand);
  mnuOpen_->setObjectName(QStringLiteral("mnuOpen"));
  mnuOpen_->setShortcut(QKeySequence::Open);
  mnuOpenFolder_ = mnuFile_->addAction(QStringLiteral("Open Folder…"), this, &MainWindow::openFolderCommand);
  mnuOpenFolder_->setObjectName(QStringLiteral("mnuOpenFolder"));
  mnuRecent_ = mnuFile_->addMenu(QStringLiteral("Recent Projects"));
  mnuRecent_->setObjectName(QStringLiteral("mnuRecent"));
  fillRecentMenu();
  mnuFile_->addSeparator()->setObjectName(QStringLiteral("mnuzz1"));
  mnuExit_ = mnuFile_->addAction(QStringLiteral("Exit"), this, &MainWindow::exitCommand);
  mnuExit_->setObjectName(QStringLiteral("mnuExit"));
  mnuExit_->setShortcut(QKeySequence::Quit);
  mnuExit_->setMenuRole(QAction::QuitRole);

  mnuDoc_ = menuBar()->addMenu(QStringLiteral("Document"));
  mnuDoc_->setObjectName(QStringLiteral("mnuDoc"));
  mnudo_ = mnuDoc_->addAction(QStringLiteral("Do it now"), this, &MainWindow::documentCommand);
  mnudo_->setObjectName(QStringLiteral("mnudo"));
  mnuSite_ = mnuDoc_->addAction(QStringLiteral("Make Site…"), this, &MainWindow::siteCommand);
  mnuSite_->setObjectName(QStringLiteral("mnuSite"));
  mnuBrowse_ = mnuDoc_->addAction(QStringLiteral("Open in Browser"), this, &MainWindow::browseCommand);
  mnuBrowse_->setObjectName(QStringLiteral("mnuBrowse"));
  mnuDoc_->addSeparator()->setObjectName(QStringLiteral("mnuzz2"));
  createCodePageMenu();

  mnuHelp_ = menuBar()->addMenu(QStringLiteral("Help"));
  mnuHelp_->setObjectName(QStringLiteral("mnuHelp"));
  mnuAbout_ = mnuHelp_->addAction(QStringLiteral("About Source Quillmark"), this,
                                  &MainWindow::aboutCommand);
  mnuAbout_->setObjectName(QStringLiteral("mnuAbout"));
  mnuAbout_->setMenuRole(QAction::AboutRole);
}

void MainWindow::createCodePageMenu() {
  mnuCodePage_ = mnuDoc_->addMenu(QStringLiteral("Code Page"));
  mnuCodePage_->setObjectName(QStringLiteral("mnuCodePage"));
  codePages_ = new QActionGroup(this);
  codePages_->setExclusive(true);
  for (const CodePageChoice& choice : kCodePages) {
    QAction* item = mnuCodePage_->addAction(QString::fromLatin1(choice.label));
    item->setCheckable(true);
    item->setData(QString::fromLatin1(choice.name));
    codePages_->addAction(item);
  }
  connect(codePages_, &QActionGroup::triggered, this,
          [this](QAction* item) { chooseCodePage(item->data().toString().toStdString()); });

  // The choice of an earlier session, unless it is none that the menu offers.
  const ToolSettings settings;
  const QString stored = settings.value(kCodePageKey).toString();
  codePage_ = kDefaultCodePage;
  for (const CodePageChoice& choice : kCodePages)
    if (stored.compare(QString::fromLatin1(choice.name), Qt::CaseInsensitive) == 0)
      codePage_ = choice.name;
  for (QAction* item : codePages_->actions())
    item->setChecked(item->data().toString().toStdString() == codePage_);
}

void MainWindow::chooseCodePage(const std::string& name) {
  if (name == codePage_) return;
  codePage_ = name;
  ToolSettings settings;
  settings.setValue(kCodePageKey, QString::fromStdString(name));
  settings.sync();
  if (settings.status() != QSettings::NoError)
    setStatusText(u"The code page is used now but could not be kept for the next session");
  showStoredState();
}

void MainWindow::createToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar"));
  toolbar_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  // The toolbar carries the progress bar; it is not one that the user may hide.
  toolbar_->toggleViewAction()->setVisible(false);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);

  static const char* const texts[] = {"New", "Open", "Document", "Make Site"};
  for (int i = 0; i < 4; ++i) {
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
  progressBar_ = new QProgressBar(picture_);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setFixedHeight(kProgressHeight);
  progressBar_->setTextVisible(false);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  layout->addWidget(progressBar_, 1, Qt::AlignVCenter);
  toolbar_->addWidget(picture_);
}

void MainWindow::createList() {
  rows_ = new FileListModel(imageList2_, this);
  list_ = new QTreeView(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setModel(rows_);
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

void MainWindow::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  statusTitle_ = new QLabel(QStringLiteral("Status:"), bar);
  statusTitle_->setObjectName(QStringLiteral("StatusPanel1"));
  statusPanel_ = new QLabel(QStringLiteral("Idle"), bar);
  statusPanel_->setObjectName(QStringLiteral("StatusPanel2"));
  statusPanel_->setMinimumWidth(0);
  statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summaryPanel_ = new QLabel(bar);
  summaryPanel_->setObjectName(QStringLiteral("StatusPanel3"));
  summaryPanel_->setVisible(false);
  bar->addWidget(statusTitle_);
  bar->addWidget(statusPanel_, 1);
  bar->addPermanentWidget(summaryPanel_);
}

void MainWindow::placeOnScreen() {
  // Where the user left the window last time, if it fits a screen of this session.
  const ToolSettings settings;
  if (restoreGeometry(settings.value(kGeometryKey).toByteArray())) return;
  // The design gives the client area below the menu bar: toolbar, list and status bar.
  const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
  resize(kClientWidth, kClientHeight + menuHeight);
  if (const QScreen* where = screen()) {
    const QRect free = where->availableGeometry();
    move(free.center() - QPoint(width() / 2, height() / 2));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  ToolSettings settings;
  settings.setValue(kGeometryKey, saveGeometry());
  QMainWindow::closeEvent(event);
}

void MainWindow::load() { resetProject(*this, session_.project); }

// View operations: they store; showStoredState shows.

void MainWindow::clearFiles() {
  rows_->clear();
  currentRow_ = -1;
}

void MainWindow::addFile(const std::u16string& text) { rows_->append(QString::fromStdU16String(text)); }

int MainWindow::fileCount() const { return rows_->size(); }

std::u16string MainWindow::fileText(int row) const {
  if (row < 1 || row > rows_->size()) return {};
  return rows_->path(row - 1).toStdU16String();
}

void MainWindow::setFileStatus(int row, FileStatus status) {
  if (row < 1 || row > rows_->size() || !isStatus(status)) return;
  rows_->setStatus(row - 1, status);
  if (running_) currentRow_ = row - 1;
}

void MainWindow::setFileProblem(int row, const std::u16string& description) {
  if (row < 1 || row > rows_->size()) return;
  rows_->setProblem(row - 1, QString::fromStdU16String(description));
}

FileStatus MainWindow::fileStatus(int row) const {
  if (row < 1 || row > rows_->size()) return FileStatus::Listed;
  return rows_->status(row - 1);
}

void MainWindow::setProgressMin(double value) { progressMin_ = value; }

void MainWindow::setProgressMax(double value) { progressMax_ = value; }

double MainWindow::progressMin() const { return progressMin_; }

void MainWindow::setProgressValue(double value) { progressValue_ = value; }

void MainWindow::showProgress() {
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
  if (progressBar_->minimum() != barLow || progressBar_->maximum() != barHigh)
    progressBar_->setRange(barLow, barHigh);
  progressBar_->setValue(barValue);
}

void MainWindow::setStatusText(const std::u16string& text) { statusText_ = text; }

std::u16string MainWindow::caption() const { return caption_; }

void MainWindow::setCaption(const std::u16string& text) {
  caption_ = text;
  setWindowTitle(displayedTitle(caption_));
}

void MainWindow::setBusy(bool busy) {
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

void MainWindow::showMessage(const std::u16string& text) {
  // The message shows over what the logic has done so far.
  showStoredState();
  dialogs_.message(this, QString::fromStdU16String(text), window::MessageKind::Error);
}

void MainWindow::yieldToEvents() {
  if (frameClock_.isValid() && frameClock_.elapsed() < kFrameMilliseconds) return;
  showStoredState();
  QCoreApplication::processEvents();
}

void MainWindow::showStoredState() {
  rows_->push();
  if (running_ && currentRow_ >= 0 && currentRow_ < rows_->rowCount())
    list_->scrollTo(rows_->index(currentRow_), QAbstractItemView::EnsureVisible);
  showProgress();
  const QString status = QString::fromStdU16String(statusText_);
  if (statusPanel_->text() != status) statusPanel_->setText(status);
  updateCommands();
  frameClock_.restart();
}

// Commands.

void MainWindow::newCommand() {
  resetProject(*this, session_.project);
  setCaption(kAppTitle);
  opened_.clear();
  siteInput_.clear();
  siteRows_ = false;
  classicRows_.clear();
  clearRunSummary();
  showStoredState();
}

void MainWindow::openCommand() {
  const QString chosen = dialogs_.openProjectFile(this);
  if (chosen.isEmpty()) return;  // cancelled: nothing changes, nothing is shown
  openProjectFile(chosen);
}

void MainWindow::openFolderCommand() {
  const QString chosen = dialogs_.openFolder(this);
  if (chosen.isEmpty()) return;  // cancelled: nothing changes
  openFolder(chosen);
}

void MainWindow::openFolder(const QString& path) {
  resetProject(*this, session_.project);
  opened_ = QFileInfo(path).absoluteFilePath();
  siteInput_.clear();
  // The rows are the site's: Do it now has no project to document.
  siteRows_ = true;
  classicRows_.clear();
  clearRunSummary();
  setCaption(kAppTitle);
  setBusy(true);
  try {
    site::SiteOptions options;
    options.input = QDir::toNativeSeparators(opened_).toStdU16String();
    options.encoding = codePage_;
    options.root = givenRoot_.toStdU16String();
    const int projects = site::listFolderRows(*this, options);
    siteInput_ = opened_;
    setCaption(std::u16string(kAppTitle) + u" - " + QFileInfo(opened_).fileName().toStdU16String());
    setStatusText((plural(projects, "project", "projects") + QStringLiteral(" in the folder")).toStdU16String());
  } catch (const std::exception& e) {
    showMessage(describe(e));
  }
  setBusy(false);
  showStoredState();
}

void MainWindow::openProjectFile(const QString& path) {
  try {
    const std::u16string fullPath = path.toStdU16String();
    const std::u16string extension = splitPath(fullPath, PathPart::Extension);
    setBusy(true);
    ProjectState& state = session_.project;
    state.projectType = toLower(extension);
    opened_ = QFileInfo(path).absoluteFilePath();
    // The project's files are read only inside its checkout, as on the command line.
    session_.readRoot = ReadRoot::forInput(opened_.toStdU16String(), givenRoot_.toStdU16String());
    const bool site = state.projectType == u".vbp" || state.projectType == u".vbg";
    siteInput_ = site ? opened_ : QString();
    if (site) rememberProject(QDir::toNativeSeparators(opened_));
    if (state.projectType == u".vbp") {
      // The reader lists the project's rows anew, whether it reads the file or not.
      siteRows_ = false;
      classicRows_.clear();
      clearRunSummary();
      const std::u16string before = caption_;
      readProject(*this, fullPath, session_.project);
      // The reader adds every name it meets to the caption; the window names the project
      // read last only.
      if (caption_ != before)
        setCaption(std::u16string(kAppTitle) + u" - " + state.projectName);
    }
  } catch (const std::exception& e) {
    showMessage(describe(e));
  }
  setBusy(false);
  showStoredState();
}

void MainWindow::openFromCommandLine(const QString& path) {
  if (QFileInfo(path).isDir()) {
    openFolder(path);
    return;
  }
  if (isSiteInput(path)) {
    openProjectFile(path);
    return;
  }
  showMessage(u"Only Visual Basic projects (.vbp) and project groups (.vbg) can be opened: " +
              QDir::toNativeSeparators(path).toStdU16String());
}

void MainWindow::exitCommand() { close(); }

// The commands are off until the run is over, whichever way it ends; the window then
// shows how it ended.
class MainWindow::RunningCommand {
 public:
  explicit RunningCommand(MainWindow& window) : window_(window) {
    window_.running_ = true;
    window_.currentRow_ = -1;
    window_.updateCommands();
    // The run's first yield shows its first row.
    window_.frameClock_.invalidate();
  }
  ~RunningCommand() {
    // The last frame of the run keeps its last row in sight too.
    window_.showStoredState();
    window_.running_ = false;
    window_.updateCommands();
  }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

 private:
  MainWindow& window_;
};

void MainWindow::documentCommand() {
  if (running_) return;
  putBackClassicRows();
  bool ran = false;
  {
    const RunningCommand commandsOff(*this);
    const FolderChooser chooseFolder = [this](WindowHandle owner, const std::u16string& title,
                                              const FolderLocation& initial,
                                              const FolderLocation& root) {
      // The owner is this window, handed back: the one window the commands start from.
      return dialogs_.chooseFolder(dynamic_cast<QWidget*>(owner), title,
                                   FolderLocation::folder(startFolder(initial)), root);
    };
    try {
      ran = qm::documentCommand(*this, session_, chooseFolder, this);
    } catch (const std::exception& e) {
      showMessage(describe(e));
    }
    if (ran)
      for (int row = 0; row < rows_->size(); ++row)
        if (rows_->status(row) == FileStatus::Error && rows_->problem(row).isEmpty())
          rows_->setProblem(row, QString::fromStdU16String(
              rowFileProblem(rows_->path(row).toStdU16String())));
  }
  if (!ran) return;
  showRunSummary();
  const QString index = QDir::toNativeSeparators(
      QString::fromStdU16String(pathText(nativePath(session_.project.outputFolder + u"index.html"))));
  if (QFileInfo(index).isFile()) lastIndex_ = index;
  showStoredState();
}

void MainWindow::putBackClassicRows() {
  if (!siteRows_) return;
  siteRows_ = false;
  clearFiles();
  for (const std::u16string& row : classicRows_) addFile(row);
  classicRows_.clear();
  clearRunSummary();
}

int MainWindow::classicRowCount() const {
  return siteRows_ ? static_cast<int>(classicRows_.size()) : fileCount();
}

std::u16string MainWindow::startFolder(const FolderLocation& initial) const {
#ifndef _WIN32
  // Without drive letters the root of a drive is the file system's root, no place to
  // write documentation: the open project's folder is where the user means to.
  if (initial.kind == FolderLocation::Kind::Path && isDriveRoot(initial.path) &&
      !opened_.isEmpty())
    return QDir::toNativeSeparators(QFileInfo(opened_).absolutePath()).toStdU16String();
#endif
  return initial.kind == FolderLocation::Kind::Path ? initial.path : std::u16string();
}

void MainWindow::siteCommand() {
  if (running_) return;
  if (siteInput_.isEmpty()) {
    setStatusText(u"Open a project or a project group first");
    showStoredState();
    return;
  }
  site::SiteResult result;
  {
    const RunningCommand commandsOff(*this);
    const std::u16string chosen = dialogs_.chooseFolder(
        this, u"Choose the Folder for the Site",
        FolderLocation::folder(startFolder(FolderLocation::folder(u"c:\\"))),
        FolderLocation::missing());
    if (chosen.empty()) return;

    if (!siteRows_) {
      classicRows_.clear();
      for (int row = 1; row <= fileCount(); ++row) classicRows_.push_back(fileText(row));
    }
    // From here on the rows may be the site's, whichever way the run ends.
    siteRows_ = true;
    site::SiteOptions options;
    options.input = QDir::toNativeSeparators(siteInput_).toStdU16String();
    options.outputFolder =
        QDir::toNativeSeparators(QFileInfo(QString::fromStdU16String(chosen)).absoluteFilePath())
            .toStdU16String();
    options.encoding = codePage_;
    options.root = givenRoot_.toStdU16String();

    // Why the run could not start, or stopped.
    std::optional<std::u16string> failure;
    setBusy(true);
    try {
      result = site::writeSite(*this, options);
    } catch (const std::exception& e) {
      failure = describe(e);
    }
    setBusy(false);
    if (failure) {
      setProgressValue(progressMin());
      showMessage(*failure);
      return;
    }
    setStatusText(siteSummary(result).toStdU16String());
    // Each Error row says why: the problem whose path is the row's text, the first one
    // when there are several.
    std::unordered_map<std::u16string, const Problem*> problemOf;
    for (const Problem& problem : result.problems) problemOf.try_emplace(problem.path, &problem);
    for (int row = 0; row < rows_->size(); ++row) {
      if (rows_->status(row) != FileStatus::Error) continue;
      const auto found = problemOf.find(rows_->path(row).toStdU16String());
      if (found != problemOf.end())
        rows_->setProblem(row, QString::fromStdU16String(problemReason(*found->second)));
    }
  }
  showRunSummary();
  lastIndex_ = QDir::toNativeSeparators(QString::fromStdU16String(result.indexPath));
  showStoredState();

  // Asked once the run is over, so that the window shows how it ended meanwhile.
  if (dialogs_.question(this, QStringLiteral("The site is written. Open it in the browser?"),
                        siteDetails(result)))
    openIndexInBrowser();
}

void MainWindow::browseCommand() {
  if (running_ || lastIndex_.isEmpty()) return;
  if (!QFileInfo(lastIndex_).isFile()) {
    showMessage(u"The pages are no longer there: " + lastIndex_.toStdU16String());
    return;
  }
  openIndexInBrowser();
}

bool MainWindow::openIndexInBrowser() {
  if (dialogs_.openInBrowser(lastIndex_)) return true;
  showMessage(u"No browser could be started for " + lastIndex_.toStdU16String());
  return false;
}

void MainWindow::aboutCommand() {
  dialogs_.message(this, QStringLiteral("Source Quillmark %1\n\nTurns Visual Basic 6 projects "
                                        "into HTML documentation: the classic pages with Do it "
                                        "now, a searchable site with Make Site.")
                             .arg(QStringLiteral(QUILLMARK_VERSION)),
                   window::MessageKind::Information);
}

void MainWindow::showRunSummary() {
  int documented = 0, errors = 0;
  for (int row = 0; row < rows_->size(); ++row) {
    documented += rows_->status(row) == FileStatus::Ok;
    errors += rows_->status(row) == FileStatus::Error;
  }
  summaryPanel_->setText(plural(documented, "file", "files") +
                         QStringLiteral(" documented, %1 with errors").arg(errors));
  summaryPanel_->setVisible(true);
}

void MainWindow::clearRunSummary() {
  summaryPanel_->clear();
  summaryPanel_->setVisible(false);
}

void MainWindow::toolbarButtonClick(int index) {
  switch (index) {
    case 1: newCommand(); break;
    case 2: openCommand(); break;
    case 3: documentCommand(); break;
    case 4: siteCommand(); break;
    default: break;
  }
}

void MainWindow::updateCommands() {
  const bool idle = !running_;
  for (QAction* action : {mnuFile_->menuAction(), mnuDoc_->menuAction(), mnuHelp_->menuAction(),
                          mnuNew_, mnuOpen_, mnuOpenFolder_, mnuExit_, mnuAbout_, mnuCodePage_->menuAction()})
    action->setEnabled(idle);
  // A group lists no rows until Make Site lists its members; a project of classes alone
  // neither: Make Site is there for whatever Open took that it can document.
  const bool rows = classicRowCount() > 0;
  const bool site = !siteInput_.isEmpty();
  mnudo_->setEnabled(idle && rows);
  mnuSite_->setEnabled(idle && site);
  mnuBrowse_->setEnabled(idle && !lastIndex_.isEmpty());
  mnuRecent_->menuAction()->setEnabled(idle && !mnuRecent_->isEmpty());
  buttons_[0]->setEnabled(idle);
  buttons_[1]->setEnabled(idle);
  buttons_[2]->setEnabled(idle && rows);
  buttons_[3]->setEnabled(idle && site);
}

// File > Recent Projects.

QStringList MainWindow::recentProjects() const {
  return ToolSettings().value(kRecentKey).toStringList();
}

void MainWindow::rememberProject(const QString& path) {
  QStringList recent = recentProjects();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentCount) recent.removeLast();
  ToolSettings().setValue(kRecentKey, recent);
  fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
  mnuRecent_->clear();
  const QStringList recent = recentProjects();
  for (int i = 0; i < recent.size(); ++i) {
    QString shown = recent[i];
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* item = mnuRecent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    item->setData(recent[i]);
    connect(item, &QAction::triggered, this, [this, path = recent[i]] { openRecent(path); });
  }
  if (summaryPanel_) updateCommands();
}

void MainWindow::openRecent(const QString& path) {
  if (running_) return;
  if (QFileInfo(path).isFile()) {
    openProjectFile(path);
    return;
  }
  QStringList recent = recentProjects();
  recent.removeAll(path);
  ToolSettings().setValue(kRecentKey, recent);
  // Later, so that the menu whose item is being triggered is not emptied under it.
  QTimer::singleShot(0, this, &MainWindow::fillRecentMenu);
  showMessage(u"The project is no longer there and is taken off the recent projects: " +
              path.toStdU16String());
}

// A project file dropped onto the window opens as if chosen in the Open dialog.

QString MainWindow::droppedProject(const QMimeData* data) const {
  if (running_ || !data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (file.isFile() && isSiteInput(file.fileName())) return file.absoluteFilePath();
  }
  return {};
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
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
