#pragma once
// Runs a program to its end and collects its exit code and output (for end-to-end tests).
#include <string>
#include <vector>

namespace qm::test {

struct ProcessResult {
  int exitCode = -1;  // -1: could not be started or was ended by a signal
  std::string out;
  std::string err;
};

// Runs args[0] with the other arguments, standard input empty. `extraEnv` entries
// ("NAME=value") are added to the environment. When `fileSizeLimit` is not zero the child
// may write no file larger than that many bytes.
ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {},
                         long long fileSizeLimit = 0);

}  // namespace qm::test
