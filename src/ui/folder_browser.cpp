#include "ui/folder_browser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/paths.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

// Special-folder numbers of the projects' home system, and the standard locations that
// play their part here.
std::optional<QStandardPaths::StandardLocation> standardLocation(int number) {
  switch (number) {
    case 0x00:  // the desktop
    case 0x10:  // the desktop folder
    case 0x19:  // the desktop folder shared by all users
      return QStandardPaths::DesktopLocation;
    case 0x05:  // my documents
    case 0x0c:
    case 0x2e:  // documents shared by all users
      return QStandardPaths::DocumentsLocation;
    case 0x0d:  // my music
    case 0x35:
      return QStandardPaths::MusicLocation;
    case 0x0e:  // my videos
    case 0x37:
      return QStandardPaths::MoviesLocation;
    case 0x27:  // my pictures
    case 0x36:
      return QStandardPaths::PicturesLocation;
    case 0x28:  // the user's profile
      return QStandardPaths::HomeLocation;
    case 0x1a:  // application data
    case 0x1c:  // local application data
      return QStandardPaths::GenericDataLocation;
    case 0x20:  // internet cache
      return QStandardPaths::GenericCacheLocation;
    case 0x14:  // fonts
      return QStandardPaths::FontsLocation;
    case 0x02:  // the start menu's programs
      return QStandardPaths::ApplicationsLocation;
    default:
      return std::nullopt;
  }
}

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

QString toQString(const fs::path& p) {
  return QDir::toNativeSeparators(QString::fromStdU16String(pathText(p)));
}

std::u16string withoutDriveLetter(const std::u16string& text) {
#ifdef _WIN32
  return text;
#else
  // Without drive letters every drive is the one file system, read from its root.
  const bool hasDrive = text.size() >= 2 && text[1] == u':' &&
                        ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z'));
  if (!hasDrive) return text;
  std::u16string rest = text.substr(2);
  if (rest.empty() || (rest[0] != u'\\' && rest[0] != u'/')) rest.insert(rest.begin(), u'/');
  return rest;
#endif
}

QString existingFolderFor(const std::u16string& text) {
  fs::path p = resolveExisting(withoutDriveLetter(text));
  std::error_code ec;
  const fs::path absolute = fs::absolute(p, ec);
  if (!ec) p = absolute;
  while (!isFolder(p) && p.has_relative_path()) p = p.parent_path();
  return isFolder(p) ? toQString(p) : QDir::homePath();
}

// Qt's own folder dialog (a native one would take neither the suggested name nor the
// question below, and is driven differently on each desktop), which makes a named folder
// that does not exist instead of refusing it.
class FolderDialog final : public QFileDialog {
 public:
  FolderDialog(QWidget* owner, const QString& title, const QString& start)
      : QFileDialog(owner, title, start) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    // The dialog turns Open off for a name that does not exist; here such a name is a
    // folder to make, so Open (and Enter) stay on for it.
    if (QLineEdit* name = nameBox())
      connect(name, &QLineEdit::textChanged, this, [this] { keepOpenOnForNewName(); });
    connect(this, &QFileDialog::directoryEntered, this, [this] { keepOpenOnForNewName(); });
  }

  QLineEdit* nameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  void accept() override {
    const QStringList chosen = selectedFiles();
    const QString path = chosen.isEmpty() ? QString() : chosen.front();
    if (!path.isEmpty() && !QFileInfo::exists(path) && !makeFolder(path)) return;
    QFileDialog::accept();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    keepOpenOnForNewName();
  }

 private:
  void keepOpenOnForNewName() {
    QLineEdit* name = nameBox();
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (!name || !open || name->text().trimmed().isEmpty()) return;
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && !QFileInfo::exists(chosen.front())) open->setEnabled(true);
  }

  // Asks whether to make the folder and makes it, with its parents; false when the user
  // declines or it could not be made (the user is told why), and the dialog stays open.
  bool makeFolder(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QMessageBox ask(QMessageBox::Question, QString::fromStdU16String(kAppTitle),
                    QStringLiteral("The folder %1 does not exist. Make it?").arg(shown),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName(QStringLiteral("makeFolder"));
    ask.setDefaultButton(QMessageBox::Yes);
    ask.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ask.setAccessibleName(ask.windowTitle() + QStringLiteral(": ") + ask.text());
    if (ask.exec() != QMessageBox::Yes) return false;

    std::error_code ec;
    fs::create_directories(nativePath(path.toStdU16String()), ec);
    if (!ec) return true;
    QMessageBox failed(QMessageBox::Critical, QString::fromStdU16String(kAppTitle),
                       QStringLiteral("The folder %1 could not be made: %2")
                           .arg(shown, QString::fromLocal8Bit(ec.message())),
                       QMessageBox::Ok, this);
    failed.setObjectName(QStringLiteral("folderNotMade"));
    failed.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    failed.setAccessibleName(failed.windowTitle() + QStringLiteral(": ") + failed.text());
    failed.exec();
    return false;
  }
};

}  // namespace

QString folderForLocation(const FolderLocation& location) {
  switch (location.kind) {
    case FolderLocation::Kind::Path:
      if (!location.path.empty()) return existingFolderFor(location.path);
      break;
    case FolderLocation::Kind::SpecialFolder:
      if (location.specialFolder == 0x11) return QDir::rootPath();  // my computer: all drives
      if (const auto standard = standardLocation(location.specialFolder)) {
        const QString folder = QStandardPaths::writableLocation(*standard);
        if (!folder.isEmpty() && QDir(folder).exists()) return QDir::toNativeSeparators(folder);
      }
      return QDir::homePath();
    case FolderLocation::Kind::Missing:
      break;
  }
  return folderForLocation(FolderLocation::special(0));
}

std::u16string browseForFolder(QWidget* owner, const std::u16string& title,
                               const FolderLocation& initial, const FolderLocation& root,
                               const std::u16string& suggestedName) {
  const FolderLocation& start = initial.kind == FolderLocation::Kind::Missing ? root : initial;
  FolderDialog dialog(owner, QString::fromStdU16String(title), folderForLocation(start));
  dialog.setObjectName(QStringLiteral("browseForFolder"));
  dialog.setAccessibleName(QString::fromStdU16String(title));
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!suggestedName.empty())
    if (QLineEdit* name = dialog.nameBox()) name->setText(QString::fromStdU16String(suggestedName));
  if (dialog.exec() != QDialog::Accepted) return {};

  // Only a folder of the file system can take the pages; a place of another kind (a
  // network location the dialog offers, say) gives no path.
  const QList<QUrl> chosen = dialog.selectedUrls();
  if (chosen.isEmpty() || !chosen.front().isLocalFile()) return {};
  const QString path = chosen.front().toLocalFile();
  if (path.isEmpty()) return {};
  return QDir::toNativeSeparators(path).toStdU16String();
}

}  // namespace qm
