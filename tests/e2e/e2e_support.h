#pragma once
// What the end-to-end tests share: where the program and its data are, running it, and
// fingerprints of every input file.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace qm::test {

// The quillmark program, the examples folder and the expected pages; each can be moved
// with an environment variable (QUILLMARK_EXE, QUILLMARK_EXAMPLES, QUILLMARK_EXPECTED).
std::string quillmarkExe();
std::filesystem::path examplesDir();
std::filesystem::path expectedDir();

ProcessResult runQuillmark(const std::vector<std::string>& args, long long fileSizeLimit = 0);

// The content of every file below `root`, by relative path.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

// Output and paths in one form on every system: on Windows CR LF becomes LF, "\" becomes
// "/" and drive letters go; elsewhere the text is returned as it is.
std::string portable(std::string text);

// Copies the example project into `dest` and returns the path of its .vbp.
std::filesystem::path copyDemo(const std::filesystem::path& dest);

}  // namespace qm::test
