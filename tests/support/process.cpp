#include "support/process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm::test {

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

#ifndef _WIN32

ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, long long fileSizeLimit) {
  ProcessResult result;
  if (args.empty()) return result;
  char outName[] = "/tmp/quillmark-out-XXXXXX";
  char errName[] = "/tmp/quillmark-err-XXXXXX";
  int outFd = ::mkstemp(outName);
  int errFd = ::mkstemp(errName);
  pid_t pid = ::fork();
  if (pid == 0) {
    int nullFd = ::open("/dev/null", O_RDONLY);
    ::dup2(nullFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    for (const auto& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
    if (fileSizeLimit > 0) {
      struct rlimit lim{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  ::close(outFd);
  ::close(errFd);
  result.out = slurp(outName);
  result.err = slurp(errName);
  ::unlink(outName);
  ::unlink(errName);
  if (pid > 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

#else

ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, long long) {
  ProcessResult result;
  if (args.empty()) return result;
  for (const auto& e : extraEnv) ::_putenv(e.c_str());
  const auto dir = std::filesystem::temp_directory_path();
  const auto outPath = dir / "quillmark-e2e-out.txt";
  const auto errPath = dir / "quillmark-e2e-err.txt";
  std::string command = "\"";
  for (size_t i = 0; i < args.size(); ++i) {
    command += (i ? " \"" : "\"") + args[i] + "\"";
  }
  command += " <NUL >\"" + outPath.string() + "\" 2>\"" + errPath.string() + "\"\"";
  result.exitCode = std::system(command.c_str());
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

#endif

}  // namespace qm::test
