#pragma once
// Reads a .vbp project or a .vbg group for the site.
#include <string>

#include "platform/code_page.h"
#include "vb/model.h"

namespace qm::vb {

// Reads a project file. `path` is absolute. Raises qm::Error when the file cannot be
// read (it names the cause and the path). Lines it cannot understand are noted in
// Project::problems; its text is decoded from `codePage`.
Project readVbProject(const std::u16string& path, const CodePage& codePage);

// Reads a group file ("VBGROUP 5.0", Project=, StartupProject=). Raises qm::Error when
// it cannot be read or is no group.
Group readVbGroup(const std::u16string& path, const CodePage& codePage);

}  // namespace qm::vb
