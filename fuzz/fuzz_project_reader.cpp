// The project reader on arbitrary bytes as the project file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input_guard.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "project/project_reader.h"
#include "project/project_state.h"

namespace {

std::string projectPath() {
  static std::string path = [] {
    char dir[] = "/tmp/quillmark-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    return std::string(dir) + "/Fuzz.vbp";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = projectPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  qm::clearProtectedInputs();

  qm::MemoryView view;
  qm::resetProject(view);
  qm::readProject(view, qm::fromUtf8(path));
  // Either the rows of the project or a message and no rows.
  if (!view.messages().empty() && view.fileCount() != 0) std::abort();
  if (view.messages().size() > 1) std::abort();
  return 0;
}
