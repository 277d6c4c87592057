#include "ui/main_window.h"

#include <QAction>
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
#include "site/site_run.h"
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

// The user's settings of the tool: an INI file on every system, so that one settings path
// (QSettings::setPath) places it anywhere, for tests too.
class ToolSettings final : public QSettings {
 public:
  ToolSettings()
      : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Source Quillmark"),
                  QStringLiteral("source-quillmark")) {}
};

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
  for (const std::u16string& line : result.problems)
    lines << QStringLiteral("Error: ") + QString::fromStdU16String(line);
  for (const std::u16string& line : result.warnings)
    lines << QStringLiteral("Warning: ") + QString::fromStdU16String(line);
  return lines.join(u'\n');
}

}  // namespace

Form1::Form1(Dialogs& dialogs, QWidget* parent) : QMainWindow(parent), dialogs_(dialogs) {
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
  mnuSite_ = mnuDoc_->addAction(QStringLiteral("Make Site…"), this, &Form1::siteCommand);
  mnuSite_->setObjectName(QStringLiteral("mnuSite"));
  mnuDoc_->addSeparator()->setObjectName(QStringLiteral("mnuzz2"));
  createCodePageMenu();
}

void Form1::createCodePageMenu() {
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

void Form1::chooseCodePage(const std::string& name) {
  if (name == codePage_) return;
  codePage_ = name;
  ToolSettings settings;
  settings.setValue(kCodePageKey, QString::fromStdString(name));
  settings.sync();
  if (settings.status() != QSettings::NoError)
    setStatusText(u"The code page is used now but could not be kept for the next session");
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

void Form1::newCommand() {
  resetProject(*this);
  siteInput_.clear();
  siteRows_ = false;
  classicRows_.clear();
}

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
    const bool site = state.projectType == u".vbp" || state.projectType == u".vbg";
    siteInput_ = site ? QFileInfo(path).absoluteFilePath() : QString();
    if (state.projectType == u".vbp") {
      // The reader lists the project's rows anew, whether it reads the file or not.
      siteRows_ = false;
      classicRows_.clear();
      readProject(*this, fullPath);
    }
  } catch (const Error& e) {
    showMessage(e.description());
  } catch (const std::exception& e) {
    showMessage(fromUtf8(e.what()));
  }
  setBusy(false);
}

void Form1::exitCommand() { close(); }

// The commands are off until the run is over, whichever way it ends.
class Form1::RunningCommand {
 public:
  explicit RunningCommand(Form1& window) : window_(window) {
    window_.running_ = true;
    window_.setCommandsEnabled(false);
    window_.statusPanel_->holdNewTexts(true);
  }
  ~RunningCommand() {
    window_.statusPanel_->holdNewTexts(false);
    window_.setCommandsEnabled(true);
    window_.running_ = false;
  }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

 private:
  Form1& window_;
};

void Form1::documentCommand() {
  if (running_) return;
  putBackClassicRows();
  const RunningCommand commandsOff(*this);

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

void Form1::putBackClassicRows() {
  if (!siteRows_) return;
  siteRows_ = false;
  clearFiles();
  for (const std::u16string& row : classicRows_) addFile(row);
  classicRows_.clear();
}

void Form1::siteCommand() {
  if (running_) return;
  if (siteInput_.isEmpty()) {
    setStatusText(u"Open a project or a project group first");
    return;
  }
  site::SiteResult result;
  {
    const RunningCommand commandsOff(*this);
    const std::u16string chosen =
        dialogs_.chooseFolder(this, u"Choose the Folder for the Site",
                              FolderLocation::folder(u"c:\\"), FolderLocation::missing());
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

    std::u16string description;
    setBusy(true);
    try {
      result = site::writeSite(*this, options);
    } catch (const Error& e) {
      description = e.description();
    } catch (const std::exception& e) {
      description = fromUtf8(e.what());
    }
    setBusy(false);
    if (!description.empty()) {
      setProgressValue(progressMin());
      showMessage(description);
      return;
    }
    setStatusText(siteSummary(result).toStdU16String());
  }

  // Asked once the run is over, so that the window shows how it ended meanwhile.
  const QString index = QDir::toNativeSeparators(QString::fromStdU16String(result.indexPath));
  if (!dialogs_.question(this, QStringLiteral("The site is written. Open it in the browser?"),
                         siteDetails(result)))
    return;
  if (!dialogs_.openInBrowser(index))
    showMessage(u"No browser could be started for " + index.toStdU16String());
}

void Form1::toolbarButtonClick(int index) {
  switch (index) {
    case 1: newCommand(); break;
    case 2: openCommand(); break;
    case 3: documentCommand(); break;
    case 4: siteCommand(); break;
    default: break;
  }
}

void Form1::setCommandsEnabled(bool enabled) {
  for (QAction* action : {mnuFile_->menuAction(), mnuDoc_->menuAction(), mnuNew_, mnuOpen_,
                          mnuExit_, mnudo_, mnuSite_, mnuCodePage_->menuAction()})
    action->setEnabled(enabled);
  for (QAction* button : buttons_) button->setEnabled(enabled);
}

// A project file dropped onto the window opens as if chosen in the Open dialog.

QString Form1::droppedProject(const QMimeData* data) const {
  if (running_ || !data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    const QString suffix = file.suffix();
    if (file.isFile() && (suffix.compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0 ||
                          suffix.compare(QStringLiteral("vbg"), Qt::CaseInsensitive) == 0))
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
