// What the window keeps between sessions and tells about itself: File > Recent Projects,
// its size and place, and Help > About.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "scripted_dialogs.h"

using namespace qm;
using qm::test::action;
using qm::test::exampleProject;
using qm::test::rowTexts;
using qm::test::writeFile;

namespace {

QMenu* recentMenu(MainWindow& form) { return form.findChild<QMenu*>(QStringLiteral("mnuRecent")); }

QStringList recentItems(MainWindow& form) {
  QStringList items;
  for (const QAction* item : recentMenu(form)->actions()) items << item->text();
  return items;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

class SessionTest : public QObject {
  Q_OBJECT

 private slots:
  void recentProjectsNewestFirst();
  void aMissingRecentProjectIsTakenOff();
  void sizeAndPlaceAreKept();
  void aboutTellsTheVersion();
};

void SessionTest::recentProjectsNewestFirst() {
  QTemporaryDir dir;
  QStringList projects;
  for (int i = 1; i <= 10; ++i) {
    projects << native(dir.filePath(QStringLiteral("P%1 & Co/P%1.vbp").arg(i)));
    QVERIFY(writeFile(projects.back(), QStringLiteral("Name=\"P%1\"\r\n").arg(i).toUtf8()));
  }
  test::WindowFixture w;
  MainWindow& form = *w.form;
  QVERIFY(!recentMenu(form)->menuAction()->isEnabled());
  for (const QString& project : projects) w.dialogs.openAnswers.push_back(project);
  for (int i = 0; i < 10; ++i) action(form, "mnuOpen")->trigger();
  // A project opened again moves to the top, once.
  w.dialogs.openAnswers = {projects[4]};
  action(form, "mnuOpen")->trigger();

  const QStringList expected = {projects[4], projects[9], projects[8], projects[7],
                                projects[6], projects[5], projects[3], projects[2]};
  QCOMPARE(form.recentProjects(), expected);
  QVERIFY(recentMenu(form)->menuAction()->isEnabled());
  const QStringList items = recentItems(form);
  QCOMPARE(items.size(), 8);
  // Numbered for the keyboard; an ampersand of the path shows as itself.
  QCOMPARE(items[0], QStringLiteral("&1 ") + QString(projects[4]).replace("&", "&&"));
  QCOMPARE(items[7], QStringLiteral("&8 ") + QString(projects[2]).replace("&", "&&"));

  // The next session lists the same; choosing one opens it.
  w.form.reset();
  MainWindow next(w.dialogs);
  QCOMPARE(next.recentProjects(), expected);
  QCOMPARE(recentItems(next).size(), 8);
  recentMenu(next)->actions().at(3)->trigger();
  QCOMPARE(next.session().project.projectName, u"P8");
  QCOMPARE(next.caption(), u"Source Quillmark - P8");
  QCOMPARE(next.recentProjects().front(), projects[7]);
  QVERIFY(w.dialogs.messages.isEmpty());
}

void SessionTest::aMissingRecentProjectIsTakenOff() {
  QTemporaryDir dir;
  const QString kept = native(dir.filePath("Kept.vbp"));
  const QString gone = native(dir.filePath("Gone.vbp"));
  QVERIFY(writeFile(kept, "Name=\"Kept\"\r\n"));
  QVERIFY(writeFile(gone, "Name=\"Gone\"\r\n"));
  test::WindowFixture w;
  MainWindow& form = *w.form;
  w.dialogs.openAnswers = {kept, gone};
  action(form, "mnuOpen")->trigger();
  action(form, "mnuOpen")->trigger();
  QVERIFY(QFile::remove(gone));

  recentMenu(form)->actions().at(0)->trigger();
  QCOMPARE(w.dialogs.messages,
           QStringList{"The project is no longer there and is taken off the recent projects: " +
                       gone});
  QCOMPARE(form.recentProjects(), QStringList{kept});
  QApplication::processEvents();
  QCOMPARE(recentItems(form), QStringList{"&1 " + kept});
  // Nothing else changed: the project read before is still the one shown.
  QCOMPARE(form.caption(), u"Source Quillmark - Gone");
}

void SessionTest::sizeAndPlaceAreKept() {
  test::WindowFixture w;
  w.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
  // Small enough for the screen at every scale factor the suite runs at.
  w.form->resize(380, 270);
  w.form->move(4, 3);
  QTRY_COMPARE(w.form->size(), QSize(380, 270));
  const QPoint place = w.form->pos();
  action(*w.form, "mnuExit")->trigger();
  w.form.reset();

  MainWindow next(w.dialogs);
  next.show();
  QVERIFY(QTest::qWaitForWindowExposed(&next));
  QCOMPARE(next.size(), QSize(380, 270));
  QCOMPARE(next.pos(), place);
  next.close();

  // A place kept on a larger screen (or at a smaller scale factor) is brought onto this one.
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Source Quillmark", "source-quillmark")
      .setValue("window/place", QRect(5000, 4000, 9000, 7000));
  MainWindow moved(w.dialogs);
  moved.show();
  QVERIFY(QTest::qWaitForWindowExposed(&moved));
  const QRect free = moved.screen()->availableGeometry();
  QVERIFY(free.contains(QRect(moved.pos(), moved.size())));
}

void SessionTest::aboutTellsTheVersion() {
  test::WindowFixture w;
  action(*w.form, "mnuAbout")->trigger();
  // Checked first because the next line takes the message at index 0.
  QCOMPARE(w.dialogs.messages.size(), 1);
  const QString message = w.dialogs.messages[0];
  // The line break after the version is part of the match, so a longer version with the same
  // beginning would fail.
  QVERIFY2(message.startsWith(QStringLiteral("Source Quillmark " QUILLMARK_VERSION "\n")),
           qPrintable(message));
}

QTEST_MAIN(SessionTest)
#include "session_test.moc"
