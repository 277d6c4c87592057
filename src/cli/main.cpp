// quillmark: the command line over the documentation logic.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/text.h"
#include "project/memory_view.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "project/project_state.h"

namespace {

std::u16string absoluteProjectPath(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(arg, ec);
  if (ec) return qm::fromUtf8(arg);
  return qm::fromUtf8(p.lexically_normal().string());
}

int listProject(const std::string& projectArg) {
  using namespace qm;
  MemoryView view;
  resetProject(view);
  const std::u16string path = absoluteProjectPath(projectArg);
  projectState().projectType = toLower(splitPath(path, PathPart::Extension));
  readProject(view, path);
  if (!view.messages().empty()) {
    for (const auto& m : view.messages()) std::cerr << "quillmark: " << toUtf8(m) << '\n';
    return 2;
  }
  const ProjectState& state = projectState();
  std::cout << "Project: " << toUtf8(state.projectName) << '\n';
  std::cout << "Version: " << toUtf8(state.majorVersion + state.minorVersion) << '\n';
  for (const auto& row : view.rows()) std::cout << toUtf8(row.text) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes HTML documentation of a Visual Basic 6 project: an index page, a "
               "procedure page and a syntax-coloured source page per form, user control "
               "and module.",
               "quillmark"};
  app.set_version_flag("--version", std::string("quillmark ") + QUILLMARK_VERSION);
  std::string listPath;
  app.add_option("--list", listPath, "Read PROJECT.vbp and print its name, version and files")
      ->option_text("PROJECT.vbp");
  CLI11_PARSE(app, argc, argv);
  if (!listPath.empty()) return listProject(listPath);
  std::cerr << app.help();
  return 2;
}
