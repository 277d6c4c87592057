#pragma once
#include <string>
#include <string_view>

namespace qm {

class InputGuard;
class MainView;

// True when the lowercased line, given as its Windows-1252 bytes, contains "private sub",
// "public sub", "private function", "public function", "public property" or
// "private property" anywhere.
bool isProcedureHeader(std::string_view line);

// Writes the procedure page of one source file of the project `projectName`: each
// procedure header line, followed by the comment lines right beneath it. On failure marks
// row `row` Error and returns. Never writes over one of `inputs`.
void writeProcedurePage(MainView& view, std::u16string_view projectName,
                        std::u16string_view sourcePath, std::u16string_view pagePath, int row,
                        const InputGuard& inputs);

}  // namespace qm
