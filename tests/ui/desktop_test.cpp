// The window as a desktop user meets it: groups, a run that stops, the keyboard, a screen
// reader, the output folder chooser's suggestions and questions, the problems of a run,
// drops, the list's columns, sorting and menu, and the messages.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <chrono>

#include "scripted_dialogs.h"
#include "ui/file_list.h"
#include "ui/icons.h"

using namespace qm;
using namespace qm::test;

namespace {

// The example copied into a folder of the test's own, with an empty folder for output.
struct Example {
  // The folder of the example project is copied as a whole because the tests remove members from
  // it and write output beside it, which must not touch the original. The output folder lies next
  // to Demo, not inside it, so it never counts as the folder of the sources.
  Example() {
    const QDir from(QFileInfo(exampleProject()).absolutePath());
    copyFolder(from.absolutePath(), dir.filePath("Demo"));
    QDir().mkpath(dir.filePath("out"));
  }
  // Works depth first and makes each target folder before filling it, since QFile::copy does not
  // create folders. NoDotAndDotDot is essential: with "." in the listing the recursion would enter
  // the same folder again without end.
  static void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (entry.isDir())
        copyFolder(entry.absoluteFilePath(), to + u'/' + entry.fileName());
      else
        QFile::copy(entry.absoluteFilePath(), to + u'/' + entry.fileName());
    }
  }
  // Paths are given with the platform's separators because the tests compare them as text with
  // what the window hands to its dialogs.
  QString project() const { return QDir::toNativeSeparators(dir.filePath("Demo/Demo.vbp")); }
  QString group() const { return QDir::toNativeSeparators(dir.filePath("Demo/Demo.vbg")); }
  // Only builds the path. The constructor makes the default "out" alone; other names, such as
  // "site" or "out2", do not exist until something writes there.
  QString out(const char* name = "out") const { return QDir::toNativeSeparators(dir.filePath(name)); }
  // The folder and all in it are deleted with this member. Tests declare their Example before the
  // WindowFixture, so the window is destroyed first and the files outlive it.
  QTemporaryDir dir;
};

// The lookup goes by object name, so renaming the widget breaks these tests and not the build. The
// result is null when there is no such child, and callers use it unchecked.
FileListView* listOf(MainWindow& form) { return form.findChild<FileListView*>(QStringLiteral("ListView1")); }

// What the list shows in a column of a row, in the order shown.
QString cell(MainWindow& form, int row, int column, int role = Qt::DisplayRole) {
  // This is the view's own model, so the row is the one on screen, counted from 0, and changes
  // with sorting.
  const QAbstractItemModel* shown = listOf(form)->model();
  return shown->data(shown->index(row, column), role).toString();
}

QStringList column(MainWindow& form, int column) {
  QStringList out;
  for (int row = 0; row < listOf(form)->model()->rowCount(); ++row) out << cell(form, row, column);
  return out;
}

// The form counts its files from 1 to fileCount() inclusive, unlike the model rows that cell()
// takes. The comparison adds 1 or 0 for each file.
int countOf(MainWindow& form, FileStatus status) {
  int n = 0;
  for (int row = 1; row <= form.fileCount(); ++row) n += form.fileStatus(row) == status;
  return n;
}

// Asks the accessibility interface, as a screen reader would, instead of reading the widget's
// property. A widget without an interface gives an empty string, which fails a comparison with an
// expected name instead of crashing.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// QVERIFY returns from the function it stands in. If the window is never exposed, this helper ends
// early with the failure recorded, but the calling test still goes on, with no project opened.
void openAndShow(WindowFixture& w, const QString& path) {
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  w.form->openProjectFile(path);
  w.form->logic().setFrameInterval(std::chrono::milliseconds(0));
}

}  // namespace

// Qt Test runs the private slots in the order declared here, so a new test must be declared as a
// slot to run at all. Tests that need a window make a fixture of their own, so recorded questions
// and messages start empty.
class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void aGroupOpensAsAGroup();
  void aRunStopsOnEscapeAndClosingAsks();
  void menusHaveAccessKeysShortcutsAndEllipses();
  void theChooserSuggestsAFolderAndAsksBeforeASourcesFolder();
  void theOutputFolderIsRememberedPerProject();
  void everyWidgetHasAnAccessibleName();
  void missingFilesAndTheProblemsOfARunStayInView();
  void aFileThatIsNoProjectIsRefused();
  void theStatusBarStartsEachRunAfresh();
  void dropsAreTakenAsCopies();
  void theListHasColumnsSortingAMenuAndDoubleClick();
  void messagesHaveIconsAndTheQuestionNamesTheFolder();
  void versionAndHelpNeedNoDisplay();
};

// Runs a single project first, so that there are finished members and a visible summary which
// opening the group then has to clear away.
void DesktopTest::aGroupOpensAsAGroup() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  // Answers for the folder chooser are laid out before the trigger, because trigger() returns only
  // when the command is over and leaves no moment to answer in between.
  w.dialogs.folderAnswers = {example.out()};
  action(form, "mnudo")->trigger();
  QVERIFY(form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->isVisible());

  form.openProjectFile(example.group());
  QCOMPARE(form.windowTitle(), QStringLiteral("Source Quillmark - Demo.vbg"));
  QVERIFY(!listOf(form)->isColumnHidden(FileListModel::ProjectColumn));
  const QStringList projects = column(form, FileListModel::ProjectColumn);
  QCOMPARE(projects.first(), QStringLiteral("Demo"));
  QCOMPARE(projects.last(), QStringLiteral("DemoTools"));
  // The earlier run left members marked Ok; none of those marks may carry over to the rows of the
  // group.
  QCOMPARE(countOf(form, FileStatus::Ok), 0);
  QVERIFY(!form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->isVisible());
  // Do it now documents one project: it is off and says why.
  QVERIFY(!action(form, "mnudo")->isEnabled());
  QVERIFY(action(form, "mnudo")->toolTip().contains(QStringLiteral("Make Site documents the group")));
  QVERIFY(action(form, "mnuSite")->isEnabled());

  // The caption stays the group's while its site is written.
  QString captionDuring;
  // A zero timer does not fire here but when events are next processed, which is inside the
  // trigger below. If the run processed no events, captionDuring would stay empty and the
  // comparison would fail.
  QTimer::singleShot(0, &form, [&] { captionDuring = form.windowTitle(); });
  w.dialogs.folderAnswers = {example.out("site")};
  action(form, "mnuSite")->trigger();
  QCOMPARE(captionDuring, QStringLiteral("Source Quillmark - Demo.vbg"));
  // Making the site covers every member of the group, while Do it now leaves out those marked
  // "Site only".
  QCOMPARE(countOf(form, FileStatus::Ok), form.fileCount());
}

void DesktopTest::aRunStopsOnEscapeAndClosingAsks() {
  Example example;
  {
    WindowFixture w;
    openAndShow(w, example.project());
    MainWindow& form = *w.form;
    form.activateWindow();
    // A shortcut is matched only in the active window, so without this wait the Escape sent during
    // the run could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    bool stopShown = false;
    QTimer::singleShot(0, &form, [&] {
      // The button that the toolbar made for the action is looked at, not the action itself, so
      // this checks what the user really sees during the run.
      stopShown = form.findChild<QToolBar*>(QStringLiteral("Toolbar1"))
                      ->widgetForAction(form.findChild<QAction*>(QStringLiteral("Toolbar1Stop")))
                      ->isVisible();
      // The key is sent while the run is under way, so it is the run's own event processing that
      // has to deliver it to the Stop command.
      QTest::keyClick(&form, Qt::Key_Escape);
    });
    w.dialogs.folderAnswers = {example.out()};
    action(form, "mnudo")->trigger();
    QVERIFY(stopShown);
    // Do it now documents three of the five members of Demo, so a run that went to its end would
    // give 3. Any smaller number shows that it was cut short.
    QVERIFY(countOf(form, FileStatus::Ok) < 3);
    QVERIFY2(form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text().startsWith("Stopped: "),
             qPrintable(form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text()));
    // A stopped run still leaves an index page for what it has done.
    QVERIFY(QFileInfo::exists(example.out() + "/index.html"));
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("Toolbar1Stop"))->isVisible());
  }
  // Closing during a run asks; Yes stops it and closes the window once it stopped.
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  w.dialogs.questionAnswers = {true};
  // Queued before the trigger for the same reason as the Escape above: the close must arrive in
  // the middle of the run.
  QTimer::singleShot(0, &form, [&] { form.close(); });
  w.dialogs.folderAnswers = {example.out("out2")};
  action(form, "mnuSite")->trigger();
  // A finished site run ends with a question about opening it in the browser. Exactly one question
  // here means that the stopped run did not ask that as well.
  QCOMPARE(w.dialogs.questions.size(), 1);
  QVERIFY(w.dialogs.questions[0].startsWith(QStringLiteral("A run is under way.")));
  QCOMPARE(w.dialogs.questionDefaults[0], false);
  // The fixture still owns the form, so the closed window is hidden but not deleted and can be
  // asked for its state.
  QVERIFY(!form.isVisible());
  QVERIFY(countOf(form, FileStatus::Ok) < form.fileCount());
}

void DesktopTest::menusHaveAccessKeysShortcutsAndEllipses() {
  WindowFixture w;
  MainWindow& form = *w.form;
  QStringList menus;
  for (QAction* m : form.menuBar()->actions()) menus << m->text();
  QCOMPARE(menus, (QStringList{"&File", "&Document", "&Help"}));
  // Each row gives the action's object name, its text with the access key marked by "&", and its
  // shortcut.
  const struct {
    const char* name;
    const char* text;
    const char* keys;
  } items[] = {
      {"mnuNew", "&New", "Ctrl+N"},
      {"mnuOpen", "&Open…", "Ctrl+O"},
      {"mnuOpenFolder", "Open &Folder…", "Ctrl+Shift+O"},
      {"mnuExit", "E&xit", "Ctrl+Q"},
      {"mnudo", "&Do it now…", "F5"},
      {"mnuSite", "Make &Site…", "F6"},
      {"mnuStop", "S&top", "Esc"},
      {"mnuBrowse", "Open in &Browser", "Ctrl+B"},
      {"mnuAbout", "&About Source Quillmark", "F1"},
  };
  for (const auto& item : items) {
    QAction* a = action(form, item.name);
    QVERIFY2(a, item.name);
    // The texts hold the "…" character, which takes several bytes in UTF-8, so they are decoded as
    // UTF-8; the shortcuts are plain ASCII, for which Latin-1 is enough.
    QCOMPARE(a->text(), QString::fromUtf8(item.text));
    QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(item.keys)));
  }
  // These two are submenus and are found as QMenu objects, with a title and no shortcut, so they
  // stand outside the table.
  QCOMPARE(form.findChild<QMenu*>(QStringLiteral("mnuRecent"))->title(), QStringLiteral("&Recent Projects"));
  QCOMPARE(form.findChild<QMenu*>(QStringLiteral("mnuCodePage"))->title(), QStringLiteral("&Code Page"));
  // F1 opens About, from anywhere in the window.
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // The key goes to the list and not to the form, which shows that a child widget does not keep F1
  // for itself.
  QTest::keyClick(listOf(form), Qt::Key_F1);
  QCOMPARE(w.dialogs.messages.size(), 1);
  QCOMPARE(w.dialogs.messageKinds[0], window::MessageKind::Information);
}

void DesktopTest::theChooserSuggestsAFolderAndAsksBeforeASourcesFolder() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  const QString sources = QDir::toNativeSeparators(QFileInfo(example.project()).absolutePath());
  // Enter in the chooser takes the suggested new folder beside the project, never the
  // project's own folder; chosen anyway, the window asks, No being the default.
  w.dialogs.folderAnswers = {sources};
  w.dialogs.questionAnswers = {false};
  action(form, "mnudo")->trigger();
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  // The chooser starts in the folder of the sources but with a name for a new folder filled in:
  // "Demo" from Demo.vbp with " docs" added. Accepting that gives Demo/Demo docs, not Demo.
  QCOMPARE(toQ(w.dialogs.folderCalls[0].initial.path), sources);
  QCOMPARE(toQ(w.dialogs.folderCalls[0].suggestedName), QStringLiteral("Demo docs"));
  QCOMPARE(w.dialogs.questions.size(), 1);
  QVERIFY(w.dialogs.questions[0].contains(sources));
  QCOMPARE(w.dialogs.questionKinds[0], window::MessageKind::Warning);
  QCOMPARE(w.dialogs.questionDefaults[0], false);
  // After No nothing may be written, and no member may have changed its state.
  QVERIFY(!QFileInfo::exists(sources + "/index.html"));
  QCOMPARE(countOf(form, FileStatus::Ok), 0);

  // A user's own index.html is not replaced without a word.
  const QByteArray own = "<html><body>Our team's start page</body></html>\n";
  // The page can be written here because the Example has already made the "out" folder.
  QVERIFY(writeFile(example.out() + "/index.html", own));
  w.dialogs.folderAnswers = {example.out()};
  w.dialogs.questionAnswers = {false};
  action(form, "mnudo")->trigger();
  // The fixture collects questions over the whole test, so the second refusal is entry 1 and the
  // count has grown to 2.
  QCOMPARE(w.dialogs.questions.size(), 2);
  QVERIFY(w.dialogs.questions[1].contains(QStringLiteral("index.html")));
  QFile kept(example.out() + "/index.html");
  QVERIFY(kept.open(QIODevice::ReadOnly));
  // Compared byte for byte, so a file that was rewritten or merely added to would fail as well.
  QCOMPARE(kept.readAll(), own);
}

void DesktopTest::theOutputFolderIsRememberedPerProject() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  w.dialogs.folderAnswers = {example.out()};
  action(*w.form, "mnudo")->trigger();
  // Three of five: the form, the module and the user control. The class and the property page are
  // documented by the site alone.
  QCOMPARE(countOf(*w.form, FileStatus::Ok), 3);
  action(*w.form, "mnudo")->trigger();
  // Only the first trigger had an answer scripted. What counts of this second call is what the
  // chooser was offered: the remembered folder itself, with no name for a new folder suggested.
  QCOMPARE(toQ(w.dialogs.folderCalls[1].initial.path), example.out());
  QVERIFY(w.dialogs.folderCalls[1].suggestedName.empty());

  // The next session too; the site's folder is its own.
  w.form.reset();
  // The first window is destroyed before this one is made, so what the new window knows of the
  // folder must have been stored outside it. The dialogs object is shared and goes on counting,
  // hence calls 2 and 3 below.
  MainWindow next(w.dialogs);
  next.openProjectFile(example.project());
  action(next, "mnudo")->trigger();
  QCOMPARE(toQ(w.dialogs.folderCalls[2].initial.path), example.out());
  action(next, "mnuSite")->trigger();
  // The folder remembered for Do it now does not serve for the site, which still gets a suggestion
  // of its own, made like the other with " site" in place of " docs".
  QCOMPARE(toQ(w.dialogs.folderCalls[3].suggestedName), QStringLiteral("Demo site"));
  QCOMPARE(w.dialogs.folderCalls[3].title, u"Choose the Folder for the Site");
}

void DesktopTest::everyWidgetHasAnAccessibleName() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  const struct {
    QWidget* widget;
    const char* name;
  } named[] = {
      {listOf(form), "Members"},
      {form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), "Progress"},
      {form.findChild<QToolBar*>(QStringLiteral("Toolbar1")), "Toolbar"},
      {form.findChild<QLabel*>(QStringLiteral("StatusPanel2")), "Status"},
      {form.findChild<QLabel*>(QStringLiteral("StatusPanel3")), "Summary of the last run"},
  };
  for (const auto& n : named) {
    // The widgets were looked up by name in the table above and may be null, so this check must
    // come before they are used.
    QVERIFY2(n.widget, n.name);
    QCOMPARE(accessibleName(n.widget), QString::fromLatin1(n.name));
    // The interface can be used without a null check because the comparison before it has passed:
    // a missing interface would have given an empty name and ended the test there.
    QVERIFY2(!QAccessible::queryAccessibleInterface(n.widget)->text(QAccessible::Description).isEmpty(),
             n.name);
  }
  // A row's state and reason reach a screen reader and the Status column.
  QFile::remove(QFileInfo(example.project()).absolutePath() + "/Module1.bas");
  // Whether a member's file exists is looked up when the project is opened, so it is opened again
  // after the removal. Module1.bas is the second member, row 1 counted from 0.
  form.openProjectFile(example.project());
  QCOMPARE(cell(form, 1, FileListModel::StatusColumn), QStringLiteral("Error: file not found"));
  QVERIFY(cell(form, 1, FileListModel::NameColumn, Qt::AccessibleTextRole).contains(QStringLiteral("Error")));
  QVERIFY(cell(form, 1, FileListModel::NameColumn, Qt::AccessibleDescriptionRole).contains(QStringLiteral("file not found")));
}

void DesktopTest::missingFilesAndTheProblemsOfARunStayInView() {
  Example example;
  QFile::remove(QFileInfo(example.project()).absolutePath() + "/Gauge.ctl");
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  // Marked when the project opens, as --list marks it.
  QCOMPARE(form.fileStatus(3), FileStatus::Error);
  QCOMPARE(cell(form, 2, FileListModel::StatusColumn), QStringLiteral("Error: file not found"));

  w.dialogs.folderAnswers = {example.out("site")};
  action(form, "mnuSite")->trigger();
  auto* panel = form.findChild<QDockWidget*>(QStringLiteral("problems"));
  QVERIFY(panel);
  QVERIFY(panel->isVisible());
  auto* lines = panel->findChild<QListWidget*>(QStringLiteral("problemList"));
  QVERIFY(lines);
  // At least one line is asked for, not an exact number, since only the first has to name the
  // missing file.
  QVERIFY(lines->count() >= 1);
  QVERIFY(lines->item(0)->text().contains(QStringLiteral("Gauge.ctl")));
  // Kept after the closing question, reachable by keyboard and copied as text.
  QCOMPARE(w.dialogs.questions.size(), 1);
  lines->setFocus();
  lines->setCurrentRow(0);
  QTest::keyClick(lines, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Gauge.ctl")));
}

void DesktopTest::aFileThatIsNoProjectIsRefused() {
  QTemporaryDir dir;
  // Two ways of being no project: a foreign extension, and the right extension over a text that is
  // no project. Both files get the same contents, so the second can only be refused by what is in
  // it.
  for (const char* name : {"Legacy.dpr", "notes.vbp"}) {
    const QString path = QDir::toNativeSeparators(dir.filePath(name));
    QVERIFY(writeFile(path, "program Legacy;\r\n"));
    // A new fixture for each file, so that one message is the right count both times.
    WindowFixture w;
    w.dialogs.openAnswers = {path};
    action(*w.form, "mnuOpen")->trigger();
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messageKinds[0], window::MessageKind::Warning);
    QVERIFY(w.dialogs.messages[0].contains(path));
    // A refused file must leave no trace: not in the recent projects, not in the list, and with
    // nothing to make a site from.
    QVERIFY(w.form->recentProjects().isEmpty());
    QCOMPARE(w.form->fileCount(), 0);
    QVERIFY(!action(*w.form, "mnuSite")->isEnabled());
  }
}

void DesktopTest::theStatusBarStartsEachRunAfresh() {
  Example example;
  // With Gauge.ctl gone, the three members that Do it now covers split into two documented and one
  // with an error, which are the numbers in the summary below.
  QFile::remove(QFileInfo(example.project()).absolutePath() + "/Gauge.ctl");
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  auto* summary = form.findChild<QLabel*>(QStringLiteral("StatusPanel3"));
  auto* status = form.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  // One answer for each of the two runs.
  w.dialogs.folderAnswers = {example.out(), example.out()};
  action(form, "mnudo")->trigger();
  QCOMPARE(summary->text(), QStringLiteral("2 members documented, 1 with errors"));
  QCOMPARE(status->text(), QStringLiteral("Done, 1 error"));
  // The bar stays full once a run is over.
  QCOMPARE(bar->value(), bar->maximum());

  QString during;
  // Read from inside the second run. Had the summary not been reset at the start, this would pick
  // up the text of the first run.
  QTimer::singleShot(0, &form, [&] { during = summary->text(); });
  action(form, "mnudo")->trigger();
  QCOMPARE(during, QStringLiteral("Running…"));

  // A long status keeps its whole text; what shows is cut in the middle.
  form.logic().setStatusText(u"Reading 1 of 3: /a/very/long/path/to/a/folder/of/the/project/Form1.frm");
  // The text was set in the logic alone; this call brings the stored state into the widgets, so
  // the label is read only after it.
  form.showStoredState();
  QVERIFY(status->text().endsWith(QStringLiteral("Form1.frm")));
  // With a minimum width of 0 a long path cannot force the window to grow wider.
  QCOMPARE(status->minimumSizeHint().width(), 0);
}

void DesktopTest::dropsAreTakenAsCopies() {
  Example example;
  WindowFixture w;
  MainWindow& form = *w.form;
  // The events below keep only a pointer to the data, so it has to live as long as they do.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(example.project())});
  // What the source offers, whether the window accepts, and the action it settles on. Copy is
  // taken when offered, otherwise Link; Move alone is refused, because a source may delete the
  // file after a move.
  const struct {
    Qt::DropActions offered;
    bool accepted;
    Qt::DropAction taken;
  } cases[] = {
      {Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
      {Qt::MoveAction | Qt::LinkAction, true, Qt::LinkAction},
      {Qt::MoveAction, false, Qt::IgnoreAction},
  };
  for (const auto& c : cases) {
    QDragEnterEvent enter(QPoint(5, 5), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts out as an ignored Move, so an accepted state and a Copy or Link found
    // afterwards can only come from the window's handler. Each case offers Move, so this setting
    // is valid in all three.
    enter.setDropAction(Qt::MoveAction);
    enter.ignore();
    QApplication::sendEvent(&form, &enter);
    QCOMPARE(enter.isAccepted(), c.accepted);
    // A refused event has no meaningful action, so the third column is not read for the last case.
    if (c.accepted) QCOMPARE(enter.dropAction(), c.taken);
    QDropEvent drop(QPointF(5, 5), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    drop.ignore();
    QApplication::sendEvent(&form, &drop);
    QCOMPARE(drop.isAccepted(), c.accepted);
    if (c.accepted) QCOMPARE(drop.dropAction(), c.taken);
  }
  // Waits with the event loop running, so the project may also be opened after the drop has
  // returned. Two of the cases drop the same project, yet the count is 5 and not 10: opening
  // replaces the list.
  QTRY_COMPARE(form.fileCount(), 5);
}

void DesktopTest::theListHasColumnsSortingAMenuAndDoubleClick() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  FileListView* list = listOf(form);
  QStringList headers;
  for (int c = 0; c < list->model()->columnCount(); ++c)
    headers << list->model()->headerData(c, Qt::Horizontal).toString();
  QCOMPARE(headers, (QStringList{"Name", "Kind", "Project", "Status"}));
  QVERIFY(list->isColumnHidden(FileListModel::ProjectColumn));
  // Every member, relative to the project, with its kind; those only the site documents
  // say so.
  QCOMPARE(column(form, FileListModel::NameColumn),
           (QStringList{"Form1.frm", "Module1.bas", "Gauge.ctl", "Account.cls", "GaugePage.pag"}));
  QCOMPARE(column(form, FileListModel::KindColumn),
           (QStringList{"Form", "Module", "User control", "Class", "Property page"}));
  QCOMPARE(column(form, FileListModel::StatusColumn),
           (QStringList{"Listed", "Listed", "Listed", "Site only", "Site only"}));
  // Each state's icon is the state's own picture.
  const QImage shown = list->model()->data(list->model()->index(0, 0), Qt::DecorationRole)
                           .value<QIcon>().pixmap(16, 16).toImage();
  // QIcon has no comparison, so both icons are drawn at the same size and compared as images.
  QCOMPARE(shown, icons::statusIcon(FileStatus::Listed).pixmap(16, 16).toImage());

  // Sorted by name on a header click.
  list->sortByColumn(FileListModel::NameColumn, Qt::AscendingOrder);
  QCOMPARE(column(form, FileListModel::NameColumn),
           (QStringList{"Account.cls", "Form1.frm", "Gauge.ctl", "GaugePage.pag", "Module1.bas"}));

  w.dialogs.folderAnswers = {example.out()};
  action(form, "mnudo")->trigger();
  // Row 1 is Form1.frm now that the list is sorted by name; before sorting it was row 0.
  QCOMPARE(list->model()->data(list->model()->index(1, 0), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage(),
           icons::statusIcon(FileStatus::Ok).pixmap(16, 16).toImage());

  // Double-click on Form1.frm (second when sorted) opens its page.
  const QRect at = list->visualRect(list->model()->index(1, 0));
  // (Qt's test double-click makes a double-click of a view only after a click.)
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
  QCOMPARE(w.dialogs.openedInBrowser.size(), 1);
  QCOMPARE(QFileInfo(w.dialogs.openedInBrowser[0]).fileName(), QStringLiteral("Form1.html"));

  // The context menu of a row: Open Page, Open Folder, Copy Path.
  emit list->contextMenuAsked(0, list->viewport()->mapToGlobal(at.center()));
  auto* menu = form.findChild<QMenu*>(QStringLiteral("rowMenu"));
  // Retried for a while, since the menu need not be open at the moment the signal returns.
  QTRY_VERIFY(menu->isVisible());
  QStringList items;
  for (QAction* a : menu->actions()) items << a->text();
  QCOMPARE(items, (QStringList{"Open &Page", "Open &Folder", "&Copy Path"}));
  // Chosen by position, which the comparison just above has fixed: entry 2 is Copy Path.
  menu->actions()[2]->trigger();
  menu->hide();
  // The signal was given row 0 although Form1.frm stands in row 1 on screen: it takes the member's
  // place in the project, not in the sorted view. The form counts the same member as 1.
  QCOMPARE(QGuiApplication::clipboard()->text(), toQ(form.fileText(1)));
}

void DesktopTest::messagesHaveIconsAndTheQuestionNamesTheFolder() {
  Example example;
  WindowFixture w;
  openAndShow(w, example.project());
  MainWindow& form = *w.form;
  w.dialogs.folderAnswers = {example.out("site")};
  action(form, "mnuSite")->trigger();
  // The whole list is compared, so this also shows that nothing else was asked during the run.
  QCOMPARE(w.dialogs.questions,
           QStringList{"The site is written in " + example.out("site") + ". Open it in the browser?"});
  QCOMPARE(w.dialogs.questionKinds[0], window::MessageKind::Question);
  // An error is told as one.
  QVERIFY(QDir(example.out("site")).removeRecursively());
  // A plain file takes the name of the folder, so the site's page cannot be there when the browser
  // command looks for it.
  QVERIFY(writeFile(example.out("site"), "a file where the folder was"));
  action(form, "mnuBrowse")->trigger();
  QCOMPARE(w.dialogs.messageKinds.back(), window::MessageKind::Error);
}

void DesktopTest::versionAndHelpNeedNoDisplay() {
  // The program is expected in the same folder as this test's executable.
  const QString program = QCoreApplication::applicationDirPath() + "/source-quillmark";
  for (const char* option : {"--version", "--help"}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to connect to and no platform plugin
    // chosen for it. If it set up its window system before looking at the options, it would fail
    // here instead of printing its text.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(env);
    run.start(program, {QString::fromLatin1(option)});
    // False both when the program does not start and when it is still running after 20 seconds, so
    // the exit code is read only from a process that has ended.
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 0);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("source-quillmark")) || out.contains(QStringLiteral("Usage")),
             qPrintable(out));
  }
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
