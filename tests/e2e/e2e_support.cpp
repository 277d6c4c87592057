/*
 * Finds the program under test and its data, runs it, and turns what it leaves behind into values
 * the tests can compare. Locations are looked up again on each call, the environment first and the
 * compiled-in macros second. Snapshots hold whole file contents in a sorted map, so two trees
 * compare with a plain ==.
 */
#include "e2e_support.h"

#include <cctype>
#include <cstdlib>

#include "support/temp_dir.h"

namespace qm::test {

namespace {

std::string fromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v && *v ? v : fallback;
}

}  // namespace

std::string quillmarkExe() { return fromEnv("QUILLMARK_EXE", QUILLMARK_EXE); }
std::filesystem::path examplesDir() { return fromEnv("QUILLMARK_EXAMPLES", QUILLMARK_EXAMPLES); }
std::filesystem::path expectedDir() { return fromEnv("QUILLMARK_EXPECTED", QUILLMARK_EXPECTED); }

ProcessResult runQuillmark(const std::vector<std::string>& args, long long fileSizeLimit) {
  std::vector<std::string> all{quillmarkExe()};
  all.insert(all.end(), args.begin(), args.end());
  return runProcess(all, {}, fileSizeLimit);
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    // Folders are not recorded, so an empty folder that appears or goes leaves the snapshot equal.
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), root).generic_string()] = readBytes(e.path());
  }
  return files;
}

std::string portable(std::string text) {
#ifdef _WIN32
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    // A drive letter has no letter or digit before it: "C:\a" becomes "/a", while "abc:/x" stays
    // whole.
    if (std::isalpha(static_cast<unsigned char>(c)) && i + 2 < text.size() && text[i + 1] == ':' &&
        (text[i + 2] == '\\' || text[i + 2] == '/') &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      ++i;  // the drive letter and its colon
      continue;
    }
    out += c == '\\' ? '/' : c;
  }
  return out;
#else
  return text;
#endif
}

std::filesystem::path copyDemo(const std::filesystem::path& dest) {
  std::filesystem::create_directories(dest);
  std::filesystem::copy(examplesDir() / "Demo", dest, std::filesystem::copy_options::recursive);
  return dest / "Demo.vbp";
}

}  // namespace qm::test
