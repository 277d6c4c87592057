// The window against the command line: generates a project of N rows, then opens and
// documents it with the main window (offscreen, its dialogs answered in advance) and
// documents it with quillmark, in the same run and on the same files, alternately, and
// compares the median times. While the window documents, it counts the frames the file
// list paints per second of the run: enough for the eye to follow, few enough to cost
// nothing. After each run it checks that the screen shows where the run ended: every
// row's icon, "Done", the bar back at its minimum, and nothing a full repaint would change.
//
//   quillmark-window-bench GEN_VB_PROJECT QUILLMARK WORKDIR [--rows N] [--lines M] [--runs R]
//
// The lines that start with "|" are rows of bench/run.sh's table.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "project/project_state.h"
#include "ui/dialogs.h"
#include "ui/file_list.h"
#include "ui/main_window.h"

namespace {

namespace fs = std::filesystem;

constexpr double kAllowedRatio = 1.1;
constexpr double kFewestFrames = 10;
constexpr double kMostFrames = 60;

// The Open dialog and the folder chooser answer with the paths given; messages are kept.
class AnsweredDialogs final : public qm::Dialogs {
 public:
  QString project;
  QString folder;
  QStringList messages;

  QString openProjectFile(QWidget*) override { return project; }
  QString openFolder(QWidget*) override { return {}; }
  std::u16string chooseFolder(QWidget*, const std::u16string&, const qm::FolderLocation&,
                              const qm::FolderLocation&, const std::u16string&) override {
    return folder.toStdU16String();
  }
  void message(QWidget*, const QString& text, qm::window::MessageKind) override { messages << text; }
  bool question(QWidget*, const QString&, const QString&, qm::window::MessageKind, bool) override {
    return false;
  }
  bool openInBrowser(const QString&) override { return false; }
};

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  long long count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Whether the window shows the end of a run: each row's icon its status, "Done", the bar
// full, and on the screen what a full repaint draws now.
bool showsFinalState(qm::MainWindow& form, QTreeView* list, QProgressBar* bar, QLabel* panel) {
  const QAbstractItemModel* rows = list->model();
  if (rows->rowCount() != form.fileCount()) return false;
  for (int row = 0; row < rows->rowCount(); ++row) {
    const QModelIndex at = rows->index(row, 0);
    const auto status = static_cast<size_t>(form.fileStatus(row + 1));
    if (rows->data(at, qm::FileListModel::StatusRole).toInt() != static_cast<int>(status) ||
        rows->data(at, Qt::DecorationRole).value<QIcon>().isNull())
      return false;
  }
  if (panel->text() != QStringLiteral("Done") || bar->value() != bar->maximum()) return false;
  QScreen* screen = form.screen();
  const QImage shown = screen->grabWindow(form.winId()).toImage();
  form.repaint();
  QApplication::processEvents();
  return !shown.isNull() && screen->grabWindow(form.winId()).toImage() == shown;
}

// Runs the program with its arguments and waits for it; false when it fails.
bool runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What earlier runs wrote goes to the disk first, and the disk is given a moment to be
// done with it, so that no run pays for the one before it.
void settle() {
  ::sync();
  std::this_thread::sleep_for(std::chrono::seconds(1));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "quillmark-window-bench: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: quillmark-window-bench GEN_VB_PROJECT QUILLMARK WORKDIR [--rows N] "
                 "[--lines M] [--runs R]\n");
    return 2;
  }
  const std::string generator = argv[1];
  const std::string quillmark = argv[2];
  const fs::path work = fs::absolute(argv[3]);
  int rows = 10000, lines = 500, runs = 3;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (option == "--rows") rows = value;
    else if (option == "--lines") lines = value;
    else if (option == "--runs") runs = value;
    else fail("unknown option " + option);
  }
  if (rows < 1 || lines < 30 || runs < 1) fail("rows, lines and runs must be positive, lines at least 30");

  qm::keepFreedMemory();
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The offscreen platform says for every window that it cannot pass size hints on.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (!text.contains(QStringLiteral("propagateSizeHints")))
      std::fprintf(stderr, "%s: %s\n", type == QtDebugMsg ? "debug" : "warning", qPrintable(text));
  });
  QApplication app(argc, argv);
  // Settings of its own: the window opens as for a new user, and the user's are left alone.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

  std::fprintf(stderr, "generating %d files x %d lines ...\n", rows, lines);
  fs::create_directories(work);
  const fs::path project = work / "p";
  if (!runProgram({generator, "--files", std::to_string(rows), "--lines", std::to_string(lines),
                   "--seed", "42", project.string()}))
    fail("the generator failed");
  const fs::path vbp = project / "Bench.vbp";
  // Every run writes into folders of its own, removed only after the last run: what the
  // system does after a removal of thousands of files would fall into the next run.
  const auto runFolder = [&](const char* name, int run) {
    return work / (name + std::to_string(run));
  };

  AnsweredDialogs dialogs;
  dialogs.project = QString::fromStdString(vbp.string());

  std::vector<double> cliTimes, windowTimes, openTimes;
  long long listPaints = 0;
  double documenting = 0;  // seconds of the window's runs, reading the project left out
  bool finalState = true;
  for (int run = 0; run < runs; ++run) {
    std::fprintf(stderr, "run %d of %d: quillmark, then the window ...\n", run + 1, runs);
    const fs::path cliOut = runFolder("cli", run);
    const fs::path windowOut = runFolder("window", run);
    dialogs.folder = QString::fromStdString(windowOut.string());
    fs::remove_all(cliOut);
    fs::remove_all(windowOut);
    fs::create_directories(windowOut);
    settle();
    QElapsedTimer clock;
    clock.start();
    // One worker, as the window writes one file at a time.
    if (!runProgram({quillmark, "-j", "1", "--quiet", vbp.string(), cliOut.string()}))
      fail("quillmark failed");
    cliTimes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);

    // A fresh window, with a session of its own, as at program start.
    qm::MainWindow form(dialogs);
    form.show();
    QApplication::processEvents();
    settle();
    auto* list = form.findChild<QTreeView*>(QStringLiteral("ListView1"));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    auto* panel = form.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    if (!list || !bar || !panel) fail("the window lacks its list, progress bar or status panel");
    if (run == 0 && !(form.windowHandle() && form.windowHandle()->isExposed()))
      fail("the window is not shown (QT_QPA_PLATFORM=offscreen shows it without a display)");

    clock.restart();
    form.openCommand();
    QApplication::processEvents();
    const double opened = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (form.fileCount() != rows) fail("the window lists " + std::to_string(form.fileCount()) + " rows");
    PaintCounter listCounter(list->viewport());
    QElapsedTimer running;
    running.start();
    form.documentCommand();
    documenting += static_cast<double>(running.nsecsElapsed()) / 1e9;
    listPaints += listCounter.count;
    QApplication::processEvents();
    windowTimes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    openTimes.push_back(opened);
    if (!dialogs.messages.isEmpty()) fail("the window said: " + dialogs.messages.front().toStdString());
    if (form.statusText() != u"Done") fail("the window's run did not end with Done");
    finalState = finalState && showsFinalState(form, list, bar, panel);
  }
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(runFolder("cli", run));
    fs::remove_all(runFolder("window", run));
  }

  const double cli = median(cliTimes);
  const double window = median(windowTimes);
  const double fps = static_cast<double>(listPaints) / documenting;
  std::printf("quillmark %.3f s; window %.3f s (reading the project %.3f s)\n", cli, window,
              median(openTimes));
  std::printf("the list painted %lld frames in %.2f s of documenting\n", listPaints, documenting);
  std::printf("| window / quillmark, %d rows x %d lines | %.2f (%.2f s / %.2f s) | at most %.1f "
              "| %s |\n",
              rows, lines, window / cli, window, cli, kAllowedRatio,
              window / cli <= kAllowedRatio ? "yes" : "NO");
  std::printf("| window frames per second during the run | %.1f (%lld paints of the list in "
              "%.2f s) | %.0f to %.0f | %s |\n",
              fps, listPaints, documenting, kFewestFrames, kMostFrames,
              fps >= kFewestFrames && fps <= kMostFrames ? "yes" : "NO");
  std::printf("| window after the run | %s | every icon, Done, the bar full | %s |\n",
              finalState ? "shows the final state" : "shows another state",
              finalState ? "yes" : "NO");
  return 0;
}
