// quillmark-screenshot INPUT OUTDIR PNG [--during-run]: opens the window without a
// display, opens the project, group or folder, and saves a picture of the window as PNG:
// after Do it now has documented a project into OUTDIR, or, with --during-run, while Make
// Site writes the site of INPUT into OUTDIR, half of its members done.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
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
  bool question(QWidget*, const QString&, const QString&, qm::window::MessageKind, bool) override {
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
  QStringList args = QApplication::arguments();
  const bool duringRun = args.removeAll(QStringLiteral("--during-run")) > 0;
  if (args.size() != 4) {
    std::fputs("usage: quillmark-screenshot INPUT OUTDIR PNG [--during-run]\n", stderr);
    return 2;
  }
  const QString input = QFileInfo(args[1]).absoluteFilePath();
  const QString outDir = QFileInfo(args[2]).absoluteFilePath();
  const QString png = QFileInfo(args[3]).absoluteFilePath();
  if (!QDir().mkpath(QFileInfo(png).absolutePath())) {
    std::fprintf(stderr, "quillmark-screenshot: cannot create the folder for %s\n",
                 args[3].toUtf8().constData());
    return 1;
  }

  // Settings of its own, so that the picture shows the window as a new user sees it and the
  // user's recent projects and window place stay as they were.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

  AnsweredDialogs dialogs(QDir::toNativeSeparators(outDir));
  qm::MainWindow window(dialogs);
  window.resize(760, 520);
  window.show();
  QApplication::processEvents();
  window.openFromCommandLine(input);

  bool saved = false;
  const auto save = [&] {
    QApplication::processEvents();
    saved = window.grab().save(png, "PNG");
  };
  if (duringRun) {
    // Every file a frame, and the picture taken once half of the members are written.
    window.logic().setFrameInterval(std::chrono::milliseconds(0));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      int done = 0;
      for (int row = 1; row <= window.fileCount(); ++row) done += window.fileStatus(row) == qm::FileStatus::Ok;
      if (!saved && done * 2 >= window.fileCount()) {
        window.showStoredState();
        save();
      }
    });
    watch.start(0);
    window.siteCommand();
  } else {
    if (!QDir().mkpath(outDir)) return 1;
    window.documentCommand();
    save();
  }
  if (!saved) {
    std::fprintf(stderr, "quillmark-screenshot: cannot write %s\n", png.toUtf8().constData());
    return 1;
  }
  return dialogs.messages() == 0 ? 0 : 1;
}
