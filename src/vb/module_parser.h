#pragma once
// Reads the model of one member from its decoded text.
#include <string_view>

#include "vb/model.h"

namespace qm::vb {

// Parses a form, user control, module, class, property page, designer or user document.
// `text` is the whole file in UTF-8 with its line ends (CR LF, LF or CR). Never fails:
// what cannot be understood is noted in Module::problems and the rest is read.
Module parseModule(std::string_view text);

// The physical lines of a text: each line's start and length without its line end.
// A last line without a line end counts; an empty text has none.
struct LineSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};
std::vector<LineSpan> splitLines(std::string_view text);

}  // namespace qm::vb
