// The dialogs of the window system as the window shows them: the Open dialog, the message
// box and the output folder chooser, answered from their own event loops.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>

#include "scripted_dialogs.h"
#include "ui/folder_browser.h"

using namespace qm;
using qm::test::writeFile;

namespace {

// How long a step of a dialog may take: it opens, is answered and closes well within it.
constexpr int kStepMs = 5000;

// Answers the next modal dialog of type T from inside its event loop; opened() says
// whether it opened. A step never waits forever: when the dialog has not opened, or is
// still open, kStepMs after this was made, the test fails with the step's name and every
// modal dialog is closed, so that the call under test returns.
template <typename T>
class WhenOpens {
 public:
  // `dialog` names the dialog ("the Open dialog"), `step` what the answer does to it
  // ("accept() with Demo.vbp typed"), for the failure's message.
  WhenOpens(QString dialog, QString step, std::function<void(T*)> answer)
      : dialog_(std::move(dialog)), step_(std::move(step)) {
    QObject::connect(&poll_, &QTimer::timeout, [this, answer] {
      if (auto* open = qobject_cast<T*>(QApplication::activeModalWidget())) {
        poll_.stop();
        opened_ = true;
        shown_ = open;
        answer(open);
      }
    });
    poll_.start(5);
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, [this] { giveUp(); });
    deadline_.start(kStepMs);
  }
  bool opened() const { return opened_; }

 private:
  void giveUp() {
    const bool stillOpen = shown_ && shown_->isVisible();
    if (opened_ && !stillOpen) return;
    poll_.stop();
    const QString what = !opened_ ? dialog_ + " did not open (before: " + step_ + ")"
                                  : dialog_ + " did not close after " + step_;
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    // Close the innermost first: a warning the dialog opened over itself, then the dialog.
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      else modal->close();
      if (QApplication::activeModalWidget() == modal) modal->hide();
    }
  }

  QString dialog_, step_;
  QTimer poll_, deadline_;
  QPointer<T> shown_;
  bool opened_ = false;
};

// Expected paths go through this because the dialogs give their results with the platform's
// separators: "a/b" becomes "a\b" on Windows and stays as it is elsewhere.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Types a file name into the dialog's name box, as a user does. selectFile would leave
// the box as it is once the box has the focus, which depends on how soon the window
// system activates the dialog.
void typeFileName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY2(edit, "the file dialog has no name box: a native dialog of the platform theme?");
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
  void folderChooserStart_data();
  void folderChooserStart();
  void folderChooserMakesANewFolder();
  void folderChooserNewFolderDeclinedOrImpossible();
  void startFolders_data();
  void startFolders();

 private:
  // The folder lasts as long as the test object, so every test function sees the same home; it is
  // deleted with the object.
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
  // The tests drive Qt's own dialogs. A platform theme may give native ones instead (GTK's,
  // with qt6ct set to its dialogs or QT_QPA_PLATFORMTHEME=gtk3 on a desktop), which have no
  // name box to type into and which accept() does not close.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void DialogsTest::openDialog() {
  QTemporaryDir dir;
  const QString project = dir.filePath("Demo.vbp");
  QVERIFY(writeFile(project, "Name=\"Demo\"\r\n"));
  QWidget owner;
  SystemDialogs dialogs;

  QStringList filters;
  QString selectedFilter, title, firstStart, accessibleName;
  QFileDialog::FileMode mode{};
  bool modal = false, owned = false;
  WhenOpens<QFileDialog> cancel("the Open dialog", "reject()", [&](QFileDialog* d) {
    filters = d->nameFilters();
    selectedFilter = d->selectedNameFilter();
    mode = d->fileMode();
    modal = d->isModal();
    owned = d->parentWidget() == &owner;
    title = d->windowTitle();
    firstStart = d->directory().absolutePath();
    accessibleName = d->accessibleName();
    d->reject();
  });
  QVERIFY(dialogs.openProjectFile(&owner).isEmpty());
  QVERIFY(cancel.opened());
  QCOMPARE(firstStart, QDir(home_.path()).absolutePath());  // nothing picked yet: home
  QCOMPARE(filters, (QStringList{"VB6 projects and groups (*.vbp *.vbg)", "VB6 projects (*.vbp)",
                                 "VB6 project groups (*.vbg)", "All files (*)"}));
  QCOMPARE(selectedFilter, QStringLiteral("VB6 projects and groups (*.vbp *.vbg)"));
  QVERIFY(!accessibleName.isEmpty());
  QCOMPARE(mode, QFileDialog::ExistingFile);
  QVERIFY(modal);
  QVERIFY(owned);
  QCOMPARE(title, QStringLiteral("Open"));

  WhenOpens<QFileDialog> pick("the Open dialog", "accept() with Demo.vbp typed",
                              [&](QFileDialog* d) {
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
    WhenOpens<QFileDialog> again("the Open dialog of the next session", "reject()",
                                 [&](QFileDialog* d) {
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
  WhenOpens<QMessageBox> warning("the warning of a missing file", "accept()",
                                 [&](QMessageBox* box) {
    warned = true;
    box->accept();
  });
  WhenOpens<QFileDialog> typeMissing("the Open dialog",
                                     "accept() with Missing.vbp typed, then reject()",
                                     [&](QFileDialog* d) {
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
  const QList<std::pair<window::MessageKind, QMessageBox::Icon>> kinds{
      {window::MessageKind::Information, QMessageBox::Information},
      {window::MessageKind::Warning, QMessageBox::Warning},
      {window::MessageKind::Error, QMessageBox::Critical},
      {window::MessageKind::Question, QMessageBox::Question}};
  for (const auto& [kind, expectedIcon] : kinds) {
    QString title, text, name;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextInteractionFlags flags;
    bool modal = false, owned = false;
    WhenOpens<QMessageBox> ok("the message", "a click on OK", [&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      flags = box->textInteractionFlags();
      name = box->accessibleName();
      modal = box->isModal();
      owned = box->parentWidget() == &owner;
      box->button(QMessageBox::Ok)->click();
    });
    dialogs.message(&owner, QStringLiteral("Path not found: /x/index.html"), kind);
    QVERIFY(ok.opened());
    QCOMPARE(title, QStringLiteral("Source Quillmark"));
    QCOMPARE(text, QStringLiteral("Path not found: /x/index.html"));
    QCOMPARE(icon, expectedIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The text can be selected and copied; a screen reader says the title and the text.
    QVERIFY(flags.testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    QVERIFY(name.contains(title));
    QVERIFY(name.contains(text));
    QVERIFY(modal);
    QVERIFY(owned);
  }
}

void DialogsTest::questionBox() {
  QWidget owner;
  SystemDialogs dialogs;
  for (const bool yes : {true, false}) {
    QString title, text, details, name;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* yesButton = nullptr;
    Qt::TextInteractionFlags flags;
    bool modal = false, owned = false;
    WhenOpens<QMessageBox> answer("the question", yes ? "a click on Yes" : "a click on No",
                                  [&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      details = box->detailedText();
      buttons = box->standardButtons();
      icon = box->icon();
      defaultButton = box->defaultButton();
      yesButton = box->button(QMessageBox::Yes);
      flags = box->textInteractionFlags();
      name = box->accessibleName();
      modal = box->isModal();
      owned = box->parentWidget() == &owner;
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    // The second is a question whose Yes would replace a file: a warning, No by default.
    const bool answered =
        yes ? dialogs.question(&owner, QStringLiteral("Open it?"),
                               QStringLiteral("Error: A.frm: file not found"))
            : dialogs.question(&owner, QStringLiteral("Open it?"), QString(),
                               window::MessageKind::Warning, false);
    QCOMPARE(answered, yes);
    QVERIFY(answer.opened());
    QCOMPARE(title, QStringLiteral("Source Quillmark"));
    QCOMPARE(text, QStringLiteral("Open it?"));
    QCOMPARE(details, yes ? QStringLiteral("Error: A.frm: file not found") : QString());
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(icon, yes ? QMessageBox::Question : QMessageBox::Warning);
    QCOMPARE(defaultButton == yesButton, yes);
    QVERIFY(flags.testFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    QVERIFY(name.contains(text));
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
  WhenOpens<QFileDialog> pick("the folder chooser", "accept() in Out", [&](QFileDialog* d) {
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
  WhenOpens<QFileDialog> root("the folder chooser", "accept() in the root", [&](QFileDialog* d) {
    d->setDirectory(QDir::rootPath());
    static_cast<QDialog*>(d)->accept();
  });
  QCOMPARE(QString::fromStdU16String(browseForFolder(nullptr, u"Root", FolderLocation::missing())),
           native(QDir::rootPath()));
  QVERIFY(root.opened());
}

void DialogsTest::folderChooserCancelled() {
  WhenOpens<QFileDialog> cancel("the folder chooser", "reject()",
                                [](QFileDialog* d) { d->reject(); });
  QVERIFY(browseForFolder(nullptr, u"Select a Folder to Write to",
                          FolderLocation::folder(u"c:\\"))
              .empty());
  QVERIFY(cancel.opened());
}

void DialogsTest::folderChooserStart_data() {
  const QString home = home_.path();
  QTest::addColumn<QString>("initial");  // empty: missing
  QTest::addColumn<QString>("root");
  QTest::addColumn<QString>("expected");
  QTest::newRow("a start folder, no root") << home + "/Work" << QString() << home + "/Work";
  QTest::newRow("a start folder before the root")
      << home + "/Work" << home + "/Documents" << home + "/Work";
  QTest::newRow("no start folder: the root") << QString() << home + "/Documents"
                                             << home + "/Documents";
  QTest::newRow("neither: the desktop") << QString() << QString() << home + "/Desktop";
}

void DialogsTest::folderChooserStart() {
  QFETCH(QString, initial);
  QFETCH(QString, root);
  QFETCH(QString, expected);
  const auto location = [](const QString& path) {
    return path.isEmpty() ? FolderLocation::missing()
                          : FolderLocation::folder(path.toStdU16String());
  };
  QString startedIn;
  WhenOpens<QFileDialog> cancel("the folder chooser", "reject()", [&](QFileDialog* d) {
    startedIn = d->directory().absolutePath();
    d->reject();
  });
  QVERIFY(browseForFolder(nullptr, u"Output", location(initial), location(root)).empty());
  QVERIFY(cancel.opened());
  QCOMPARE(QDir(startedIn).canonicalPath(), QDir(expected).canonicalPath());
}

void DialogsTest::folderChooserMakesANewFolder() {
  QTemporaryDir dir;
  const QString made = dir.filePath("Demo docs");
  // The suggested name is in the name box at open, with Open on, so that Enter takes it;
  // the folder is made once the user says Yes.
  QString nameBox, asked;
  bool openOn = false, hasNewFolder = false;
  std::optional<WhenOpens<QMessageBox>> yes;
  WhenOpens<QFileDialog> pick("the folder chooser", "Enter with Demo docs suggested",
                              [&](QFileDialog* d) {
    nameBox = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    openOn = buttons->button(QDialogButtonBox::Open)->isEnabled();
    hasNewFolder = d->findChild<QToolButton*>(QStringLiteral("newFolderButton")) != nullptr;
    yes.emplace("the question to make Demo docs", "a click on Yes", [&](QMessageBox* box) {
      asked = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
  });
  const std::u16string chosen = browseForFolder(nullptr, u"Output", FolderLocation::folder(
                                                    dir.path().toStdU16String()),
                                                FolderLocation::missing(), u"Demo docs");
  QVERIFY(pick.opened());
  QCOMPARE(nameBox, QStringLiteral("Demo docs"));
  QVERIFY(openOn);
  QVERIFY(hasNewFolder);
  QVERIFY(yes && yes->opened());
  QCOMPARE(asked, QStringLiteral("The folder %1 does not exist. Make it?").arg(native(made)));
  QCOMPARE(QString::fromStdU16String(chosen), native(made));
  QVERIFY(QFileInfo(made).isDir());

  // A typed name of a folder in a folder that is not there either: both are made.
  std::optional<WhenOpens<QMessageBox>> again;
  WhenOpens<QFileDialog> typed("the folder chooser", "accept() with Out/Pages typed",
                               [&](QFileDialog* d) {
    typeFileName(d, QStringLiteral("Out/Pages"));
    again.emplace("the question to make Out/Pages", "a click on Yes",
                  [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    static_cast<QDialog*>(d)->accept();
  });
  QCOMPARE(QString::fromStdU16String(browseForFolder(
               nullptr, u"Output", FolderLocation::folder(dir.path().toStdU16String()))),
           native(dir.filePath("Out/Pages")));
  QVERIFY(typed.opened());
  QVERIFY(QFileInfo(dir.filePath("Out/Pages")).isDir());
}

void DialogsTest::folderChooserNewFolderDeclinedOrImpossible() {
  QTemporaryDir dir;
  QVERIFY(writeFile(dir.filePath("Blocker"), "a file, not a folder"));
  // No: the dialog stays open and nothing is made. A folder that cannot be made (under a
  // file): a message with the reason, and the dialog stays open.
  for (const bool possible : {true, false}) {
    const QString name = possible ? QStringLiteral("Declined") : QStringLiteral("Blocker/Sub");
    bool stayedOpen = false;
    QString reason;
    std::optional<WhenOpens<QMessageBox>> question, failure;
    WhenOpens<QFileDialog> pick("the folder chooser",
                                "accept() with " + name + " typed, then reject()",
                                [&](QFileDialog* d) {
      typeFileName(d, name);
      question.emplace("the question to make " + name,
                       possible ? "a click on No" : "a click on Yes",
                       [&](QMessageBox* box) {
        if (!possible)
          failure.emplace("the message that " + name + " cannot be made", "a click on OK",
                          [&](QMessageBox* message) {
            reason = message->text();
            message->button(QMessageBox::Ok)->click();
          });
        box->button(possible ? QMessageBox::No : QMessageBox::Yes)->click();
      });
      static_cast<QDialog*>(d)->accept();
      stayedOpen = d->isVisible();
      d->reject();
    });
    QVERIFY(browseForFolder(nullptr, u"Output", FolderLocation::folder(dir.path().toStdU16String()))
                .empty());
    QVERIFY(pick.opened());
    QVERIFY(question && question->opened());
    QVERIFY(stayedOpen);
    QVERIFY(!QFileInfo::exists(dir.filePath(name)));
    if (!possible) {
      QVERIFY(failure && failure->opened());
      // The system's reason follows.
      const QString opening = "The folder " + native(dir.filePath(name)) + " could not be made: ";
      QVERIFY2(reason.startsWith(opening) && reason.size() > opening.size(), qPrintable(reason));
    }
  }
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
  QTest::newRow("17: my computer, all drives: the root") << "17" << QDir::rootPath();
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
  // Both sides are made canonical, so a temporary folder reached through a symbolic link, or a
  // ".." left in the path, does not count as a difference.
  QCOMPARE(QDir(folderForLocation(location)).canonicalPath(), QDir(expected).canonicalPath());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
