/*
 * Puts up the application's modal dialogs with Qt and hands back plain results: a path, a yes or
 * no, or nothing. The two Open dialogs share one stored setting: each starts from the folder it
 * names and rewrites it only after an accepted choice, so cancelling leaves it alone. Messages and
 * questions are built with their title and text first, then pass through one shared setup step
 * before they run. The output folder chooser is handed on to browseForFolder and neither reads nor
 * writes that setting here.
 */
#include "ui/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include "ui/folder_browser.h"
#include "ui/tool_settings.h"

namespace qm {

// The order matters: openProjectFile preselects the front entry, so the filter that covers both
// extensions has to stay first.
QStringList projectFileFilters() {
  return {QStringLiteral("VB6 projects and groups (*.vbp *.vbg)"),
          QStringLiteral("VB6 projects (*.vbp)"), QStringLiteral("VB6 project groups (*.vbg)"),
          QStringLiteral("All files (*)")};
}

namespace {

const QString kLastFolderKey = QStringLiteral("open/lastFolder");

// Question leaves the switch and shares the final return, which also gives any value outside the
// enumeration an icon.
QMessageBox::Icon iconOf(window::MessageKind kind) {
  switch (kind) {
    case window::MessageKind::Information:
      return QMessageBox::Information;
    case window::MessageKind::Warning:
      return QMessageBox::Warning;
    case window::MessageKind::Error:
      return QMessageBox::Critical;
    case window::MessageKind::Question:
      break;
  }
  return QMessageBox::Question;
}

// A box of the application: its title, its text selectable to copy, and a name for a
// screen reader that says both.
void prepare(QMessageBox& box, const QString& name) {
  // Call this only once the box has its title and text, because the accessible name is put
  // together from both here and does not follow later changes.
  box.setObjectName(name);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setAccessibleName(box.windowTitle() + QStringLiteral(": ") + box.text());
  box.setWindowModality(Qt::ApplicationModal);
}

// Where a project or folder was picked last, in this session or an earlier one, else the
// home folder: where Open and Open Folder start.
QString lastPickedFolder() {
  // The stored folder may have been deleted or be on a drive that is gone since it was saved, so
  // it is checked on each call.
  const QString last = ToolSettings().value(kLastFolderKey).toString();
  return last.isEmpty() || !QFileInfo(last).isDir() ? QDir::homePath() : last;
}

}  // namespace

QString SystemDialogs::openProjectFile(QWidget* owner) {
  QFileDialog dialog(owner, QStringLiteral("Open"), lastPickedFolder());
  dialog.setObjectName(QStringLiteral("commdlg"));
  dialog.setAccessibleName(QStringLiteral("Open a VB6 project or project group"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(projectFileFilters());
  dialog.selectNameFilter(projectFileFilters().front());
  // A name typed without an extension gets this one: "Demo" is taken as "Demo.vbp".
  dialog.setDefaultSuffix(QStringLiteral("vbp"));
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return {};
  const QFileInfo chosen(files.front());
  // absolutePath() drops the file name: picking /work/demo/Demo.vbp stores /work/demo. The setting
  // keeps Qt's forward slashes; only the returned path gets native separators.
  ToolSettings().setValue(kLastFolderKey, chosen.absolutePath());
  return QDir::toNativeSeparators(chosen.absoluteFilePath());
}

QString SystemDialogs::openFolder(QWidget* owner) {
  // It starts where a project was picked last, as Open does, and is remembered the same way.
  QFileDialog dialog(owner, QStringLiteral("Open Folder"), lastPickedFolder());
  dialog.setObjectName(QStringLiteral("openFolder"));
  dialog.setAccessibleName(QStringLiteral("Open the VB6 projects of a folder"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList folders = dialog.selectedFiles();
  if (folders.isEmpty() || folders.front().isEmpty()) return {};
  const QFileInfo chosen(folders.front());
  // The choice is itself the folder, so absoluteFilePath() is stored; absolutePath() would
  // remember its parent instead.
  ToolSettings().setValue(kLastFolderKey, chosen.absoluteFilePath());
  return QDir::toNativeSeparators(chosen.absoluteFilePath());
}

std::u16string SystemDialogs::chooseFolder(QWidget* owner, const std::u16string& title,
                                           const FolderLocation& initial,
                                           const FolderLocation& root,
                                           const std::u16string& suggestedName) {
  return browseForFolder(owner, title, initial, root, suggestedName);
}

void SystemDialogs::message(QWidget* owner, const QString& text, window::MessageKind kind) {
  QMessageBox box(iconOf(kind), QString::fromStdU16String(kAppTitle), text, QMessageBox::Ok,
                  owner);
  prepare(box, QStringLiteral("message"));
  box.exec();
}

bool SystemDialogs::question(QWidget* owner, const QString& text, const QString& details,
                             window::MessageKind kind, bool yesByDefault) {
  QMessageBox box(iconOf(kind), QString::fromStdU16String(kAppTitle), text,
                  QMessageBox::Yes | QMessageBox::No, owner);
  prepare(box, QStringLiteral("question"));
  box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
  if (!details.isEmpty()) box.setDetailedText(details);
  // Closing the box with Escape counts as No, the only button with a rejecting role, so it gives
  // false even when Yes is the default.
  return box.exec() == QMessageBox::Yes;
}

bool SystemDialogs::openInBrowser(const QString& path) {
  // fromLocalFile() builds a proper file URL, so a character such as # in a folder name stays part
  // of the path instead of starting a fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace qm
