// source-quillmark: the desktop tool.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/memory.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/main_window.h"

namespace {

// The options the window takes. `--help` and `--version` are answered before any window
// exists, so that they work without a display.
struct Options {
  QCommandLineParser parser;
  QCommandLineOption root{QStringLiteral("root"),
                          QStringLiteral("Read only files inside DIR (default: the version-control "
                                         "checkout that holds the project, if any)."),
                          QStringLiteral("DIR")};
  Options() {
    parser.setApplicationDescription(
        QStringLiteral("Turns a Visual Basic 6 project into HTML documentation: an index page, "
                       "and a procedure page and a syntax-coloured source page per file; or, "
                       "with Document > Make Site, a searchable site of a project, a group or a "
                       "folder of them."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"),
                                 QStringLiteral("The project file (.vbp), project group (.vbg) or "
                                                "folder of projects to open at start."),
                                 QStringLiteral("[PROJECT.vbp|GROUP.vbg|DIR]"));
    parser.addOption(root);
  }
};

void setNames() {
  QCoreApplication::setApplicationName(QStringLiteral("source-quillmark"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
}

bool asksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
        arg == "--version")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A page that outgrows the file size limit fails with an error the user reads, instead
  // of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  qm::keepFreedMemory();
  if (asksForHelpOrVersion(argc, argv)) {
    // Answered without a window system: help and the version need no display.
    QCoreApplication plain(argc, argv);
    setNames();
    Options options;
    options.parser.process(plain);  // prints the help or the version, and exits
  }

  QApplication app(argc, argv);
  setNames();
  QGuiApplication::setDesktopFileName(QStringLiteral("source-quillmark"));
  QApplication::setWindowIcon(qm::icons::windowIcon());
  Options options;
  options.parser.process(app);
  const QStringList projects = options.parser.positionalArguments();
  if (projects.size() > 1) {
    std::fputs("source-quillmark: give one project file at most\n", stderr);
    return 2;
  }

  qm::SystemDialogs dialogs;
  qm::MainWindow window(dialogs);
  if (options.parser.isSet(options.root))
    window.setReadRoot(QFileInfo(options.parser.value(options.root)).absoluteFilePath());
  window.show();
  if (!projects.isEmpty()) {
    // Opened once the window is up, so that a message about the file has a window to sit on.
    const QString path = QFileInfo(projects.front()).absoluteFilePath();
    QTimer::singleShot(0, &window, [&window, path] { window.openFromCommandLine(path); });
  }
  return QApplication::exec();
}
