// The window's commands as a user gives them: Open, New, Exit, Do it now, the toolbar
// buttons, dropped project files, and the menus held back while a run is under way.
#include <QAction>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "scripted_dialogs.h"

using namespace qm;
using namespace qm::test;

namespace {

// Mode bits stop neither the superuser nor anyone on a system without them.
bool modeBitsStopWrites() {
#ifdef _WIN32
  return false;
#else
  return geteuid() != 0;
#endif
}


QString readText(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty text as an empty file, so a caller's search
  // for content fails there. Latin-1 turns each byte into one character, whatever the bytes are.
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Opens the project through File > Open and documents it into `out` with Do it now.
void openAndDocument(test::WindowFixture& w, const QString& project, const QString& out) {
  w.form->show();
  // Answers are queued before the command is triggered, because the trigger runs the command to
  // its end before it returns and the dialogs ask for their answers during that time. The
  // assignment also drops answers left from before.
  w.dialogs.openAnswers = {project};
  action(*w.form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {out};
  action(*w.form, "mnudo")->trigger();
}

}  // namespace

// Each test function makes its own window fixture, so the order of the tests does not matter. A
// function ending in _data fills the table for the test of the same name, which then runs once per
// row and fetches its values by column name.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void openReadsTheExample();
  void captionNamesTheProjectReadLast_data();
  void captionNamesTheProjectReadLast();
  void openCancelledChangesNothing();
  void theExtensionDecidesWhatIsRead_data();
  void theExtensionDecidesWhatIsRead();
  void anUnreadableProjectIsReported();
  void newEmptiesTheProject();
  void exitClosesTheWindow();
  void documentAsksForAFolderBesideTheProject();
  void documentWithoutRowsOrFolderDoesNothing();
  void documentWritesEveryPage();
  void documentReadsOnlyInsideTheCheckout();
  void toolbarButtonsDoWhatTheMenusDo();
  void commandsWaitForTheRun();
  void unwritableOutputFolder_data();
  void unwritableOutputFolder();
  void droppedProjectOpens();
  void commandLineFile_data();
  void commandLineFile();
  void aLongRunShowsFewFramesAndEndsOnTheFinalState();
};

void CommandsTest::openReadsTheExample() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // One answer for each of the two Open commands below; the same project is read twice to show
  // that the second read replaces the rows and does not add to them.
  w.dialogs.openAnswers = {exampleProject(), exampleProject()};

  action(form, "mnuOpen")->trigger();
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(rowTexts(form), exampleRows());
  // The list holds five rows while the status text counts three files, so the number of rows must
  // not be taken for the number of files.
  for (int row = 1; row <= 5; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(form.progressValue(), form.progressMin());
  const ProjectState& state = form.session().project;
  QCOMPARE(state.projectType, u".vbp");
  QCOMPARE(state.projectName, u"Demo");
  // The minor version carries its own dot, so joining "1" and ".0" gives "1.0" with no separator
  // added here.
  QCOMPARE(state.majorVersion + state.minorVersion, u"1.0");
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  // Open shows what it read at once.
  form.show();
  // The checks above ask the form for its state; these look at the widgets, which must agree once
  // the window is shown.
  QCOMPARE(form.findChild<QTreeView*>(QStringLiteral("ListView1"))->model()->rowCount(), 5);
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
           QStringLiteral("3 Files in Project"));

  // Read again: the rows are the new ones, the caption names the project once.
  action(form, "mnuOpen")->trigger();
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(rowTexts(form), exampleRows());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::captionNamesTheProjectReadLast_data() {
  QTest::addColumn<QByteArray>("second");  // the name lines of the second project
  QTest::addColumn<QString>("caption");
  QTest::newRow("another project") << QByteArray("Name=\"Second\"\r\n")
                                   << "Source Quillmark - Second";
  QTest::newRow("an empty name still gets the dash") << QByteArray("Name=\"\"\r\n")
                                                     << "Source Quillmark - ";
  QTest::newRow("two name lines: the last") << QByteArray("Name=\"A\"\r\nName=\"B\"\r\n")
                                            << "Source Quillmark - B";
  QTest::newRow("no name line: the plain title") << QByteArray("Form=A.frm\r\n")
                                                 << "Source Quillmark";
}

void CommandsTest::captionNamesTheProjectReadLast() {
  QFETCH(QByteArray, second);
  QFETCH(QString, caption);
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("First.vbp"), "Name=\"First\"\r\n"));
  QVERIFY(writeFile(dir.filePath("Second.vbp"), second));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // The first project puts a name in the caption, so each table row also shows that the second
  // read does not keep "First", not even when the second file has no name line.
  w.dialogs.openAnswers = {dir.filePath("First.vbp"), dir.filePath("Second.vbp")};
  action(form, "mnuOpen")->trigger();
  QCOMPARE(form.caption(), u"Source Quillmark - First");
  action(form, "mnuOpen")->trigger();
  QCOMPARE(toQ(form.caption()), caption);
  QCOMPARE(form.windowTitle(), caption);
  // New gives the title back.
  action(form, "mnuNew")->trigger();
  QCOMPARE(form.caption(), u"Source Quillmark");
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::openCancelledChangesNothing() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), QString()};
  action(form, "mnuOpen")->trigger();
  // A copy, not a reference: the second Open works on the same session, and a reference would
  // compare the state with itself.
  const ProjectState before = form.session().project;

  action(form, "mnuOpen")->trigger();
  // The second call shows that the command did reach the dialog, and that it was the empty answer
  // that stopped it.
  QCOMPARE(w.dialogs.openCalls, 2);
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(form.session().project.projectType, before.projectType);
  QCOMPARE(form.session().project.projectName, before.projectName);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::theExtensionDecidesWhatIsRead_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("opened");  // "project", "group" or "refused"
  QTest::newRow("capitals are read") << "DEMO.VBP" << "project";
  QTest::newRow("a second dot: the last extension counts") << "my.project.vbp" << "project";
  QTest::newRow("a Delphi project") << "Legacy.dpr" << "refused";
  QTest::newRow("a Visual C++ workspace") << "Tools.dsw" << "refused";
  QTest::newRow("a project group") << "Demo.VBG" << "group";
}

void CommandsTest::theExtensionDecidesWhatIsRead() {
  QFETCH(QString, fileName);
  QFETCH(QString, opened);
  QTemporaryDir dir;
  // The refusal message is searched for this exact text, so the path must have the separators of
  // the system.
  const QString chosen = QDir::toNativeSeparators(dir.filePath(fileName));
  // The refused names get the content of a readable project too. That way a refusal can come from
  // the extension alone and not from a file that could not be parsed.
  QVERIFY(writeFile(chosen, opened == "group" ? QByteArray("VBGROUP 5.0\r\n")
                                               : QByteArray("Form=Other.frm\r\nName=\"Other\"\r\nMajorVer=4\r\n")));

  test::WindowFixture w;
  MainWindow& form = *w.form;
  // The example is opened first so that there is a project to keep or to replace: after a refusal
  // its five rows and its caption must still be there.
  w.dialogs.openAnswers = {exampleProject(), chosen};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();

  if (opened == "project") {
    // Other.frm is listed although no such file was written: opening a project lists its members
    // without needing them on disk.
    QCOMPARE(rowTexts(form), QStringList{dir.filePath("Other.frm")});
    QCOMPARE(form.caption(), u"Source Quillmark - Other");
    QCOMPARE(form.session().project.majorVersion, u"4");
    QCOMPARE(form.session().project.projectType, u".vbp");
    QVERIFY(w.dialogs.messages.isEmpty());
  } else if (opened == "group") {
    // A group opens as one: its projects' members (here none), its name in the caption.
    QCOMPARE(form.fileCount(), 0);
    QCOMPARE(toQ(form.caption()), "Source Quillmark - " + fileName);
    QVERIFY(w.dialogs.messages.isEmpty());
  } else {
    // Another kind of file is refused with a word, and the project that was read stays.
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY(w.dialogs.messages[0].contains(chosen));
    QCOMPARE(rowTexts(form), exampleRows());
    QCOMPARE(form.caption(), u"Source Quillmark - Demo");
    QCOMPARE(form.session().project.projectName, u"Demo");
    QCOMPARE(form.statusText(), u"3 Files in Project");
    // A refused file must not get into the recent projects either, where it would be offered
    // again.
    QVERIFY(!form.recentProjects().contains(chosen));
  }
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void CommandsTest::anUnreadableProjectIsReported() {
  QTemporaryDir dir;
  const QString broken = dir.filePath("Broken.vbp");
  // The value is a lone quote mark with no closing partner, and it comes after a good Form line,
  // so the read fails when part of the project has already been gone through.
  QVERIFY(writeFile(broken, "Form=A.frm\r\nName=\"\r\n"));  // a name of one character
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), broken};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();

  QCOMPARE(w.dialogs.messages, QStringList{"Invalid procedure call or argument"});
  // Neither the example's rows nor A.frm remain. A read that fails halfway leaves an empty list,
  // unlike a file refused by its extension, which leaves the earlier project in place.
  QCOMPARE(form.fileCount(), 0);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void CommandsTest::newEmptiesTheProject() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  // The folder and the progress value are set by hand to something other than their empty state,
  // so that a New that cleared them would be noticed below.
  form.session().project.outputFolder = u"/out/";
  form.logic().setProgressValue(2);

  action(form, "mnuNew")->trigger();
  QCOMPARE(form.fileCount(), 0);
  const ProjectState& state = form.session().project;
  QVERIFY(state.projectName.empty() && state.majorVersion.empty() && state.projectType.empty());
  // The emptied minor version is ".0" and not an empty string, since the dot belongs to the value.
  QCOMPARE(state.minorVersion, u".0");
  // What New leaves: the status text, the progress bar, the output folder; the caption
  // names no project any more.
  QCOMPARE(state.outputFolder, u"/out/");
  QCOMPARE(form.caption(), u"Source Quillmark");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(form.progressValue(), 2.0);
}

void CommandsTest::exitClosesTheWindow() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  // The window must really be up first; otherwise the check that it is no longer visible would
  // hold without Exit doing anything.
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  action(form, "mnuExit")->trigger();
  QVERIFY(!form.isVisible());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::documentAsksForAFolderBesideTheProject() {
  // Do it now asks for the folder beside the project, offering a new one named after it;
  // cancelled, nothing is written and nothing changes.
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  // No folder answer was queued, which the scripted chooser takes as a cancel. It still records
  // the call, and that record is what the next lines examine.
  action(form, "mnudo")->trigger();
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  const auto& call = w.dialogs.folderCalls.front();
  QCOMPARE(call.owner, static_cast<QWidget*>(&form));
  QCOMPARE(call.title, u"Select a Folder to Write to");
  QCOMPARE(call.initial.kind, FolderLocation::Kind::Path);
  QCOMPARE(toQ(call.initial.path), QDir::toNativeSeparators(QFileInfo(exampleProject()).absolutePath()));
  // The suggested name is the project's name, "Demo", followed by " docs".
  QCOMPARE(call.suggestedName, u"Demo docs");
  QCOMPARE(call.root.kind, FolderLocation::Kind::Missing);
  // The folder is stored only after a choice: a cancelled first run leaves it as empty as it was.
  QVERIFY(form.session().project.outputFolder.empty());
  QCOMPARE(form.statusText(), u"3 Files in Project");
  for (int row = 1; row <= 5; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(commandsOn(form), kAllOn);
}

void CommandsTest::documentWithoutRowsOrFolderDoesNothing() {
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // No rows: nothing to document, the command is off, and given anyway asks for nothing.
  QVERIFY(!action(form, "mnudo")->isEnabled());
  QVERIFY(!button(form, 3)->isEnabled());
  // A disabled button takes no mouse click, so the handler is called directly. It has to refuse by
  // itself when there are no rows.
  form.toolbarButtonClick(3);
  QVERIFY(w.dialogs.folderCalls.empty());

  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  // An earlier folder is planted so that a cancel which stored its empty answer would show up as a
  // lost value.
  form.session().project.outputFolder = u"/earlier/";
  w.dialogs.folderAnswers = {QString()};  // the chooser is cancelled
  action(form, "mnudo")->trigger();
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  QCOMPARE(form.session().project.outputFolder, u"/earlier/");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(commandsOn(form), kAllOn);
}

void CommandsTest::documentReadsOnlyInsideTheCheckout() {
  // A project in a checkout that lists a module beside the checkout and one inside it.
  QTemporaryDir dir;
  // An empty .git folder is enough to mark repo as a checkout. Reading is then allowed in all of
  // repo, not just in the project's own folder.
  QVERIFY(QDir().mkpath(dir.filePath("repo/.git")));
  const QString project = dir.filePath("repo/proj/P.vbp");
  // Both paths start from repo/proj. One step up, ..\common\Module1.bas is
  // repo/common/Module1.bas, inside the checkout; two steps up, ..\..\Secret.bas lies beside repo
  // and so outside it.
  QVERIFY(writeFile(project, "Module=Module1; ..\\common\\Module1.bas\r\n"
                             "Module=Secret; ..\\..\\Secret.bas\r\nName=\"P\"\r\n"));
  // QFile::copy does not create folders, so the target folder has to exist before the copy.
  QVERIFY(QDir().mkpath(dir.filePath("repo/common")));
  QVERIFY(QFile::copy(inExampleFolder("Module1.bas"), dir.filePath("repo/common/Module1.bas")));
  // The outside module exists and is well formed, so its error can come only from the reading
  // limit and not from a missing or broken file.
  QVERIFY(writeFile(dir.filePath("Secret.bas"), "Attribute VB_Name = \"Secret\"\r\n' not ours\r\n"));
  const QString out = dir.filePath("out");
  QVERIFY(QDir().mkpath(out));

  test::WindowFixture w;
  MainWindow& form = *w.form;
  openAndDocument(w, project, out);
  // Both modules are listed. The limit takes effect when a member is documented, not when the
  // project is opened.
  QCOMPARE(form.fileCount(), 2);

  // A member that fails is reported in its row and not in a message box, so the run goes on to the
  // other members.
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QCOMPARE(form.fileStatus(1), FileStatus::Ok);
  QCOMPARE(form.fileStatus(2), FileStatus::Error);
  QVERIFY2(test::shown(form, 2, Qt::ToolTipRole)
               .toString()
               .endsWith(QStringLiteral(": outside the folder being documented: give --root to "
                                        "include it")),
           qPrintable(test::shown(form, 2, Qt::ToolTipRole).toString()));
  // Both pages a member normally gets, the description and the source listing, must be absent for
  // the refused one.
  QVERIFY(!QFileInfo::exists(dir.filePath("out/Secret.html")));
  QVERIFY(!QFileInfo::exists(dir.filePath("out/Secretsrc.html")));

  // A root given on the command line, narrower than the checkout: the shared module is
  // outside it too.
  test::WindowFixture narrow;
  // The root has to be set before the run. With repo/proj as the root even ..\common is outside,
  // so the module that was documented above now fails as well.
  narrow.form->setReadRoot(dir.filePath("repo/proj"));
  openAndDocument(narrow, project, dir.filePath("out"));
  QCOMPARE(narrow.form->fileStatus(1), FileStatus::Error);
  QCOMPARE(narrow.form->fileStatus(2), FileStatus::Error);
}

void CommandsTest::documentWritesEveryPage() {
  // A project of two present files and one missing one.
  QTemporaryDir dir;
  const QString project = dir.filePath("proj/Mini.vbp");
  // The missing file is placed between the two present ones, so row 3 can succeed only if the run
  // continues past the failure in row 2.
  QVERIFY(writeFile(project,
                    "Form=Form1.frm\r\nForm=Missing.frm\r\nModule=Module1; Module1.bas\r\n"
                    "Name=\"Mini\"\r\nMajorVer=2\r\nMinorVer=3\r\n"));
  // Missing.frm is left out on purpose. The proj folder exists by now because writing the project
  // file created it.
  for (const char* name : {"Form1.frm", "Module1.bas"})
    QVERIFY(QFile::copy(inExampleFolder(name), dir.filePath(QStringLiteral("proj/") + name)));
  const QString out = dir.filePath("out");
  QVERIFY(QDir().mkpath(out));

  test::WindowFixture w;
  MainWindow& form = *w.form;
  openAndDocument(w, project, out);
  QCOMPARE(form.fileCount(), 3);

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QCOMPARE(form.fileStatus(1), FileStatus::Ok);
  QCOMPARE(form.fileStatus(2), FileStatus::Error);
  QCOMPARE(form.fileStatus(3), FileStatus::Ok);
  QCOMPARE(test::shownIcon(form, 2), test::statusImage(FileStatus::Error));
  // The failed row says why, as the command line does; the others show their path.
  QCOMPARE(test::shown(form, 2, Qt::ToolTipRole).toString(),
           dir.filePath("proj/Missing.frm") + QStringLiteral(": file not found"));
  QCOMPARE(test::shown(form, 1, Qt::ToolTipRole).toString(), dir.filePath("proj/Form1.frm"));
  auto* summary = form.findChild<QLabel*>(QStringLiteral("StatusPanel3"));
  // The failed member is not among the documented ones: three rows give 2 documented and 1 with
  // errors, not 3 and 1.
  QCOMPARE(summary->text(), QStringLiteral("2 members documented, 1 with errors"));
  QVERIFY(!summary->isHidden());
  QCOMPARE(form.statusText(), u"Done, 1 error");
  // The range runs from 1 to the number of files, so a bar at its minimum stands at 1 and not at
  // 0.
  QCOMPARE(form.progressMin(), 1.0);
  QCOMPARE(form.progressMax(), 3.0);
  // The bar stays full once the run is over.
  QCOMPARE(form.progressValue(), 3.0);
  // The widget is checked besides the form's own value, since the two could drift apart.
  QCOMPARE(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 3);

  // An index for the project and two pages for each documented member, for example Form1.html and
  // Form1src.html.
  for (const char* page : {"index.html", "Form1.html", "Form1src.html", "Module1.html",
                           "Module1src.html"})
    QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("out/") + page)).isFile(), page);
  const QString index = readText(dir.filePath("out/index.html"));
  QVERIFY(index.contains(QStringLiteral("<P> Mini 2.3 Source Code Documentation</P>")));
  // The text begins with the end of the link's opening tag, so the check needs the entry to be a
  // link without fixing its address.
  QVERIFY(index.contains(QStringLiteral("\">Missing.frm</A>")));  // listed, though it failed
  QCOMPARE(commandsOn(form), kAllOn);

  // Document > Open in Browser opens the index the run wrote, through the system's browser.
  QAction* browse = action(form, "mnuBrowse");
  QVERIFY(browse->isEnabled());
  const QString written = QDir::toNativeSeparators(dir.filePath("out/index.html"));
  browse->trigger();
  QCOMPARE(w.dialogs.openedInBrowser, QStringList{written});
  // From here the scripted browser fails to start, and the user has to be told which page could
  // not be shown.
  w.dialogs.browserStarts = false;
  browse->trigger();
  QCOMPARE(w.dialogs.messages,
           QStringList{QStringLiteral("No browser could be started for ") + written});

  // A second run clears the reason of a row that is documented now; New the summary.
  QVERIFY(QFile::copy(inExampleFolder("Form1.frm"), dir.filePath("proj/Missing.frm")));
  // Do it now asks for the folder on every run, even when an earlier one is known, so another
  // answer is needed.
  w.dialogs.folderAnswers = {out};
  action(form, "mnudo")->trigger();
  QCOMPARE(form.fileStatus(2), FileStatus::Ok);
  QCOMPARE(test::shown(form, 2, Qt::ToolTipRole).toString(), dir.filePath("proj/Missing.frm"));
  // The label found before is still the one in use; its text is replaced by the new counts, 3 and
  // 0.
  QCOMPARE(summary->text(), QStringLiteral("3 members documented, 0 with errors"));
  action(form, "mnuNew")->trigger();
  QVERIFY(summary->isHidden());
}

void CommandsTest::toolbarButtonsDoWhatTheMenusDo() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  w.dialogs.openAnswers = {exampleProject()};
  // Buttons are numbered from 1: 1 is New, 2 is Open and 3 is Document. Real mouse clicks are used
  // so that the connection from button to command is tested too.
  QTest::mouseClick(button(form, 2), Qt::LeftButton);  // Open
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(rowTexts(form), exampleRows());

  w.dialogs.folderAnswers = {dir.path()};
  QTest::mouseClick(button(form, 3), Qt::LeftButton);  // Document
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  // With no failed member the text is plain "Done", without a count of errors.
  QCOMPARE(form.statusText(), u"Done");
  QVERIFY(QFileInfo(dir.filePath("index.html")).isFile());

  form.toolbarButtonClick(0);  // no such button
  // Numbers without a command must be ignored: afterwards there are still five rows, and neither
  // dialog has been asked again.
  form.toolbarButtonClick(5);
  QCOMPARE(form.fileCount(), 5);
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));

  QTest::mouseClick(button(form, 1), Qt::LeftButton);  // New
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(form.session().project.projectName.empty());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::commandsWaitForTheRun() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  // Keyboard shortcuts reach a window only while it is active; without this the Ctrl+N below could
  // be lost and the test would prove nothing.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  // The second answer is kept for the Open after the run. If an Open during the run got through,
  // it would use that answer up and the call count would be 2 too early.
  w.dialogs.openAnswers = {exampleProject(), exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.path()};

  QList<bool> whileChoosing, duringRun;
  // Starts as true, the opposite of what is expected, so that a callback that did not run fails
  // the test.
  bool browseDuringRun = true;
  std::u16string statusDuringRun;
  // Stays at -1 unless the callback gets to its last line. A failed QVERIFY in there leaves only
  // the callback, not the test, so this value also tells whether all the attempts were made.
  int rowsAfterTries = -1;
  w.dialogs.whileChoosing = [&] { whileChoosing = commandsOn(form); };
  // Runs in the run's first yield to the window system, after row 1.
  QTimer::singleShot(0, &form, [&] {
    // The timer was set before the command was triggered, but it can fire only when the run lets
    // events through. The status text is taken first, to pin down the moment: file 1 is finished
    // and 2 are still to come.
    statusDuringRun = form.statusText();
    duringRun = commandsOn(form);
    browseDuringRun = action(form, "mnuBrowse")->isEnabled();
    // What a user might try meanwhile: New by button and by key, Open, a dropped project.
    QTest::mouseClick(button(form, 1), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(button(form, 2), Qt::LeftButton);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(exampleProject())});
    QDragEnterEvent enter(QPoint(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // A refused enter event ends the drag, so no drop is sent after it.
    QVERIFY(!enter.isAccepted());
    rowsAfterTries = form.fileCount();
  });
  // Returns when the whole run is over, with the callback above run inside it; the values it
  // collected can be compared from here on.
  action(form, "mnudo")->trigger();

  QCOMPARE(statusDuringRun, u"Finishing File 1 of 3");
  // The chooser is modal: the commands wait for it as they are.
  QCOMPARE(whileChoosing, kAllOn);
  QCOMPARE(duringRun, kRunning);
  QVERIFY(!browseDuringRun);
  QCOMPARE(rowsAfterTries, 5);
  // Still the one call from the start: the click on Open during the run asked for nothing.
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(form.statusText(), u"Done");
  // Three of the five rows are files that get documented, matching the "of 3" in the status text;
  // the other two are not checked.
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  QCOMPARE(commandsOn(form), kAllOn);
  QVERIFY(!form.commandRunning());

  // Afterwards the commands work again, by button and by key.
  QTest::mouseClick(button(form, 2), Qt::LeftButton);
  // The answer held back at the start is used here, which shows that the button works again.
  QCOMPARE(w.dialogs.openCalls, 2);
  QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::unwritableOutputFolder_data() {
  QTest::addColumn<bool>("byModeBits");
  QTest::addColumn<QString>("description");
  // Here the parent of index.html is an ordinary file, so the path cannot exist. In the next case
  // the folder is there but takes no new files. The two need different messages.
  QTest::newRow("a file where the folder should be") << false << "Path not found: ";
  QTest::newRow("a folder without write permission") << true << "Permission denied: ";
}

void CommandsTest::unwritableOutputFolder() {
  QFETCH(bool, byModeBits);
  QFETCH(QString, description);
  // For a user whom the mode bits do not stop, the run would succeed and no message would come, so
  // the case is skipped and not failed.
  if (byModeBits && !modeBitsStopWrites()) QSKIP("mode bits do not stop this user from writing");
  QTemporaryDir dir;
  QString out = dir.filePath("out");
  if (byModeBits) {
    QVERIFY(QDir().mkpath(out));
    // Reading and entering stay allowed; only the right to create files in the folder is withheld.
    QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  } else {
    QVERIFY(writeFile(out, "not a folder"));
  }

  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  // The first run gets the bad folder, the second the good one, which is created only just before
  // it is needed.
  w.dialogs.folderAnswers = {out, dir.filePath("good")};
  action(form, "mnudo")->trigger();

  // One message for the whole run, about the index page, and not one for each member that could
  // not be written.
  QCOMPARE(w.dialogs.messages.size(), 1);
  QVERIFY2(w.dialogs.messages[0].startsWith(description), qPrintable(w.dialogs.messages[0]));
  QVERIFY2(w.dialogs.messages[0].contains(QStringLiteral("index.html")),
           qPrintable(w.dialogs.messages[0]));
  // A run broken off puts the bar back to its minimum, while a completed one leaves it full.
  QCOMPARE(form.progressValue(), form.progressMin());
  QCOMPARE(commandsOn(form), kAllOn);
  if (byModeBits) QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);

  // The window goes on working: the next run into a good folder succeeds.
  QVERIFY(QDir().mkpath(dir.filePath("good")));
  action(form, "mnudo")->trigger();
  // The messages are not cleared in between, so a count that is still 1 means the second run added
  // none.
  QCOMPARE(w.dialogs.messages.size(), 1);
  QCOMPARE(form.statusText(), u"Done");
  QVERIFY(QFileInfo(dir.filePath("good/index.html")).isFile());
}

void CommandsTest::droppedProjectOpens() {
  QTemporaryDir dir;
  const QString text = dir.filePath("notes.txt");
  // The text file holds a valid project line, so it must be refused for its extension.
  QVERIFY(writeFile(text, "Form=A.frm\r\n"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // Plays a drag as the window system would: the drop is sent only if the enter event was
  // accepted. The result is true when both were, so a refusal at either step gives false.
  auto drop = [&](const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The centre of the content area in the form's own coordinates, so the drop lands on the
    // window's contents and not on a menu or toolbar.
    const QPoint at = form.centralWidget()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    // Lets work that the window may have put off until after the drop finish before the caller
    // looks at the rows.
    QApplication::processEvents();
    return dropped.isAccepted();
  };

  QVERIFY(!drop(text));
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(drop(exampleProject()));
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(form.session().project.projectType, u".vbp");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");

  // A project group opens too, as a group: its projects' members.
  QVERIFY(drop(inExampleFolder("Demo.vbg")));
  QCOMPARE(form.session().project.projectType, u".vbg");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo.vbg");
  // More than the five rows that Demo.vbp gives by itself.
  QVERIFY(form.fileCount() > 5);
  // A drop brings its own path, so the Open dialog must not have been asked.
  QCOMPARE(w.dialogs.openCalls, 0);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::commandLineFile_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("projectType");  // empty: not opened, a message instead
  QTest::newRow("a project") << "Demo.vbp" << ".vbp";
  // The type is expected in small letters although the name is in capitals: the stored type is a
  // normalised form, not a piece of the path.
  QTest::newRow("a group in capitals") << "DEMO.VBG" << ".vbg";
  QTest::newRow("a text file") << "notes.txt" << "";
  QTest::newRow("a Delphi project") << "Legacy.dpr" << "";
}

void CommandsTest::commandLineFile() {
  QFETCH(QString, name);
  QFETCH(QString, projectType);
  QTemporaryDir dir;
  const QString path = dir.filePath(name);
  // Even the files to be refused contain a readable name line, so again the extension decides and
  // not the content.
  QVERIFY(writeFile(path, projectType == ".vbg" ? "VBGROUP 5.0\r\n" : "Name=\"Given\"\r\n"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.openFromCommandLine(path);
  // For a refused file the expected type is empty, which here means that no project was opened at
  // all.
  QCOMPARE(toQ(form.session().project.projectType), projectType);
  if (projectType.isEmpty()) {
    QCOMPARE(w.dialogs.messages,
             QStringList{QStringLiteral("Only Visual Basic projects (.vbp) and project groups "
                                        "(.vbg) can be opened; nothing was opened: ") +
                         QDir::toNativeSeparators(path)});
    QVERIFY(!action(form, "mnuSite")->isEnabled());
  } else {
    QVERIFY(w.dialogs.messages.isEmpty());
    // The command is on as soon as something is open, even though neither of these two files lists
    // a member.
    QVERIFY(action(form, "mnuSite")->isEnabled());
  }
}

void CommandsTest::aLongRunShowsFewFramesAndEndsOnTheFinalState() {
  // 400 small modules, every fifth missing.
  constexpr int kRows = 400;
  QTemporaryDir dir;
  QByteArray vbp = "Name=\"Many\"\r\n";
  for (int i = 1; i <= kRows; ++i) {
    const QByteArray name = "M" + QByteArray::number(i) + ".bas";
    vbp += "Module=M" + QByteArray::number(i) + "; " + name + "\r\n";
    // Rows 5, 10, 15 and so on have no file: 80 of the 400 fail, spread over the whole run and
    // including the last row.
    if (i % 5 != 0)
      QVERIFY(writeFile(dir.filePath("p/" + name),
                        "Attribute VB_Name = \"M\"\r\nPublic Sub A()\r\nEnd Sub\r\n"));
  }
  QVERIFY(writeFile(dir.filePath("p/Many.vbp"), vbp));
  QVERIFY(QDir().mkpath(dir.filePath("out")));

  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  w.dialogs.openAnswers = {dir.filePath("p/Many.vbp")};
  action(form, "mnuOpen")->trigger();
  // Paints still due from opening the project are done now, so that they are not counted as part
  // of the run.
  QApplication::processEvents();
  auto* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"));

  struct PaintCounter final : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      // The comparison adds 1 for a paint event and 0 for any other. Returning false passes the
      // event on; true would swallow it and the list would not be drawn.
      paints += event->type() == QEvent::Paint;
      return false;
    }
  } counter;
  // A scrolling view is painted on its viewport, so that is where the paint events arrive.
  list->viewport()->installEventFilter(&counter);
  w.dialogs.folderAnswers = {dir.filePath("out")};
  QElapsedTimer clock;
  clock.start();
  action(form, "mnudo")->trigger();
  const qint64 ran = clock.elapsed();
  // Removed before events are processed again, so the repaint after the run does not count against
  // the limit.
  list->viewport()->removeEventFilter(&counter);
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));

  // At most a frame per 40 ms of the run, and the first; far fewer than rows.
  QVERIFY2(counter.paints <= ran / 40 + 2,
           qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(ran)));
  // A bound that does not depend on time, for slow machines: at 10 seconds the one above would
  // allow 252 paints, this one still fewer than 100.
  QVERIFY(counter.paints < kRows / 4);
  // Without a lower bound, a window that stayed frozen for the whole run would pass both limits.
  QVERIFY(counter.paints >= 1);

  // Then the window shows exactly where the run ended: every row's icon, how many failed,
  // the bar full, the list scrolled to the last row.
  QApplication::processEvents();
  // Form rows count from 1, like the module numbers, so the same remainder by 5 tells which rows
  // had no file.
  for (int row = 1; row <= kRows; ++row) {
    const FileStatus status = row % 5 == 0 ? FileStatus::Error : FileStatus::Ok;
    QCOMPARE(form.fileStatus(row), status);
    QCOMPARE(test::shownIcon(form, row), test::statusImage(status));
  }
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
           QStringLiteral("Done, %1 errors").arg(kRows / 5));
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  QCOMPARE(bar->value(), bar->maximum());
  QCOMPARE(bar->minimum(), 1);
  QCOMPARE(bar->maximum(), kRows);
  // The model counts from 0, so row 400 has index 399. Its whole rectangle must lie in the
  // viewport; a row cut off at the edge does not pass.
  QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(kRows - 1, 0))));
  // What is on the screen is what a full repaint draws now: no change was left unpainted.
  QScreen* screen = form.screen();
  // The picture must be taken before the forced repaint, which would draw over any stale area and
  // hide it.
  const QImage onScreen = screen->grabWindow(form.winId()).toImage();
  // Two null images compare as equal, so a failed grab would otherwise make the last check pass.
  QVERIFY(!onScreen.isNull());
  // The list's viewport is repainted as well as the form, so that both are drawn afresh before the
  // second picture is compared with the first.
  list->viewport()->repaint();
  form.repaint();
  QApplication::processEvents();
  QCOMPARE(screen->grabWindow(form.winId()).toImage(), onScreen);
}

// Supplies main with an application object and runs the test functions. The generated file
// included after it holds the meta-object code for the class, which is needed here because the
// class is declared in a source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
