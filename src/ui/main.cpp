// source-quillmark: the desktop tool.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "platform/memory.h"
#include "ui/dialogs.h"
#include "ui/icons.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A page that outgrows the file size limit fails with an error the user reads, instead
  // of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  qm::keepFreedMemory();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("source-quillmark"));
  QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("source-quillmark"));
  QApplication::setWindowIcon(qm::icons::windowIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Turns a Visual Basic 6 project into HTML documentation: an index page, "
                     "and a procedure page and a syntax-coloured source page per file; or, "
                     "with Document > Make Site, a searchable site of a project or a group."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("project"),
                               QStringLiteral("The project file (.vbp) or project group (.vbg) "
                                              "to open at start."),
                               QStringLiteral("[PROJECT.vbp|GROUP.vbg]"));
  const QCommandLineOption root(
      QStringLiteral("root"),
      QStringLiteral("Read only files inside DIR (default: the version-control checkout that "
                     "holds the project, if any)."),
      QStringLiteral("DIR"));
  parser.addOption(root);
  parser.process(app);
  const QStringList projects = parser.positionalArguments();
  if (projects.size() > 1) {
    std::fputs("source-quillmark: give one project file at most\n", stderr);
    return 2;
  }

  qm::SystemDialogs dialogs;
  qm::MainWindow window(dialogs);
  if (parser.isSet(root)) window.setReadRoot(QFileInfo(parser.value(root)).absoluteFilePath());
  window.show();
  if (!projects.isEmpty()) {
    // Opened once the window is up, so that a message about the file has a window to sit on.
    const QString path = QFileInfo(projects.front()).absoluteFilePath();
    QTimer::singleShot(0, &window, [&window, path] { window.openFromCommandLine(path); });
  }
  return QApplication::exec();
}
