// The dialogs of the window system as the window shows them: the Open dialog, the message
// box and the output folder chooser, answered from their own event loops.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "scripted_dialogs.h"
#include "ui/folder_browser.h"

using namespace qm;
using qm::test::writeFile;

namespace {

// Answers the next modal dialog of type T from inside its event loop. If no such dialog
// opens, the answer never runs; opened() says whether it did.
template <typename T>
class WhenOpens {
 public:
  explicit WhenOpens(std::function<void(T*)> answer) {
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        timer_.stop();
        opened_ = true;
        answer(dialog);
      }
    });
    timer_.start(5);
  }
  bool opened() const { return opened_; }

 private:
  QTimer timer_;
  bool opened_ = false;
};

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Types a file name into the dialog's name box, as a user does. selectFile would leave
// the box as it is once the box has the focus, which depends on how soon the window
// system activates the dialog.
void typeFileName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  edit->setText(name);
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void openDialog();
  void openDialogTakesExistingFilesOnly();
  void messageBox();
  void questionBox();
  void folderChooser();
  void folderChooserCancelled();
  void startFolders_data();
  void startFolders();

 private:
  QTemporaryDir home_;
};

void DialogsTest::initTestCase() {
  // A home of our own, so that the standard locations are known: a desktop and documents,
  // no music folder.
  QVERIFY(home_.isValid());
  qputenv("HOME", home_.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
  QVERIFY(QDir(home_.path()).mkpath("Desktop"));
  QVERIFY(QDir(home_.path()).mkpath("Documents"));
  QVERIFY(QDir(home_.path()).mkpath("Work/Projects"));
  test::settingsIn(home_.path() + "/settings");
}

void DialogsTest::openDialog() {
  QTemporaryDir dir;
  const QString project = dir.filePath("Demo.vbp");
  QVERIFY(writeFile(project, "Name=\"Demo\"\r\n"));
  QWidget owner;
  SystemDialogs dialogs;

  QStringList filters;
  QString selectedFilter, title, firstStart;
  QFileDialog::FileMode mode{};
  bool modal = false, owned = false;
  WhenOpens<QFileDialog> cancel([&](QFileDialog* d) {
    filters = d->nameFilters();
    selectedFilter = d->selectedNameFilter();
    mode = d->fileMode();
    modal = d->isModal();
    owned = d->parentWidget() == &owner;
    title = d->windowTitle();
    firstStart = d->directory().absolutePath();
    d->reject();
  });
  QVERIFY(dialogs.openProjectFile(&owner).isEmpty());
  QVERIFY(cancel.opened());
  QCOMPARE(firstStart, QDir(home_.path()).absolutePath());  // nothing picked yet: home
  QCOMPARE(filters, (QStringList{"Visual Basic Project (*.vbp)", "Delphi Project (*.dpr)",
                                 "Visual C++ Project (*.dsw)", "Project groups (*.vbg)"}));
  QCOMPARE(selectedFilter, filters.front());
  QCOMPARE(mode, QFileDialog::ExistingFile);
  QVERIFY(modal);
  QVERIFY(owned);
  QCOMPARE(title, QStringLiteral("Open"));

  WhenOpens<QFileDialog> pick([&](QFileDialog* d) {
    d->setDirectory(dir.path());
    typeFileName(d, QStringLiteral("Demo.vbp"));
    static_cast<QDialog*>(d)->accept();
  });
  QCOMPARE(dialogs.openProjectFile(&owner), native(project));
  QVERIFY(pick.opened());

  // The next time, in the next session too, the dialog opens where the last project was.
  for (int session = 0; session < 2; ++session) {
    SystemDialogs next;
    QString startedIn;
    WhenOpens<QFileDialog> again([&](QFileDialog* d) {
      startedIn = d->directory().absolutePath();
      d->reject();
    });
    QVERIFY((session == 0 ? dialogs : next).openProjectFile(&owner).isEmpty());
    QCOMPARE(startedIn, QDir(dir.path()).absolutePath());
  }
}

void DialogsTest::openDialogTakesExistingFilesOnly() {
  QTemporaryDir dir;
  SystemDialogs dialogs;
  bool warned = false, stayedOpen = false;
  // The dialog answers a name that does not exist with a warning of its own.
  WhenOpens<QMessageBox> warning([&](QMessageBox* box) {
    warned = true;
    box->accept();
  });
  WhenOpens<QFileDialog> typeMissing([&](QFileDialog* d) {
    d->setDirectory(dir.path());
    typeFileName(d, QStringLiteral("Missing.vbp"));
    static_cast<QDialog*>(d)->accept();
    stayedOpen = d->isVisible();
    d->reject();
  });
  QVERIFY(dialogs.openProjectFile(nullptr).isEmpty());
  QVERIFY(typeMissing.opened());
  QVERIFY(warned);
  QVERIFY(stayedOpen);
}

void DialogsTest::messageBox() {
  QWidget owner;
  SystemDialogs dialogs;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::Warning;
  QMessageBox::StandardButtons buttons;
  bool modal = false, owned = false;
  WhenOpens<QMessageBox> ok([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    modal = box->isModal();
    owned = box->parentWidget() == &owner;
    box->button(QMessageBox::Ok)->click();
  });
  dialogs.message(&owner, QStringLiteral("Path not found: /x/index.html"), window::MessageKind::Error);
  QVERIFY(ok.opened());
  QCOMPARE(title, QStringLiteral("Source Quillmark"));
  QCOMPARE(text, QStringLiteral("Path not found: /x/index.html"));
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(modal);
  QVERIFY(owned);
}

void DialogsTest::questionBox() {
  QWidget owner;
  SystemDialogs dialogs;
  for (const bool yes : {true, false}) {
    QString title, text, details;
    QMessageBox::StandardButtons buttons;
    bool modal = false, owned = false;
    WhenOpens<QMessageBox> answer([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      details = box->detailedText();
      buttons = box->standardButtons();
      modal = box->isModal();
      owned = box->parentWidget() == &owner;
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QCOMPARE(dialogs.question(&owner, QStringLiteral("Open it?"),
                              yes ? QStringLiteral("Error: A.frm: file not found") : QString(),
                              window::MessageKind::Question, true),
             yes);
    QVERIFY(answer.opened());
    QCOMPARE(title, QStringLiteral("Source Quillmark"));
    QCOMPARE(text, QStringLiteral("Open it?"));
    QCOMPARE(details, yes ? QStringLiteral("Error: A.frm: file not found") : QString());
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(modal);
    QVERIFY(owned);
  }
}

void DialogsTest::folderChooser() {
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("Out"));
  QWidget owner;

  // As the Document command asks: "c:\" is where the dialog starts, the file-system root.
  QString title, startedIn;
  QFileDialog::FileMode mode{};
  bool dirsOnly = false, modal = false, owned = false;
  WhenOpens<QFileDialog> pick([&](QFileDialog* d) {
    title = d->windowTitle();
    startedIn = d->directory().absolutePath();
    mode = d->fileMode();
    dirsOnly = d->testOption(QFileDialog::ShowDirsOnly);
    modal = d->isModal();
    owned = d->parentWidget() == &owner;
    d->setDirectory(dir.filePath("Out"));
    static_cast<QDialog*>(d)->accept();
  });
  const std::u16string chosen = browseForFolder(&owner, u"Select a Folder to Write to",
                                                FolderLocation::folder(u"c:\\"));
  QVERIFY(pick.opened());
  QCOMPARE(QString::fromStdU16String(chosen), native(dir.filePath("Out")));
  QCOMPARE(title, QStringLiteral("Select a Folder to Write to"));
  QCOMPARE(startedIn, QDir::rootPath());
  QCOMPARE(mode, QFileDialog::Directory);
  QVERIFY(dirsOnly);
  QVERIFY(modal);
  QVERIFY(owned);

  // The root itself keeps its separator.
  WhenOpens<QFileDialog> root([&](QFileDialog* d) {
    d->setDirectory(QDir::rootPath());
    static_cast<QDialog*>(d)->accept();
  });
  QCOMPARE(QString::fromStdU16String(browseForFolder(nullptr, u"Root", FolderLocation::missing())),
           native(QDir::rootPath()));
  QVERIFY(root.opened());
}

void DialogsTest::folderChooserCancelled() {
  WhenOpens<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
  QVERIFY(browseForFolder(nullptr, u"Select a Folder to Write to",
                          FolderLocation::folder(u"c:\\"))
              .empty());
  QVERIFY(cancel.opened());
}

void DialogsTest::startFolders_data() {
  const QString home = home_.path();
  QTest::addColumn<QString>("given");  // as the caller passes it, number or path
  QTest::addColumn<QString>("expected");
  QTest::newRow("missing: the desktop") << QString() << home + "/Desktop";
  QTest::newRow("0: the desktop") << "0" << home + "/Desktop";
  QTest::newRow("5: my documents") << "5" << home + "/Documents";
  QTest::newRow("a number given as text with blanks") << " 5 " << home + "/Documents";
  QTest::newRow("40: the profile") << "40" << home;
  QTest::newRow("13: music, not present here") << "13" << home;
  QTest::newRow("a number without a location") << "9999" << home;
  QTest::newRow("c:\\ is the root") << "c:\\" << QDir::rootPath();
  QTest::newRow("a folder in another letter case")
      << "C:" + QDir::toNativeSeparators(home).replace('/', '\\') + "\\WORK\\projects"
      << home + "/Work/Projects";
  QTest::newRow("a folder not there: its nearest parent") << home + "/Work/Gone/Deeper"
                                                          << home + "/Work";
  QTest::newRow("a climb with ..") << home + "/Work/Projects/../Projects" << home + "/Work/Projects";
}

void DialogsTest::startFolders() {
#ifdef _WIN32
  QSKIP("the standard locations of this system do not follow HOME");
#endif
  QFETCH(QString, given);
  QFETCH(QString, expected);
  const FolderLocation location = FolderLocation::fromText(given.toStdU16String());
  QCOMPARE(QDir(folderForLocation(location)).canonicalPath(), QDir(expected).canonicalPath());
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
