// quillmark: the command line over the documentation logic.
//
//   quillmark [-j N] [--quiet] [--root DIR] PROJECT.vbp OUTDIR
//                                            document a project into OUTDIR with N workers
//   quillmark --site [--encoding NAME] [--quiet] PROJECT.vbp|GROUP.vbg|DIR OUTDIR
//                                            write the documentation site into OUTDIR; a
//                                            folder: of every project and group under it
//   quillmark --list PROJECT.vbp             print what the project lists
//
// Exit codes: 0 every file (member) documented, 1 some had errors, 2 the project could
// not be read, the run failed or the command line was wrong.
#include <CLI/CLI.hpp>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_view.h"
#include "docgen/documentation_run.h"
#include "docgen/session.h"
#include "platform/error.h"
#include "platform/memory.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/problem.h"
#include "platform/read_root.h"
#include "platform/text.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "project/project_state.h"
#include "site/site_run.h"

namespace {

namespace fs = std::filesystem;
using namespace qm;

constexpr int kExitOk = 0;
constexpr int kExitFileErrors = 1;
constexpr int kExitFailed = 2;

// Arguments arrive in UTF-8 (on Windows they are converted from the wide command line).
std::u16string absoluteText(const std::string& arg) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(fromUtf8(arg)), ec);
  if (ec) return fromUtf8(arg);
  p = p.lexically_normal();
  // "out/" names the folder out; keep the root itself.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p.u16string();
}

void printError(const std::u16string& text) { std::cerr << "quillmark: " << toUtf8(text) << '\n'; }

void printProblem(const Problem& problem) {
  printError((problem.severity == Severity::Warning ? u"warning: " : u"error: ") + problemText(problem));
}

// The folder the run may read in: --root when given, else the project's checkout.
// Returns false after printing why when --root names no folder or the input lies outside
// the root.
bool findReadRoot(Session& session, const std::u16string& input, const std::string& rootArg) {
  try {
    session.readRoot =
        ReadRoot::forInput(input, rootArg.empty() ? std::u16string() : absoluteText(rootArg));
  } catch (const std::exception& e) {
    printError(describe(e));
    return false;
  }
  if (const std::u16string refused = session.readRoot.refusal(input); !refused.empty()) {
    printError(problemText({input, 0, Severity::Error, refused}));
    return false;
  }
  return true;
}

// Opens the project as the window's Open command does. Returns false after printing why
// when it cannot be read.
bool openProject(cli::CliView& view, Session& session, const std::u16string& path,
                 const std::string& rootArg, bool requireVbp) {
  ProjectState& state = session.project;
  resetProject(view, state);
  state.projectType = toLower(splitPath(path, PathPart::Extension));
  if (state.projectType != u".vbp") {
    if (requireVbp) {
      printError(u"only Visual Basic projects (.vbp) can be documented: " + path);
      return false;
    }
  }
  if (!findReadRoot(session, path, rootArg)) return false;
  if (!readProject(view, path, state)) {
    // The reader has shown why, in its own words.
    view.clearProgress();
    for (const auto& m : view.messages()) printError(m);
    return false;
  }
  return true;
}

int listProject(Session& session, const std::string& projectArg, const std::string& rootArg) {
  cli::CliView view(nullptr);
  if (!openProject(view, session, absoluteText(projectArg), rootArg, true)) return kExitFailed;
  const ProjectState& state = session.project;
  std::cout << "Project: " << toUtf8(state.projectName) << '\n';
  std::cout << "Version: " << toUtf8(state.majorVersion + state.minorVersion) << '\n';
  for (const auto& row : view.rows()) {
    std::cout << toUtf8(shownPath(row.text));
    if (const std::u16string refused = session.readRoot.refusal(row.text); !refused.empty())
      std::cout << "  (" << toUtf8(refused) << ')';
    else if (!fileExists(row.text))
      std::cout << "  (missing)";
    std::cout << '\n';
  }
  return kExitOk;
}

// Why a row could not be documented: the error a page writer met, else what the file
// system tells of the row's file.
Problem rowProblem(const MemoryView::Row& row) {
  return {shownPath(row.text), 0, Severity::Error,
          row.problem.empty() ? rowFileProblem(row.text) : row.problem};
}

int documentProject(Session& session, const std::string& projectArg, const std::string& outArg,
                    const std::string& rootArg, bool quiet, int workers) {
  const bool showProgress = !quiet && ::isatty(STDERR_FILENO);
  cli::CliView view(showProgress ? stderr : nullptr);
  const std::u16string project = absoluteText(projectArg);
  if (!openProject(view, session, project, rootArg, true)) return kExitFailed;
  view.clearProgress();
  if (view.fileCount() == 0) {
    printError(project + u" lists no form, user control or module: nothing written");
    return kExitOk;
  }

  const std::u16string outDir = absoluteText(outArg);
  std::error_code ec;
  fs::create_directories(nativePath(outDir), ec);
  if (ec || !fs::is_directory(nativePath(outDir))) {
    printError(u"cannot create the output folder " + outDir +
               (ec ? u": " + fromUtf8(ec.message()) : u": it is not a folder"));
    return kExitFailed;
  }

  FolderChooser answer = [&outDir](WindowHandle, const std::u16string&, const FolderLocation&,
                                   const FolderLocation&) { return outDir; };
  const bool ran = documentCommand(view, session, answer, nullptr, workers);
  view.clearProgress();
  if (!ran) {
    for (const auto& m : view.messages()) printError(m);
    if (view.messages().empty()) printError(u"the documentation run did not complete");
    return kExitFailed;
  }

  int errors = 0;
  for (const auto& row : view.rows()) {
    if (row.status != FileStatus::Error) continue;
    ++errors;
    printProblem(rowProblem(row));
  }
  if (!quiet) {
    const int documented = view.fileCount() - errors;
    std::cout << documented << (documented == 1 ? " file" : " files") << " documented, " << errors
              << (errors == 1 ? " file" : " files") << " with errors: "
              << toUtf8(shownPath(session.project.outputFolder + u"index.html")) << '\n';
  }
  return errors == 0 ? kExitOk : kExitFileErrors;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

int writeSiteOf(const std::string& inputArg, const std::string& outArg, const std::string& rootArg,
                const std::string& encoding, bool quiet, int workers) {
  const bool showProgress = !quiet && ::isatty(STDERR_FILENO);
  cli::CliView view(showProgress ? stderr : nullptr);
  site::SiteOptions options;
  options.input = absoluteText(inputArg);
  options.outputFolder = absoluteText(outArg);
  if (!rootArg.empty()) options.root = absoluteText(rootArg);
  options.encoding = encoding;
  options.workers = workers;
  const std::u16string type = toLower(splitPath(options.input, PathPart::Extension));
  std::error_code ec;
  const bool folder = fs::is_directory(nativePath(options.input), ec);
  if (!folder && type != u".vbp" && type != u".vbg") {
    printError(u"only Visual Basic projects (.vbp), project groups (.vbg) and folders that hold "
               u"them can be documented: " + options.input);
    return kExitFailed;
  }
  site::SiteResult result;
  try {
    result = site::writeSite(view, options);
  } catch (const std::exception& e) {
    // A run that could not start (or a page of the site's own that could not be written).
    view.clearProgress();
    printError(describe(e));
    return kExitFailed;
  }
  view.clearProgress();
  if (!quiet)
    for (const Problem& w : result.warnings) printProblem(w);
  for (const Problem& p : result.problems) printProblem(p);
  if (!quiet) {
    const int errors = result.members - result.documented;
    std::cout << plural(result.documented, "member", "members") << " documented, "
              << plural(errors, "member", "members") << " with errors: "
              << toUtf8(pathText(nativePath(result.indexPath))) << '\n';
  }
  return result.documented == result.members ? kExitOk : kExitFileErrors;
}

// The help shows PROJECT.vbp and OUTDIR as required: every run that writes needs both;
// --list, --help and --version are the ways without them.
class QuillmarkFormatter : public CLI::Formatter {
 public:
  std::string make_option_usage(const CLI::Option* opt) const override {
    return make_option_name(opt, true);
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    std::string out = CLI::Formatter::make_option_opts(opt);
    if (opt->get_positional()) out += " " + get_label("REQUIRED");
    return out;
  }
};

// A command line that cannot be run: one line naming the problem, then the usage line.
int usageError(const CLI::App& app, const QuillmarkFormatter& formatter,
               const std::string& problem) {
  std::cerr << "quillmark: " << problem << '\n' << formatter.make_usage(&app, "quillmark");
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Paths in any language: take the wide command line, and print UTF-8 to the console.
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> utf8Args;
  std::vector<char*> utf8Argv;
  int wideCount = 0;
  if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount)) {
    for (int i = 0; i < wideCount; ++i)
      utf8Args.push_back(toUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    ::LocalFree(wide);
    for (auto& a : utf8Args) utf8Argv.push_back(a.data());
    utf8Argv.push_back(nullptr);
    argc = wideCount;
    argv = utf8Argv.data();
  }
#endif
#ifdef SIGXFSZ
  // A file-size limit makes writes fail with an error that the tool reports, instead of
  // ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  keepFreedMemory();
  CLI::App app{"Writes HTML documentation of a Visual Basic 6 project into OUTDIR: index.html, "
               "and for every form, user control and module a procedure page BASE.html and a "
               "syntax-coloured source page BASEsrc.html.\n"
               "With --site it writes the documentation site instead: every member of the "
               "project (or of every project of a .vbg group, or of every project and group "
               "found under a folder) with its declarations, "
               "comments and source, an index of symbols, the references, and search.\n\n"
               "Exit codes: 0 every file documented, 1 some files had errors, 2 the project "
               "could not be read, the run failed or the command line was wrong.",
               "quillmark"};
  app.set_version_flag("--version", std::string("quillmark ") + QUILLMARK_VERSION);
  const auto formatter = std::make_shared<QuillmarkFormatter>();
  app.formatter(formatter);
  // A path that begins with "/" is a path on Windows too (Git Bash, Wine, scripts written
  // with forward slashes), never an option.
  app.allow_windows_style_options(false);
  std::string project, outDir, listPath, rootDir, encoding = "windows-1252";
  bool quiet = false, site = false;
  int workers = usableCores();
  app.add_option("PROJECT.vbp", project,
                 "the Visual Basic project file (.vbp); with --site also a group (.vbg) or a folder, "
                 "whose projects and groups (found in it and below it) make one site");
  app.add_option("OUTDIR", outDir, "the folder to write the pages to; created when missing");
  app.add_flag("-q,--quiet", quiet, "print errors only");
  app.add_option("-j,--jobs", workers,
                 "write the pages with N workers at once (default: the cores this process may "
                 "use); the pages and messages are the same for every N")
      ->option_text("N")
      ->check(CLI::Range(1, 1024));
  auto* list = app.add_option("--list", listPath, "print the project's name, version and files, and write nothing")
                   ->option_text("PROJECT.vbp");
  list->excludes("--quiet");
  auto* siteFlag = app.add_flag("--site", site,
                                "write the documentation site (every member kind, search) instead "
                                "of the classic pages");
  siteFlag->excludes(list);
  app.add_option("--encoding", encoding,
                 "with --site: the code page the sources are written in, as the system's "
                 "converter names it (windows-1250, windows-1251, cp932, gbk, utf-8, ...)")
      ->option_text("NAME")
      ->default_str("windows-1252")
      ->needs(siteFlag);
  app.add_option("--root", rootDir,
                 "read only files inside DIR (default: the version-control checkout that "
                 "holds the project, if any); a file the project lists outside it is an error")
      ->option_text("DIR");
  // The project, word lists and colour slots of this run of the command line.
  Session session;
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    return usageError(app, *formatter, e.what());
  }

  if (!listPath.empty()) {
    if (!project.empty()) return usageError(app, *formatter, "--list takes the project alone");
    return listProject(session, listPath, rootDir);
  }
  if (project.empty()) return usageError(app, *formatter, "PROJECT.vbp and OUTDIR are required");
  if (outDir.empty()) return usageError(app, *formatter, "OUTDIR is required");
  if (site) return writeSiteOf(project, outDir, rootDir, encoding, quiet, workers);
  return documentProject(session, project, outDir, rootDir, quiet, workers);
}
