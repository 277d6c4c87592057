// quillmark-screenshot PROJECT.vbp OUTDIR PNG: opens the window without a display, reads
// the project, documents it into OUTDIR and saves a picture of the window as PNG.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "ui/dialogs.h"
#include "ui/main_window.h"

namespace {

// Answers the window's dialogs without showing any: the folder is the one given, and
// messages go to the error stream.
class AnsweredDialogs final : public qm::Dialogs {
 public:
  explicit AnsweredDialogs(QString folder) : folder_(std::move(folder)) {}

  QString openProjectFile(QWidget*) override { return {}; }
  QString openFolder(QWidget*) override { return {}; }
  std::u16string chooseFolder(QWidget*, const std::u16string&, const qm::FolderLocation&,
                              const qm::FolderLocation&, const std::u16string&) override {
    return folder_.toStdU16String();
  }
  void message(QWidget*, const QString& text, qm::window::MessageKind) override {
    std::fprintf(stderr, "quillmark-screenshot: %s\n", text.toUtf8().constData());
    ++messages_;
  }
  bool question(QWidget*, const QString&, const QString&, qm::window::MessageKind,
                bool) override {
    return false;
  }
  bool openInBrowser(const QString&) override { return false; }
  int messages() const { return messages_; }

 private:
  QString folder_;
  int messages_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 4) {
    std::fputs("usage: quillmark-screenshot PROJECT.vbp OUTDIR PNG\n", stderr);
    return 2;
  }
  const QString project = QFileInfo(args[1]).absoluteFilePath();
  const QString outDir = QFileInfo(args[2]).absoluteFilePath();
  const QString png = QFileInfo(args[3]).absoluteFilePath();
  if (!QDir().mkpath(outDir) || !QDir().mkpath(QFileInfo(png).absolutePath())) {
    std::fprintf(stderr, "quillmark-screenshot: cannot create the folders for %s\n",
                 args[3].toUtf8().constData());
    return 1;
  }

  // Settings of its own, so that the picture shows the window as a new user sees it and the
  // user's recent projects and window place stay as they were.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

  AnsweredDialogs dialogs(QDir::toNativeSeparators(outDir));
  qm::MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  window.openProjectFile(project);
  window.toolbarButtonClick(3);
  QApplication::processEvents();

  if (!window.grab().save(png, "PNG")) {
    std::fprintf(stderr, "quillmark-screenshot: cannot write %s\n", png.toUtf8().constData());
    return 1;
  }
  return dialogs.messages() == 0 ? 0 : 1;
}
