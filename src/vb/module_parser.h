#pragma once
// Reads the model of one member from its decoded text.
#include <string_view>

#include "vb/model.h"
#include "vb/source_lines.h"

namespace qm::vb {

// Parses a form, user control, module, class, property page, designer or user document.
// `text` is the whole file in UTF-8 with its line ends (CR LF, LF or CR). Never fails:
// what cannot be understood is noted in Module::problems and the rest is read.
Module parseModule(std::string_view text);

}  // namespace qm::vb
