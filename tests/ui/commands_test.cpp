// The window's commands as a user gives them: Open, New, Exit, Do it now, the toolbar
// buttons, dropped project files, and the menus held back while a run is under way.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "scripted_dialogs.h"

using namespace qm;
using qm::test::action;
using qm::test::button;
using qm::test::commandsOn;
using qm::test::exampleProject;
using qm::test::exampleRows;
using qm::test::inExampleFolder;
using qm::test::kAllOff;
using qm::test::kAllOn;
using qm::test::rowTexts;
using qm::test::toQ;
using qm::test::writeFile;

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
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void openReadsTheExample();
  void openCancelledChangesNothing();
  void theExtensionDecidesWhatIsRead_data();
  void theExtensionDecidesWhatIsRead();
  void anUnreadableProjectIsReported();
  void newEmptiesTheProject();
  void exitClosesTheWindow();
  void documentOfAnotherKindWritesNothing();
  void documentWithoutRowsOrFolderDoesNothing();
  void documentWritesEveryPage();
  void toolbarButtonsDoWhatTheMenusDo();
  void commandsWaitForTheRun();
  void unwritableOutputFolder_data();
  void unwritableOutputFolder();
  void droppedProjectOpens();
};

void CommandsTest::openReadsTheExample() {
  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), exampleProject()};

  action(form, "mnuOpen")->trigger();
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(rowTexts(form), exampleRows());
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(form.progressValue(), form.progressMin());
  const ProjectState& state = projectState();
  QCOMPARE(state.projectType, u".vbp");
  QCOMPARE(state.projectName, u"Demo");
  QCOMPARE(state.majorVersion + state.minorVersion, u"1.0");
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

  // Each project read adds its name to the caption once more; the rows are the new ones.
  action(form, "mnuOpen")->trigger();
  QCOMPARE(form.caption(), u"Source Quillmark - Demo - Demo");
  QCOMPARE(rowTexts(form), exampleRows());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::openCancelledChangesNothing() {
  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), QString()};
  action(form, "mnuOpen")->trigger();
  const ProjectState before = projectState();

  action(form, "mnuOpen")->trigger();
  QCOMPARE(w.dialogs.openCalls, 2);
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(projectState().projectType, before.projectType);
  QCOMPARE(projectState().projectName, before.projectName);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::theExtensionDecidesWhatIsRead_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("projectType");
  QTest::addColumn<bool>("read");
  QTest::newRow("capitals are read") << "DEMO.VBP" << ".vbp" << true;
  QTest::newRow("a second dot is not a project") << "my.project.vbp" << ".project" << false;
  QTest::newRow("a Delphi project") << "Legacy.dpr" << ".dpr" << false;
  QTest::newRow("a Visual C++ workspace") << "Tools.dsw" << ".dsw" << false;
  QTest::newRow("a project group") << "Demo.VBG" << ".vbg" << false;
}

void CommandsTest::theExtensionDecidesWhatIsRead() {
  QFETCH(QString, fileName);
  QFETCH(QString, projectType);
  QFETCH(bool, read);
  QTemporaryDir dir;
  const QString chosen = dir.filePath(fileName);
  QVERIFY(writeFile(chosen, "Form=Other.frm\r\nName=\"Other\"\r\nMajorVer=4\r\n"));

  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), chosen};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();

  QCOMPARE(toQ(projectState().projectType), projectType);
  if (read) {
    QCOMPARE(rowTexts(form), QStringList{dir.filePath("Other.frm")});
    QCOMPARE(form.caption(), u"Source Quillmark - Demo - Other");
    QCOMPARE(projectState().majorVersion, u"4");
  } else {
    // Another kind of file leaves the project that was read as it is.
    QCOMPARE(rowTexts(form), exampleRows());
    QCOMPARE(form.caption(), u"Source Quillmark - Demo");
    QCOMPARE(projectState().projectName, u"Demo");
    QCOMPARE(form.statusText(), u"3 Files in Project");
  }
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::anUnreadableProjectIsReported() {
  QTemporaryDir dir;
  const QString broken = dir.filePath("Broken.vbp");
  QVERIFY(writeFile(broken, "Form=A.frm\r\nName=\"\r\n"));  // a name of one character
  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), broken};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();

  QCOMPARE(w.dialogs.messages, QStringList{"Invalid procedure call or argument"});
  QCOMPARE(form.fileCount(), 0);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void CommandsTest::newEmptiesTheProject() {
  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  projectState().outputFolder = u"/out/";
  form.setProgressValue(2);

  action(form, "mnuNew")->trigger();
  QCOMPARE(form.fileCount(), 0);
  const ProjectState& state = projectState();
  QVERIFY(state.projectName.empty() && state.majorVersion.empty() && state.projectType.empty());
  QCOMPARE(state.minorVersion, u".0");
  // What New leaves: the caption, the status text, the progress bar, the output folder.
  QCOMPARE(state.outputFolder, u"/out/");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QCOMPARE(form.progressValue(), 2.0);
}

void CommandsTest::exitClosesTheWindow() {
  test::WindowFixture w;
  Form1& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  action(form, "mnuExit")->trigger();
  QVERIFY(!form.isVisible());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::documentOfAnotherKindWritesNothing() {
  QTemporaryDir dir;
  const QString delphi = dir.filePath("Legacy.dpr");
  QVERIFY(writeFile(delphi, "program Legacy;\r\n"));
  const QString out = dir.filePath("out");
  QVERIFY(QDir().mkpath(out));

  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject(), delphi};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {QDir::toNativeSeparators(out)};
  action(form, "mnudo")->trigger();

  // The folder is asked for and recorded, and then nothing is written.
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  const auto& call = w.dialogs.folderCalls.front();
  QCOMPARE(call.owner, static_cast<QWidget*>(&form));
  QCOMPARE(call.title, u"Select a Folder to Write to");
  QCOMPARE(call.initial.kind, FolderLocation::Kind::Path);
  QCOMPARE(call.initial.path, u"c:\\");
  QCOMPARE(call.root.kind, FolderLocation::Kind::Missing);
  QCOMPARE(toQ(projectState().outputFolder), QDir::toNativeSeparators(out) + u'\\');
  QVERIFY(QDir(out).isEmpty());
  QCOMPARE(form.statusText(), u"3 Files in Project");
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(commandsOn(form), kAllOn);
}

void CommandsTest::documentWithoutRowsOrFolderDoesNothing() {
  test::WindowFixture w;
  Form1& form = *w.form;
  action(form, "mnudo")->trigger();
  QVERIFY(w.dialogs.folderCalls.empty());  // no rows: no folder asked for

  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  projectState().outputFolder = u"/earlier/";
  w.dialogs.folderAnswers = {QString()};  // the chooser is cancelled
  action(form, "mnudo")->trigger();
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  QCOMPARE(projectState().outputFolder, u"/earlier/");
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(commandsOn(form), kAllOn);
}

void CommandsTest::documentWritesEveryPage() {
  // A project of two present files and one missing one.
  QTemporaryDir dir;
  const QString project = dir.filePath("proj/Mini.vbp");
  QVERIFY(writeFile(project,
                    "Form=Form1.frm\r\nForm=Missing.frm\r\nModule=Module1; Module1.bas\r\n"
                    "Name=\"Mini\"\r\nMajorVer=2\r\nMinorVer=3\r\n"));
  for (const char* name : {"Form1.frm", "Module1.bas"})
    QVERIFY(QFile::copy(inExampleFolder(name), dir.filePath(QStringLiteral("proj/") + name)));
  const QString out = dir.filePath("out");
  QVERIFY(QDir().mkpath(out));

  test::WindowFixture w;
  Form1& form = *w.form;
  form.show();
  w.dialogs.openAnswers = {project};
  action(form, "mnuOpen")->trigger();
  QCOMPARE(form.fileCount(), 3);
  w.dialogs.folderAnswers = {out};
  action(form, "mnudo")->trigger();

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QCOMPARE(form.fileStatus(1), FileStatus::Ok);
  QCOMPARE(form.fileStatus(2), FileStatus::Error);
  QCOMPARE(form.fileStatus(3), FileStatus::Ok);
  auto* list = form.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  QCOMPARE(list->topLevelItem(1)->icon(0).cacheKey(), form.statusImages()[3].cacheKey());
  QCOMPARE(form.statusText(), u"Done");
  QCOMPARE(form.progressMin(), 1.0);
  QCOMPARE(form.progressMax(), 3.0);
  QCOMPARE(form.progressValue(), 1.0);
  QCOMPARE(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 1);

  for (const char* page : {"index.html", "Form1.html", "Form1src.html", "Module1.html",
                           "Module1src.html"})
    QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("out/") + page)).isFile(), page);
  const QString index = readText(dir.filePath("out/index.html"));
  QVERIFY(index.contains(QStringLiteral("<P> Mini 2.3 Source Code Documentation</P>")));
  QVERIFY(index.contains(QStringLiteral("\">Missing.frm</A>")));  // listed, though it failed
  QCOMPARE(commandsOn(form), kAllOn);
}

void CommandsTest::toolbarButtonsDoWhatTheMenusDo() {
  QTemporaryDir dir;
  test::WindowFixture w;
  Form1& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  w.dialogs.openAnswers = {exampleProject()};
  QTest::mouseClick(button(form, 2), Qt::LeftButton);  // Open
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(rowTexts(form), exampleRows());

  w.dialogs.folderAnswers = {dir.path()};
  QTest::mouseClick(button(form, 3), Qt::LeftButton);  // Document
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  QCOMPARE(form.statusText(), u"Done");
  QVERIFY(QFileInfo(dir.filePath("index.html")).isFile());

  form.toolbarButtonClick(0);  // no such button
  form.toolbarButtonClick(5);
  QCOMPARE(form.fileCount(), 3);
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));

  QTest::mouseClick(button(form, 1), Qt::LeftButton);  // New
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(projectState().projectName.empty());
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::commandsWaitForTheRun() {
  QTemporaryDir dir;
  test::WindowFixture w;
  Form1& form = *w.form;
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  w.dialogs.openAnswers = {exampleProject(), exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.path()};

  QList<bool> whileChoosing, duringRun;
  std::u16string statusDuringRun;
  int rowsAfterTries = -1;
  w.dialogs.whileChoosing = [&] { whileChoosing = commandsOn(form); };
  // Runs in the run's first yield to the window system, after row 1.
  QTimer::singleShot(0, &form, [&] {
    statusDuringRun = form.statusText();
    duringRun = commandsOn(form);
    // What a user might try meanwhile: New by button and by key, Open, a dropped project.
    QTest::mouseClick(button(form, 1), Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(button(form, 2), Qt::LeftButton);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(exampleProject())});
    QDragEnterEvent enter(QPoint(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(!enter.isAccepted());
    rowsAfterTries = form.fileCount();
  });
  action(form, "mnudo")->trigger();

  QCOMPARE(statusDuringRun, u"Finishing File 1 of 3");
  QCOMPARE(whileChoosing, kAllOff);
  QCOMPARE(duringRun, kAllOff);
  QCOMPARE(rowsAfterTries, 3);
  QCOMPARE(w.dialogs.openCalls, 1);
  QCOMPARE(form.statusText(), u"Done");
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  QCOMPARE(commandsOn(form), kAllOn);
  QVERIFY(!form.commandRunning());

  // Afterwards the commands work again, by button and by key.
  QTest::mouseClick(button(form, 2), Qt::LeftButton);
  QCOMPARE(w.dialogs.openCalls, 2);
  QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::unwritableOutputFolder_data() {
  QTest::addColumn<bool>("byModeBits");
  QTest::addColumn<QString>("description");
  QTest::newRow("a file where the folder should be") << false << "Path not found: ";
  QTest::newRow("a folder without write permission") << true << "Permission denied: ";
}

void CommandsTest::unwritableOutputFolder() {
  QFETCH(bool, byModeBits);
  QFETCH(QString, description);
  if (byModeBits && !modeBitsStopWrites()) QSKIP("mode bits do not stop this user from writing");
  QTemporaryDir dir;
  QString out = dir.filePath("out");
  if (byModeBits) {
    QVERIFY(QDir().mkpath(out));
    QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  } else {
    QVERIFY(writeFile(out, "not a folder"));
  }

  test::WindowFixture w;
  Form1& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {out, dir.filePath("good")};
  action(form, "mnudo")->trigger();

  QCOMPARE(w.dialogs.messages.size(), 1);
  QVERIFY2(w.dialogs.messages[0].startsWith(description), qPrintable(w.dialogs.messages[0]));
  QVERIFY2(w.dialogs.messages[0].contains(QStringLiteral("index.html")),
           qPrintable(w.dialogs.messages[0]));
  QCOMPARE(form.progressValue(), form.progressMin());
  QCOMPARE(commandsOn(form), kAllOn);
  if (byModeBits) QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);

  // The window goes on working: the next run into a good folder succeeds.
  QVERIFY(QDir().mkpath(dir.filePath("good")));
  action(form, "mnudo")->trigger();
  QCOMPARE(w.dialogs.messages.size(), 1);
  QCOMPARE(form.statusText(), u"Done");
  QVERIFY(QFileInfo(dir.filePath("good/index.html")).isFile());
}

void CommandsTest::droppedProjectOpens() {
  QTemporaryDir dir;
  const QString text = dir.filePath("notes.txt");
  QVERIFY(writeFile(text, "Form=A.frm\r\n"));
  test::WindowFixture w;
  Form1& form = *w.form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  auto drop = [&](const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = form.centralWidget()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &dropped);
    QApplication::processEvents();
    return dropped.isAccepted();
  };

  QVERIFY(!drop(text));
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(drop(exampleProject()));
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(projectState().projectType, u".vbp");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");

  // A project group opens too, and lists nothing: the rows stay as they were.
  QVERIFY(drop(inExampleFolder("Demo.vbg")));
  QCOMPARE(projectState().projectType, u".vbg");
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(w.dialogs.openCalls, 0);
  QVERIFY(w.dialogs.messages.isEmpty());
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
