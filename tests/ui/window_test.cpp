// The main window at start, its images, the view operations on its widgets and its layout.
#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "scripted_dialogs.h"
#include "ui/file_list.h"
#include "ui/icons.h"

#include <chrono>
#include <functional>
#include <utility>
#include <thread>

using namespace qm;
using qm::test::toQ;

namespace {

// A separator has no text of its own to compare, so it becomes "-". One comparison of the list
// then checks captions, order and the places of the separators together. The captions keep their
// "&" marks, so the keyboard letters are checked as well.
QStringList texts(const QList<QAction*>& actions) {
  QStringList out;
  for (const QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

// Pixels that an image covers (alpha above half), so that shapes compare without colour.
QImage coverage(const QImage& picture) {
  // One known format with an alpha channel, whatever the picture came in. A picture without alpha
  // becomes opaque and so counts as covered all over.
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the loop sets each one, the uncovered ones too. In a
  // Mono image setPixel takes an index, here 0 or 1: alpha 127 gives 0, alpha 128 gives 1.
  QImage mask(image.size(), QImage::Format_Mono);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) mask.setPixel(x, y, qAlpha(image.pixel(x, y)) > 127);
  return mask;
}

// Icons are rendered at one common size first, because differingPixels walks two masks side by
// side.
QImage coverage(const QIcon& icon) { return coverage(icon.pixmap(QSize(16, 16)).toImage()); }

// The indexes of a mask are 0 or 1, so their sum is the count: a fully covered 16 x 16 icon gives
// 256.
int coveredPixels(const QImage& mask) {
  int n = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) n += mask.pixelIndex(x, y);
  return n;
}

// Waits out the rest of the window's frame, without answering events meanwhile.
void waitAFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(45)); }

// The width of the list's columns shown.
int shownWidth(const QTreeView* list) {
  // Hidden columns are left out, so the sum can be held against the width of the viewport: equal
  // means neither a gap at the right nor columns running out of sight.
  int width = 0;
  for (int c = 0; c < list->header()->count(); ++c)
    if (!list->isColumnHidden(c)) width += list->header()->sectionSize(c);
  return width;
}

// Both images must be masks from coverage, as pixelIndex reads indexed pixels. The loops take
// their bounds from the first image, so the second has to be at least as large; callers compare
// masks of equal size.
int differingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixelIndex(x, y) != b.pixelIndex(x, y);
  return n;
}

}  // namespace

// Qt Test runs the private slots one by one in the order declared here. Each slot that needs a
// window builds a new one, so no slot relies on what another left behind. Changes made through
// logic() are mostly stored first and reach the widgets with showStoredState(), which is why so
// many checks follow that call.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startState();
  void menusAndToolbar();
  void sizeAndPlace();
  void rowImagesDifferInShape();
  void rowsAreNumberedFromOne();
  // Tied to the next slot by its name alone: Qt Test calls it first for the table, then runs
  // progressKeepsTheLogicalRange once per row. Renaming one means renaming both.
  void progressKeepsTheLogicalRange_data();
  void progressKeepsTheLogicalRange();
  void captionShowsAsGiven();
  void busyPointer();
  void messagesAndYield();
  void iconsStaySharpAtTwiceThePixels();
  void storedChangesReachTheScreen();
  void listFillsTheRoomBetweenToolbarAndStatusBar();
};

void WindowTest::startState() {
  // This slot builds the window by hand instead of through the fixture. The settings folder is set
  // before the window is constructed, and as locals are destroyed in reverse order, the window
  // goes first, then the dialogs it was given, then the folder.
  QTemporaryDir settings;
  test::settingsIn(settings.path());
  test::ScriptedDialogs dialogs;
  MainWindow form(dialogs);

  QCOMPARE(form.objectName(), QStringLiteral("Form1"));
  QCOMPARE(form.windowTitle(), QStringLiteral("Source Quillmark"));
  QCOMPARE(form.caption(), u"Source Quillmark");
  QVERIFY(!form.windowIcon().isNull());

  // A window starts with a session of its own: an empty record, as Load resets it.
  const ProjectState& state = form.session().project;
  QVERIFY(state.projectName.empty());
  QVERIFY(state.majorVersion.empty());
  QCOMPARE(state.minorVersion, u".0");
  QVERIFY(state.projectType.empty());
  QVERIFY(state.outputFolder.empty());

  // findChild gives null when no child has this type and name. QVERIFY leaves the slot on failure,
  // so the lines below never follow a null pointer.
  auto* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
  QVERIFY(list);
  QCOMPARE(list->model()->columnCount(), 4);
  QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
  QCOMPARE(list->model()->rowCount(), 0);
  QCOMPARE(form.fileCount(), 0);

  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  QVERIFY(bar);
  QCOMPARE(bar->parent()->objectName(), QStringLiteral("Picture1"));
  QCOMPARE(bar->minimum(), 0);
  QCOMPARE(bar->maximum(), 100);
  QCOMPARE(bar->value(), 0);
  QCOMPARE(form.progressMin(), 0.0);

  auto* status = form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  QVERIFY(status);
  QCOMPARE(form.statusBar(), status);
  // Direct children only, so that labels nested deeper in the bar cannot shift the indexes used
  // below. The size is checked before any panel is read by its index.
  const auto panels = status->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  QCOMPARE(panels.size(), 3);
  QCOMPARE(panels[0]->objectName(), QStringLiteral("StatusPanel1"));
  QCOMPARE(panels[0]->text(), QStringLiteral("Status:"));
  QCOMPARE(panels[1]->objectName(), QStringLiteral("StatusPanel2"));
  QCOMPARE(panels[1]->text(), QStringLiteral("Idle"));
  // The run's summary shows once there was a run.
  QCOMPARE(panels[2]->objectName(), QStringLiteral("StatusPanel3"));
  QVERIFY(panels[2]->text().isEmpty());
  // isHidden rather than !isVisible: this window was never shown, so no child of it is visible
  // yet, and isVisible would prove nothing about this panel.
  QVERIFY(panels[2]->isHidden());
  QVERIFY(dialogs.messages.isEmpty());
}

void WindowTest::menusAndToolbar() {
  test::WindowFixture w;
  MainWindow& form = *w.form;

  const QList<QAction*> menus = form.menuBar()->actions();
  QCOMPARE(texts(menus), (QStringList{"&File", "&Document", "&Help"}));
  QCOMPARE(menus[0]->menu()->objectName(), QStringLiteral("mnuFile"));
  QCOMPARE(menus[1]->menu()->objectName(), QStringLiteral("mnuDoc"));

  const QList<QAction*> file = menus[0]->menu()->actions();
  QCOMPARE(texts(file), (QStringList{"&New", "&Open…", "Open &Folder…", "&Recent Projects", "-", "E&xit"}));
  QStringList names;
  for (const QAction* a : file) names << a->objectName();
  // The empty name belongs to the entry that opens the recent projects: the name sits on its
  // submenu, not on the action. The separator does have a name.
  QCOMPARE(names, (QStringList{"mnuNew", "mnuOpen", "mnuOpenFolder", "", "mnuzz1", "mnuExit"}));
  QCOMPARE(file[3]->menu()->objectName(), QStringLiteral("mnuRecent"));
  const QList<QAction*> doc = menus[1]->menu()->actions();
  QCOMPARE(texts(doc),
           (QStringList{"&Do it now…", "Make &Site…", "S&top", "Open in &Browser", "-", "&Code Page"}));
  QCOMPARE(doc[0]->objectName(), QStringLiteral("mnudo"));
  QCOMPARE(doc[1]->objectName(), QStringLiteral("mnuSite"));
  QCOMPARE(doc[2]->objectName(), QStringLiteral("mnuStop"));
  QCOMPARE(doc[3]->objectName(), QStringLiteral("mnuBrowse"));
  QCOMPARE(doc[5]->menu()->objectName(), QStringLiteral("mnuCodePage"));
  const QList<QAction*> help = menus[2]->menu()->actions();
  QCOMPARE(texts(help), QStringList{"&About Source Quillmark"});
  QCOMPARE(help[0]->objectName(), QStringLiteral("mnuAbout"));

  // At start nothing is open: nothing to document, no pages to browse, no recent projects.
  for (const char* off : {"mnudo", "mnuSite", "mnuStop", "mnuBrowse"})
    QVERIFY2(!test::action(form, off)->isEnabled(), off);
  QVERIFY(!file[3]->isEnabled());

  // The code pages, one checked at a time, Western first and checked at start.
  const QList<QAction*> pages = doc[5]->menu()->actions();
  QCOMPARE(texts(pages),
           (QStringList{"Western (windows-1252)", "Central European (windows-1250)",
                        "Cyrillic (windows-1251)", "Greek (windows-1253)", "Turkish (windows-1254)",
                        "Baltic (windows-1257)", "Japanese (cp932)", "Simplified Chinese (gbk)",
                        "Traditional Chinese (big5)", "Korean (cp949)", "UTF-8 (utf-8)"}));
  for (const QAction* page : pages) {
    QVERIFY(page->isCheckable());
    // Compares both ways: the first page has to be checked and each of the others unchecked.
    QCOMPARE(page->isChecked(), page == pages[0]);
  }
  QCOMPARE(form.codePage(), "windows-1252");
  // trigger() acts as a click on the entry would. The third page must take the check mark, the
  // first must lose it, and codePage() must follow.
  pages[2]->trigger();
  QCOMPARE(form.codePage(), "windows-1251");
  QVERIFY(!pages[0]->isChecked());
  QVERIFY(pages[2]->isChecked());

  auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  QVERIFY(toolbar);
  QCOMPARE(form.toolBarArea(toolbar), Qt::TopToolBarArea);
  // A copy of the toolbar's list of actions. Taking the last two off further down changes this
  // copy and leaves the toolbar as it is.
  QList<QAction*> buttons = toolbar->actions();
  // Four buttons, Stop (shown during a run), then the picture box with the progress bar.
  QCOMPARE(buttons.size(), 6);
  QCOMPARE(toolbar->widgetForAction(buttons[5])->objectName(), QStringLiteral("Picture1"));
  QCOMPARE(buttons[4]->objectName(), QStringLiteral("Toolbar1Stop"));
  // The visibility of an action is its own flag, so this holds although the window was not shown
  // here.
  QVERIFY(!buttons[4]->isVisible());
  buttons.removeLast();
  buttons.removeLast();
  QCOMPARE(texts(buttons), (QStringList{"New", "Open", "Document", "Make Site"}));
  for (int i = 0; i < buttons.size(); ++i) {
    QAction* b = buttons[i];
    // Names count from 1 while the list counts from 0: the button at index 0 is Toolbar1Button1.
    QCOMPARE(b->objectName(), QStringLiteral("Toolbar1Button%1").arg(i + 1));
    // An off button says why in its tool tip.
    QVERIFY(b->toolTip().startsWith(b->text()));
    QVERIFY(!b->icon().isNull());
    QVERIFY(qobject_cast<QToolButton*>(toolbar->widgetForAction(b)));
    QCOMPARE(b->isEnabled(), i < 2);  // Document and Make Site wait for a project
  }
  // Different cache keys mean that New and Open do not share one icon; whether toolbar shapes
  // differ is a matter for rowImagesDifferInShape.
  QVERIFY(buttons[0]->icon().cacheKey() != buttons[1]->icon().cacheKey());
}

void WindowTest::sizeAndPlace() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  // The frame around the window is known once the window system has put it on screen, so the
  // geometry is read after this wait.
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // 7290 x 6735 twips of client area below the menu bar: toolbar, list and status bar.
  QCOMPARE(form.width(), 486);
  QCOMPARE(form.height() - form.menuBar()->height(), 449);
  const QRect screen = form.screen()->availableGeometry();
  // The whole frame is centred, title bar included, in the part of the screen that panels leave
  // free. One pixel of slack allows for halving an odd remainder.
  QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
  QVERIFY2(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 1,
           qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                          .arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                          .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())
                          .arg(screen.width()).arg(screen.height())));
}

void WindowTest::rowImagesDifferInShape() {
  test::WindowFixture w;
  std::array<QIcon, 4> images;
  // The statuses with an image are numbered 1 to 4, the array 0 to 3, hence the shift by one here
  // and in the message below.
  for (int i = 0; i < 4; ++i) images[static_cast<size_t>(i)] = icons::statusIcon(FileStatus(i + 1));
  // Drawn, not merely named: an icon whose picture cannot be read shows nothing.
  for (const QIcon& icon : images) {
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    // At least 100 of the 256 pixels, so that an icon which is present but nearly empty fails too.
    QVERIFY(coveredPixels(coverage(icon)) >= 100);
  }
  // Told apart by outline, not by colour alone: any two cover visibly different pixels.
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b) {
      // The inner loop starts one past the outer, so four images give six pairs, each compared
      // once, and no image is compared with itself.
      const int differ = differingPixels(coverage(images[a]), coverage(images[b]));
      QVERIFY2(differ >= 12, qPrintable(QStringLiteral("%1 and %2 differ in %3 pixels")
                                            .arg(iconKey(FileStatus(a + 1)))
                                            .arg(iconKey(FileStatus(b + 1)))
                                            .arg(differ)));
    }
  // Toolbar images are numbered from 1 like the buttons. Number 5 lies past the last one and has
  // to give a null icon, as checked below.
  for (int button = 1; button <= 4; ++button)
    QVERIFY(coveredPixels(coverage(icons::toolbarIcon(button))) >= 60);
  // Make Site's image is its own, not Document's with another colour.
  QVERIFY(differingPixels(coverage(icons::toolbarIcon(3)), coverage(icons::toolbarIcon(4))) >= 12);
  QVERIFY(icons::toolbarIcon(5).isNull());
  const QImage big = icons::windowIcon().pixmap(QSize(256, 256)).toImage();
  QCOMPARE(big.size(), QSize(256, 256));
  // A quarter of the area, 16384 of 65536 pixels, has to be covered.
  QVERIFY(coveredPixels(coverage(big)) >= 256 * 256 / 4);
}

void WindowTest::iconsStaySharpAtTwiceThePixels() {
  // At a pixel ratio of 2 each icon is drawn anew at 32 x 32, not its 16 x 16 picture
  // blown up: the two differ along every slanted or round edge.
  for (int status = 1; status <= 4; ++status) {
    const QIcon icon = icons::statusIcon(static_cast<FileStatus>(status));
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    // The same picture measured twice: 16 x 16 in layout units, 32 x 32 in real pixels. Only the
    // second shows that there is more detail to draw with.
    QCOMPARE(sharp.deviceIndependentSize().toSize(), QSize(16, 16));
    QCOMPARE(sharp.size(), QSize(32, 32));
    // Scaled without smoothing, each small pixel becomes a block of 2 x 2. That is the look of an
    // icon that was merely enlarged, and it brings both masks to 32 x 32 for the comparison.
    const QImage blownUp = icon.pixmap(QSize(16, 16), 1.0).toImage().scaled(32, 32);
    QVERIFY2(differingPixels(coverage(sharp.toImage()), coverage(blownUp)) > 0,
             qPrintable(iconKey(FileStatus(status))));
  }
}

void WindowTest::rowsAreNumberedFromOne() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  QAbstractItemModel* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"))->model();
  // What the list shows, once the window has shown what was stored: the state's own
  // picture.
  auto shows = [&](int row, FileStatus status) {
    form.showStoredState();
    const QModelIndex at = list->index(row - 1, 0);
    return test::shownIcon(form, row) == test::statusImage(status) &&
           list->data(at, FileListModel::StatusRole).toInt() == static_cast<int>(status) &&
           form.fileStatus(row) == status;
  };

  for (const char16_t* name : {u"/p/A.frm", u"/p/B.bas", u"/p/C.ctl"}) form.logic().addFile(name);
  // The count and the texts are right before showStoredState(); the model's rows are checked after
  // it.
  QCOMPARE(form.fileCount(), 3);
  QCOMPARE(form.fileText(1), u"/p/A.frm");
  QCOMPARE(form.fileText(3), u"/p/C.ctl");
  form.showStoredState();
  QCOMPARE(list->rowCount(), 3);
  QCOMPARE(list->data(list->index(1, 0)).toString(), QStringLiteral("/p/B.bas"));
  QCOMPARE(list->data(list->index(1, 0), Qt::ToolTipRole).toString(), QStringLiteral("/p/B.bas"));
  // With three files the valid rows are 1 to 3. The rows just outside, 0 and 4, give an empty text
  // instead of failing.
  QVERIFY(form.fileText(0).empty());
  QVERIFY(form.fileText(4).empty());
  for (int row = 1; row <= 3; ++row) QVERIFY(shows(row, FileStatus::Listed));

  // Row 2 goes through the statuses and ends at Listed again, while its neighbours are checked
  // after each step, so a change that lands one row off is caught.
  for (const FileStatus status :
       {FileStatus::Writing, FileStatus::Ok, FileStatus::Error, FileStatus::Listed}) {
    form.logic().setFileStatus(2, status);
    QVERIFY(shows(2, status));
    QVERIFY(shows(1, FileStatus::Listed));
    QVERIFY(shows(3, FileStatus::Listed));
  }
  form.logic().setFileStatus(3, FileStatus::Error);
  form.logic().setFileStatus(0, FileStatus::Ok);  // outside the list: nothing happens
  form.logic().setFileStatus(4, FileStatus::Ok);
  // Still Error after the two calls above: row 4 was not taken for the last row, which would have
  // turned it to Ok.
  QVERIFY(shows(3, FileStatus::Error));

  form.logic().clearFiles();
  QCOMPARE(form.fileCount(), 0);
  QCOMPARE(list->rowCount(), 0);  // at once: no row the logic removed stays on screen
  form.logic().addFile(u"/q/Next.frm");
  QCOMPARE(form.fileText(1), u"/q/Next.frm");
  // The new file takes row 1 again and starts as Listed; no status from the cleared rows clings to
  // it.
  QVERIFY(shows(1, FileStatus::Listed));
}

// The first three columns go to the logic, the last three are what the bar must show. A range
// without room, such as 1 to 1 or 1 to 0, shows as 0 to 1 with value 0, because a QProgressBar
// whose minimum and maximum are both 0 turns into a busy indicator. Values outside the range stop
// at its ends: 12 in 1 to 10 shows 10, and 0 in 5 to 10 shows 5.
void WindowTest::progressKeepsTheLogicalRange_data() {
  QTest::addColumn<double>("low");
  QTest::addColumn<double>("high");
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("barLow");
  QTest::addColumn<int>("barHigh");
  QTest::addColumn<int>("barValue");
  QTest::newRow("a run of three rows") << 1.0 << 3.0 << 2.0 << 1 << 3 << 2;
  QTest::newRow("back at the lower end") << 1.0 << 3.0 << 1.0 << 1 << 3 << 1;
  QTest::newRow("one line: empty at the lower end") << 1.0 << 1.0 << 1.0 << 0 << 1 << 0;
  QTest::newRow("an empty file: maximum below minimum") << 1.0 << 0.0 << 1.0 << 0 << 1 << 0;
  QTest::newRow("beyond the upper end shows full") << 1.0 << 10.0 << 12.0 << 1 << 10 << 10;
  QTest::newRow("below the lower end shows empty") << 5.0 << 10.0 << 0.0 << 5 << 10 << 5;
  QTest::newRow("a long project") << 1.0 << 32767.0 << 16000.0 << 1 << 32767 << 16000;
}

void WindowTest::progressKeepsTheLogicalRange() {
  QFETCH(double, low);
  QFETCH(double, high);
  QFETCH(double, value);
  QFETCH(int, barLow);
  QFETCH(int, barHigh);
  QFETCH(int, barValue);
  test::WindowFixture w;
  MainWindow& form = *w.form;
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));

  form.logic().setProgressMin(low);
  form.logic().setProgressMax(high);
  form.logic().setProgressValue(value);
  form.showStoredState();
  // The form gives back the numbers as they were set, even where the bar shows others: after 12 in
  // a range of 1 to 10, progressValue() is 12 while the bar stands at 10.
  QCOMPARE(form.progressMin(), low);
  QCOMPARE(form.progressMax(), high);
  QCOMPARE(form.progressValue(), value);
  QCOMPARE(bar->minimum(), barLow);
  QCOMPARE(bar->maximum(), barHigh);
  QCOMPARE(bar->value(), barValue);
}

void WindowTest::captionShowsAsGiven() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // windowHandle() is null until the window has a native counterpart, so the window is shown
  // before its title is read.
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  for (const char16_t* caption :
       {u"Source Quillmark - Demo", u"Source Quillmark - Draft [*]", u"Source Quillmark - "}) {
    form.logic().setCaption(caption);
    form.showStoredState();
    QCOMPARE(form.caption(), caption);
    // Reads the title that the window system got, not windowTitle(). Qt treats "[*]" in a title as
    // the place for its modified mark and takes it out, so the second caption arrives whole only
    // if the form guards it. The third checks that a trailing blank stays.
    QCOMPARE(form.windowHandle()->title(), toQ(caption));
  }
}

void WindowTest::busyPointer() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // The pointer changes at once, without showStoredState(). The central widget is checked as well,
  // since a child with a cursor of its own would not follow the form's.
  form.logic().setBusy(true);
  QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
  QCOMPARE(form.centralWidget()->cursor().shape(), Qt::WaitCursor);
  form.logic().setBusy(false);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(form.centralWidget()->cursor().shape(), Qt::ArrowCursor);
}

void WindowTest::messagesAndYield() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  auto* panel = form.findChild<QLabel*>(QStringLiteral("StatusPanel2"));

  // A message shows over what was stored before it.
  form.logic().setStatusText(u"Reading Line 7");
  // The text is stored but not shown yet; it appears with the message below.
  QCOMPARE(panel->text(), QStringLiteral("Idle"));
  form.logic().showMessage(u"File not found: /nowhere/Demo.vbp");
  QCOMPARE(w.dialogs.messages, QStringList{"File not found: /nowhere/Demo.vbp"});
  QCOMPARE(panel->text(), QStringLiteral("Reading Line 7"));
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
           QStringLiteral("Status:"));

  // A yield within a frame of the last returns at once; one after a frame shows what was
  // stored and answers the events.
  bool ran = false;
  // A timer of 0 ms fires when events are next processed, so this flag tells whether a yield
  // answered them.
  QTimer::singleShot(0, &form, [&] { ran = true; });
  form.logic().setStatusText(u"Finishing File 1 of 3");
  form.logic().yieldToEvents();
  QVERIFY(!ran);
  QCOMPARE(panel->text(), QStringLiteral("Reading Line 7"));
  // Sleeping is essential here: a wait that processed events, such as QTest::qWait, would fire the
  // timer itself, and the check after the second yield would prove nothing.
  waitAFrame();
  form.logic().yieldToEvents();
  QVERIFY(ran);
  QCOMPARE(panel->text(), QStringLiteral("Finishing File 1 of 3"));
}

void WindowTest::storedChangesReachTheScreen() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  for (const char16_t* name : {u"/p/A.frm", u"/p/B.bas", u"/p/C.ctl"}) form.logic().addFile(name);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  form.showStoredState();
  QTest::qWait(50);  // the list lays its rows out once they are in
  QScreen* screen = form.screen();

  // Each change alone, once the window has shown what was stored: the screen changed, and
  // it shows what a full repaint draws.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a row's icon", [&] { form.logic().setFileStatus(2, FileStatus::Error); }},
      {"the bar", [&] { form.logic().setProgressValue(60); }},
      {"the status text", [&] { form.logic().setStatusText(u"Finishing File 2 of 3"); }},
  };
  // Three pictures per change: before it, after it, and after a full repaint. If the first two are
  // equal, the change never reached the screen. If the last two differ, the window repainted too
  // small an area and left old pixels standing.
  for (const auto& [what, change] : changes) {
    const QImage before = screen->grabWindow(form.winId()).toImage();
    // A null picture means that the screen could not be read; stopping here keeps the comparisons
    // below from being made on nothing.
    QVERIFY(!before.isNull());
    change();
    form.showStoredState();
    // Widgets only schedule their painting when they change; this lets it happen before the next
    // picture is taken.
    QApplication::processEvents();
    const QImage shown = screen->grabWindow(form.winId()).toImage();
    QVERIFY2(shown != before, what);
    form.repaint();
    QApplication::processEvents();
    QVERIFY2(screen->grabWindow(form.winId()).toImage() == shown, what);
  }
}

void WindowTest::listFillsTheRoomBetweenToolbarAndStatusBar() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  auto* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
  auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  auto* picture = form.findChild<QWidget*>(QStringLiteral("Picture1"));
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  form.logic().addFile(u"/p/A.frm");
  form.showStoredState();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // QRect::bottom() is the last row inside the rectangle, so the next widget starts one further: a
  // toolbar at y 30 with height 40 has bottom 69, and the list starts at 70. The checks chain
  // toolbar, list, status bar and window edge without gap or overlap.
  auto laidOut = [&] {
    return list->x() == 0 && list->width() == form.width() &&
           list->y() == toolbar->geometry().bottom() + 1 &&
           list->geometry().bottom() + 1 == form.statusBar()->y() &&
           form.statusBar()->geometry().bottom() + 1 == form.height() &&
           shownWidth(list) == list->viewport()->width();
  };
  // The layout may settle some events after the window is exposed, so the check is repeated for a
  // while before it counts as failed.
  QTRY_VERIFY(laidOut());
  const int barWidth = bar->width();
  // The picture box sits inside the toolbar, so its right edge is translated to the window's
  // coordinates before it is compared with the window's width.
  QVERIFY(picture->mapTo(&form, QPoint(picture->width(), 0)).x() <= form.width());
  QVERIFY(bar->mapTo(&form, QPoint(bar->width(), 0)).x() < form.width());

  // Squeezed to nothing and back: no message, and the layout follows again.
  form.resize(1, 1);
  QApplication::processEvents();
  // The window need not get down to 1 pixel, as its minimum size may stop it; it is enough that it
  // became narrower than the 486 it starts with.
  QVERIFY(form.width() < 486);
  form.showMinimized();
  QApplication::processEvents();
  form.showNormal();
  form.resize(700, 500);
  QTRY_COMPARE(form.width(), 700);
  QTRY_VERIFY(laidOut());
  // At 700 pixels the bar must be wider than it was at the start: it takes part in the growth
  // instead of keeping its first width.
  QTRY_VERIFY(bar->width() > barWidth);
  QVERIFY(w.dialogs.messages.isEmpty());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
