// The project reader on arbitrary bytes as the project file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "project/memory_view.h"
#include "project/project_reader.h"
#include "project/project_state.h"

namespace {

// The project file, in a folder of its own for the whole run, removed at the end.
const std::string& projectPath() {
  static const std::string* path = [] {
    std::string dir =
        (std::filesystem::temp_directory_path() / "quillmark-fuzz-project-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::path(projectPath()).parent_path(), ec);
    });
    return new std::string(dir + "/Fuzz.vbp");
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = projectPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  qm::MemoryView view;
  qm::ProjectState state;
  qm::resetProject(view, state);
  qm::readProject(view, qm::fromUtf8(path), state);
  // Either the rows of the project or one message and no rows. The file is there and
  // readable, so the only messages are those of a name line too short to hold a quoted
  // name and of a file too long to count.
  if (view.messages().empty()) return 0;
  if (view.fileCount() != 0 || view.messages().size() > 1) std::abort();
  const std::u16string& m = view.messages().front();
  if (m != u"Invalid procedure call or argument" && !m.starts_with(u"Overflow")) std::abort();
  return 0;
}
