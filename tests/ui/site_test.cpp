// Document > Make Site… as a user gives it: the folder asked for, the run shown in the list,
// the closing question and the browser, refused folders, the code page kept between
// sessions, project groups, and Do it now afterwards.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "scripted_dialogs.h"

using namespace qm;
using namespace qm::test;

namespace {

// The question after a site run, naming its folder.
QString question(const QString& folder) {
  return QStringLiteral("The site is written in ") + QDir::toNativeSeparators(folder) +
         QStringLiteral(". Open it in the browser?");
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The example's members in project order, of every kind.
const QStringList kExampleMembers = {"Form1.frm", "Module1.bas", "Gauge.ctl", "Account.cls",
                                     "GaugePage.pag"};

// Whether each row names the member at the same place, by file name.
bool rowsAreMembers(const MainWindow& form, const QStringList& members) {
  const QStringList rows = rowTexts(form);
  if (rows.size() != members.size()) return false;
  for (int i = 0; i < rows.size(); ++i)
    if (QFileInfo(QString(rows[i]).replace(u'\\', u'/')).fileName() != members[i]) return false;
  return true;
}

QAction* codePageItem(MainWindow& form, const QString& name) {
  for (QAction* item : form.findChild<QMenu*>(QStringLiteral("mnuCodePage"))->actions())
    if (item->data().toString() == name) return item;
  return nullptr;
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SiteTest : public QObject {
  Q_OBJECT

 private slots:
  void makeSiteWritesEveryMember();
  void theClosingQuestion_data();
  void theClosingQuestion();
  void aMissingMemberIsAnErrorRow();
  void eachErrorRowSaysItsOwnProblem();
  void aRefusedFolderIsShown();
  void cancellingTheChooserWritesNothing();
  void nothingToDocument_data();
  void nothingToDocument();
  void theCodePageIsRemembered();
  void theCodePageDecodesTheSources();
  void aGroupIsDocumented();
  void aFolderIsDocumented();
  void doItNowAfterMakeSiteDocumentsTheClassicRows();
};

void SiteTest::makeSiteWritesEveryMember() {
  QTemporaryDir dir;
  const QString out = dir.filePath("site");  // missing: the run creates it
  test::WindowFixture w;
  MainWindow& form = *w.form;
  form.show();
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  QCOMPARE(rowTexts(form), exampleRows());

  QList<bool> whileChoosing, duringRun;
  w.dialogs.whileChoosing = [&] { whileChoosing = commandsOn(form); };
  QTimer::singleShot(0, &form, [&] { duringRun = commandsOn(form); });
  w.dialogs.folderAnswers = {native(out)};
  action(form, "mnuSite")->trigger();

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  const auto& call = w.dialogs.folderCalls.front();
  QCOMPARE(call.owner, static_cast<QWidget*>(&form));
  QCOMPARE(call.title, u"Choose the Folder for the Site");
  // The chooser starts in the project's folder and offers a new folder beside it.
  QCOMPARE(call.initial.kind, FolderLocation::Kind::Path);
  QCOMPARE(toQ(call.initial.path), native(QFileInfo(exampleProject()).absolutePath()));
  QCOMPARE(call.suggestedName, u"Demo site");
  QCOMPARE(call.root.kind, FolderLocation::Kind::Missing);
  QCOMPARE(whileChoosing, kAllOn);
  QCOMPARE(duringRun, kRunning);

  QVERIFY(QFileInfo(dir.filePath("site/index.html")).isFile());
  QVERIFY2(rowsAreMembers(form, kExampleMembers), qPrintable(rowTexts(form).join('\n')));
  for (int row = 1; row <= form.fileCount(); ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  QCOMPARE(form.statusText(), u"Done");
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(),
           QStringLiteral("5 members documented, 0 with errors"));
  QCOMPARE(w.dialogs.questions, QStringList{question(out)});
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");  // the caption is the Open command's
  QCOMPARE(commandsOn(form), kAllOn);
  QVERIFY(!form.commandRunning());
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

  // The toolbar's fourth button runs it again, into the site written before.
  w.dialogs.folderAnswers = {native(out)};
  QTest::mouseClick(button(form, 4), Qt::LeftButton);
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(2));
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(w.dialogs.questions.size(), 2);
  QVERIFY(rowsAreMembers(form, kExampleMembers));
}

void SiteTest::theClosingQuestion_data() {
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("browserStarts");
  QTest::addColumn<bool>("opened");
  QTest::addColumn<int>("messages");
  QTest::newRow("No opens nothing") << false << true << false << 0;
  QTest::newRow("Yes opens index.html") << true << true << true << 0;
  QTest::newRow("Yes without a browser says so") << true << false << true << 1;
}

void SiteTest::theClosingQuestion() {
  QFETCH(bool, yes);
  QFETCH(bool, browserStarts);
  QFETCH(bool, opened);
  QFETCH(int, messages);
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.path()};
  w.dialogs.questionAnswers = {yes};
  w.dialogs.browserStarts = browserStarts;
  action(form, "mnuSite")->trigger();

  const QString index = native(dir.filePath("index.html"));
  QCOMPARE(w.dialogs.questions, QStringList{question(dir.path())});
  QCOMPARE(w.dialogs.openedInBrowser, opened ? QStringList{index} : QStringList());
  QCOMPARE(w.dialogs.messages.size(), messages);
  if (messages)
    QCOMPARE(w.dialogs.messages[0], QStringLiteral("No browser could be started for ") + index);

  // Document > Open in Browser opens the same page later, whatever the answer was.
  w.dialogs.openedInBrowser.clear();
  w.dialogs.browserStarts = true;
  QVERIFY(action(form, "mnuBrowse")->isEnabled());
  action(form, "mnuBrowse")->trigger();
  QCOMPARE(w.dialogs.openedInBrowser, QStringList{index});
}

void SiteTest::aMissingMemberIsAnErrorRow() {
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("proj/Half.vbp"),
                    "Type=Exe\r\nModule=Here; Here.bas\r\nClass=Gone; Gone.cls\r\n"
                    "Name=\"Half\"\r\n"));
  QVERIFY(writeFile(dir.filePath("proj/Here.bas"), "Attribute VB_Name = \"Here\"\r\n"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {dir.filePath("proj/Half.vbp")};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.filePath("site")};
  action(form, "mnuSite")->trigger();

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QVERIFY(rowsAreMembers(form, {"Here.bas", "Gone.cls"}));
  QCOMPARE(form.fileStatus(1), FileStatus::Ok);
  QCOMPARE(form.fileStatus(2), FileStatus::Error);
  QCOMPARE(test::shownIcon(form, 2), test::statusImage(FileStatus::Error));
  // The row says why, in the run's own words.
  const QString tip = test::shown(form, 2, Qt::ToolTipRole).toString();
  QVERIFY2(tip.startsWith(toQ(form.fileText(2)) + QStringLiteral(": ")) &&
               tip.contains(QStringLiteral("not found")),
           qPrintable(tip));
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->text(),
           QStringLiteral("1 member documented, 1 with errors"));
  QCOMPARE(form.statusText(), u"Done, 1 error");
  // The site is still written, and the question says what went wrong.
  QVERIFY(QFileInfo(dir.filePath("site/index.html")).isFile());
  QCOMPARE(w.dialogs.questions, QStringList{question(dir.filePath("site"))});
  QVERIFY2(w.dialogs.questionDetails[0].startsWith(QStringLiteral("Error: ")) &&
               w.dialogs.questionDetails[0].contains(QStringLiteral("Gone.cls")),
           qPrintable(w.dialogs.questionDetails[0]));
}

void SiteTest::eachErrorRowSaysItsOwnProblem() {
#ifdef _WIN32
  QSKIP("a file name cannot hold \":\" on Windows");
#else
  // Both members are missing; the first one's path begins with the second one's and ": ",
  // so that the second row could be mistaken for the first one's problem.
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("proj/Two.vbp"),
                    "Type=Exe\r\nModule=B; ab: c.bas\r\nModule=A; ab\r\nModule=Here; Here.bas\r\n"
                    "Name=\"Two\"\r\n"));
  QVERIFY(writeFile(dir.filePath("proj/Here.bas"), "Attribute VB_Name = \"Here\"\r\n"));
  QVERIFY(QDir().mkpath(dir.filePath("proj/ab: c.bas")));  // a folder: another reason
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {dir.filePath("proj/Two.vbp")};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.filePath("site")};
  action(form, "mnuSite")->trigger();

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QVERIFY(rowsAreMembers(form, {"ab: c.bas", "ab", "Here.bas"}));
  QCOMPARE(form.fileStatus(1), FileStatus::Error);
  QCOMPARE(form.fileStatus(2), FileStatus::Error);
  QCOMPARE(form.fileStatus(3), FileStatus::Ok);
  const QString first = test::shown(form, 1, Qt::ToolTipRole).toString();
  QVERIFY2(first.startsWith(toQ(form.fileText(1)) + QStringLiteral(": ")) &&
               !first.contains(QStringLiteral("not found")),
           qPrintable(first));
  QCOMPARE(test::shown(form, 2, Qt::ToolTipRole).toString(),
           toQ(form.fileText(2)) + QStringLiteral(": file not found"));
  QCOMPARE(test::shown(form, 3, Qt::ToolTipRole).toString(), toQ(form.fileText(3)));
  // The details name each problem with its path, as the command line prints them.
  QCOMPARE(w.dialogs.questionDetails.size(), 1);
  const QStringList details = w.dialogs.questionDetails[0].split(u'\n');
  QCOMPARE(details.size(), 2);
  QCOMPARE(details[0], QStringLiteral("Error: ") + first);
  QCOMPARE(details[1], QStringLiteral("Error: ") + toQ(form.fileText(2)) + QStringLiteral(": file not found"));
#endif
}

void SiteTest::aRefusedFolderIsShown() {
  // A folder that holds a file of the user's own, and no site written before.
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("notes.txt"), "mine"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.path()};
  action(form, "mnuSite")->trigger();

  QCOMPARE(w.dialogs.messages.size(), 1);
  QVERIFY2(w.dialogs.messages[0].contains(QStringLiteral("not a site")),
           qPrintable(w.dialogs.messages[0]));
  QVERIFY(w.dialogs.questions.isEmpty());
  QVERIFY(w.dialogs.openedInBrowser.isEmpty());
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList{"notes.txt"});
  QCOMPARE(readBytes(dir.filePath("notes.txt")), QByteArray("mine"));
  QCOMPARE(commandsOn(form), kAllOn);
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

  // Do it now still documents the project's own rows.
  QTemporaryDir classic;
  w.dialogs.folderAnswers = {classic.path()};
  action(form, "mnudo")->trigger();
  QCOMPARE(rowTexts(form), exampleRows());
  QCOMPARE(form.statusText(), u"Done");
}

void SiteTest::cancellingTheChooserWritesNothing() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {QString()};
  action(form, "mnuSite")->trigger();

  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
  QVERIFY(QDir(dir.path()).isEmpty());
  QCOMPARE(rowTexts(form), exampleRows());
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QCOMPARE(form.statusText(), u"3 Files in Project");
  QVERIFY(w.dialogs.questions.isEmpty());
  QVERIFY(w.dialogs.messages.isEmpty());
  QCOMPARE(commandsOn(form), kAllOn);
}

void SiteTest::nothingToDocument_data() {
  QTest::addColumn<QString>("opened");
  QTest::newRow("nothing opened") << QString();
  QTest::newRow("a Delphi project, refused") << "Legacy.dpr";
}

void SiteTest::nothingToDocument() {
  QFETCH(QString, opened);
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  if (!opened.isEmpty()) {
    QVERIFY(writeFile(dir.filePath(opened), "program Legacy;\r\n"));
    w.dialogs.openAnswers = {exampleProject(), dir.filePath(opened)};
    action(form, "mnuOpen")->trigger();
    action(form, "mnuOpen")->trigger();
  }
  if (!opened.isEmpty()) {
    // The other file is refused: the project opened before stays, and so does Make Site.
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY(action(form, "mnuSite")->isEnabled());
    QVERIFY(action(form, "mnudo")->isEnabled());
    return;
  }
  // Make Site is off and says what it needs; given anyway (its toolbar button's number), it
  // does nothing.
  QVERIFY(!action(form, "mnuSite")->isEnabled());
  QVERIFY(!button(form, 4)->isEnabled());
  QVERIFY(button(form, 4)->toolTip().contains(QStringLiteral("Open a project, a group or a folder first")));
  form.toolbarButtonClick(4);
  QVERIFY(w.dialogs.folderCalls.empty());
  QVERIFY(w.dialogs.messages.isEmpty());
  QVERIFY(!action(form, "mnudo")->isEnabled());
}

void SiteTest::theCodePageIsRemembered() {
  test::WindowFixture w;
  QCOMPARE(w.form->codePage(), "windows-1252");
  QVERIFY(codePageItem(*w.form, "windows-1252")->isChecked());
  codePageItem(*w.form, "cp932")->trigger();
  QCOMPARE(w.form->codePage(), "cp932");
  w.form.reset();

  // The next session starts with it.
  MainWindow next(w.dialogs);
  QCOMPARE(next.codePage(), "cp932");
  QVERIFY(codePageItem(next, "cp932")->isChecked());
  QVERIFY(!codePageItem(next, "windows-1252")->isChecked());
  QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "Source Quillmark",
                     "source-quillmark")
               .value("site/codePage")
               .toString(),
           QStringLiteral("cp932"));

  // A stored name that the menu does not offer gives the default.
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Source Quillmark", "source-quillmark")
      .setValue("site/codePage", "no-such-code-page");
  MainWindow third(w.dialogs);
  QCOMPARE(third.codePage(), "windows-1252");
  QVERIFY(codePageItem(third, "windows-1252")->isChecked());
}

void SiteTest::theCodePageDecodesTheSources() {
  // A module with a comment in Cyrillic, written in Windows-1251: "Привет".
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("proj/Greet.vbp"),
                    "Type=Exe\r\nModule=Greet; Greet.bas\r\nName=\"Greet\"\r\n"));
  QVERIFY(writeFile(dir.filePath("proj/Greet.bas"),
                    "Attribute VB_Name = \"Greet\"\r\n' \xcf\xf0\xe8\xe2\xe5\xf2\r\n"
                    "Public Sub Hello()\r\nEnd Sub\r\n"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {dir.filePath("proj/Greet.vbp")};
  action(form, "mnuOpen")->trigger();
  codePageItem(form, "windows-1251")->trigger();
  w.dialogs.folderAnswers = {dir.filePath("site")};
  action(form, "mnuSite")->trigger();

  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  const QByteArray page = readBytes(dir.filePath("site/files/Greet.bas.html"));
  QVERIFY(!page.isEmpty());
  QVERIFY(page.contains(QStringLiteral("Привет").toUtf8()));
}

void SiteTest::aGroupIsDocumented() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {inExampleFolder("Demo.vbg")};
  action(form, "mnuOpen")->trigger();
  // The group's projects' members are listed, each with its project; nothing is read for
  // the classic pages.
  QVERIFY2(rowsAreMembers(form, kExampleMembers + QStringList{"Strings.cls"}),
           qPrintable(rowTexts(form).join('\n')));
  QCOMPARE(form.session().project.projectType, u".vbg");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo.vbg");
  // Make Site documents the group; Do it now documents one project.
  QVERIFY(action(form, "mnuSite")->isEnabled());
  QVERIFY(!action(form, "mnudo")->isEnabled());

  w.dialogs.folderAnswers = {dir.path()};
  action(form, "mnuSite")->trigger();
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QVERIFY(QFileInfo(dir.filePath("index.html")).isFile());
  // Both projects' members: the example's and the tools' class.
  QVERIFY2(rowsAreMembers(form, kExampleMembers + QStringList{"Strings.cls"}),
           qPrintable(rowTexts(form).join('\n')));
  for (int row = 1; row <= form.fileCount(); ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  QCOMPARE(form.statusText(), u"Done");

  // Do it now on a group does nothing and asks for no folder.
  QVERIFY(!action(form, "mnudo")->isEnabled());
  form.toolbarButtonClick(3);
  QCOMPARE(form.fileCount(), 6);
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(1));
}

void SiteTest::aFolderIsDocumented() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  // The folder of the example's projects and group.
  const QString folder = QFileInfo(exampleProject()).absolutePath();
  w.dialogs.openFolderAnswers = {QString(), folder};
  action(form, "mnuOpenFolder")->trigger();  // cancelled: nothing changes
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(!action(form, "mnuSite")->isEnabled());
  action(form, "mnuOpenFolder")->trigger();
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  // The list shows the members of both projects, each once though the group lists them too.
  QVERIFY2(rowsAreMembers(form, kExampleMembers + QStringList{"Strings.cls"}), qPrintable(rowTexts(form).join('\n')));
  QCOMPARE(form.caption(), u"Source Quillmark - " + QFileInfo(folder).fileName().toStdU16String());
  QVERIFY(action(form, "mnuSite")->isEnabled());
  QVERIFY(!action(form, "mnudo")->isEnabled());

  w.dialogs.folderAnswers = {dir.path()};
  action(form, "mnuSite")->trigger();
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  for (const char* page : {"index.html", "groups/Demo.html", "Demo/index.html", "DemoTools/index.html"})
    QVERIFY2(QFileInfo(dir.filePath(page)).isFile(), page);
  for (int row = 1; row <= form.fileCount(); ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  QCOMPARE(form.statusText(), u"Done");

  // A folder without a project says so, and what was open stays open.
  QTemporaryDir empty;
  w.dialogs.openFolderAnswers = {empty.path()};
  action(form, "mnuOpenFolder")->trigger();
  QCOMPARE(w.dialogs.messages.size(), 1);
  QVERIFY2(w.dialogs.messages[0].contains("no project (.vbp) or group (.vbg)"), qPrintable(w.dialogs.messages[0]));
  QCOMPARE(form.fileCount(), 6);
  QVERIFY(action(form, "mnuSite")->isEnabled());
}

void SiteTest::doItNowAfterMakeSiteDocumentsTheClassicRows() {
  QTemporaryDir dir;
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {exampleProject()};
  action(form, "mnuOpen")->trigger();
  w.dialogs.folderAnswers = {dir.filePath("site"), dir.filePath("classic")};
  QVERIFY(QDir().mkpath(dir.filePath("classic")));
  action(form, "mnuSite")->trigger();
  QCOMPARE(form.fileCount(), 5);

  action(form, "mnudo")->trigger();
  QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messages.join('\n')));
  QCOMPARE(rowTexts(form), exampleRows());
  for (int row = 1; row <= 3; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Ok);
  // Only the classic rows: the site's own members are left unmarked.
  for (int row = 4; row <= 5; ++row) QCOMPARE(form.fileStatus(row), FileStatus::Listed);
  QCOMPARE(form.statusText(), u"Done");
  QCOMPARE(form.caption(), u"Source Quillmark - Demo");
  QCOMPARE(toQ(form.session().project.outputFolder), native(dir.filePath("classic")) + u'\\');
  for (const char* page : {"index.html", "Form1.html", "Module1.html", "Gauge.html"})
    QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("classic/") + page)).isFile(), page);
  // The classic pages leave the class and the property page out, as before.
  QVERIFY(!QFileInfo(dir.filePath("classic/Account.html")).exists());
  QVERIFY(!QFileInfo(dir.filePath("classic/GaugePage.html")).exists());

  // A second site run after that lists every member again, and New empties the list.
  w.dialogs.folderAnswers = {dir.filePath("site")};
  action(form, "mnuSite")->trigger();
  QVERIFY(rowsAreMembers(form, kExampleMembers));
  action(form, "mnuNew")->trigger();
  QCOMPARE(form.fileCount(), 0);
  QVERIFY(!action(form, "mnuSite")->isEnabled());
  form.toolbarButtonClick(3);
  QCOMPARE(form.fileCount(), 0);
  QCOMPARE(w.dialogs.folderCalls.size(), size_t(3));  // no rows: no folder asked for
}

QTEST_MAIN(SiteTest)
#include "site_test.moc"
