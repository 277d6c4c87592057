/*
 * Runs a program to its end and collects its exit code and both outputs. Each output goes to a
 * temporary file that is read back after the wait, so a child can write a lot without blocking on
 * a full pipe. The POSIX half uses fork and execv, the Windows half CreateProcessW. Both take
 * args[0] as the program, give the child an empty standard input and return a default result when
 * args is empty.
 */
#include "support/process.h"

#ifdef _WIN32
#include <windows.h>
#else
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
    // Set after the fork, so the additions reach the child alone.
    for (const auto& e : extraEnv) ::putenv(const_cast<char*>(e.c_str()));
    if (fileSizeLimit > 0) {
      // The limit holds for every file the child writes, its redirected output and error included.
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
  // Read by name, which starts at the beginning of the file, and before the unlink below takes the
  // name away.
  result.out = slurp(outName);
  result.err = slurp(errName);
  ::unlink(outName);
  ::unlink(errName);
  // A child ended by a signal has no exit status, so exitCode keeps its initial value. When execv
  // fails, the child reports 127.
  if (pid > 0 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

#else

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument as the C runtime of the child splits its command line again: quoted, with
// the backslashes before a quote doubled.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are literal unless a quote follows. One backslash before a quote becomes three,
    // which the child reads back as one backslash and a literal quote; before another character
    // the run is written as it is.
    line.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    line += c;
  }
  // The closing quote comes next, so a trailing run is doubled too: an argument ending in one
  // backslash gets two.
  line.append(2 * slashes, L'\\');
  line += L'"';
}

HANDLE inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  // TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// The program is started directly, without a shell between, so that no quoting of a shell
// can change what it is given.
ProcessResult runProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, long long) {
  ProcessResult result;
  if (args.empty()) return result;
  // Changes the environment of this process, which the child inherits; the values stay set for
  // later runs.
  for (const auto& e : extraEnv) ::_putenv(e.c_str());
  const auto dir = std::filesystem::temp_directory_path();
  const auto outPath = dir / "quillmark-e2e-out.txt";
  const auto errPath = dir / "quillmark-e2e-err.txt";
  std::wstring line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += L' ';
    appendQuoted(line, wide(args[i]));
  }
  HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const std::wstring program = wide(args[0]);
  // Under Wine a start now and then fails for reasons of its own; the program itself is
  // never reached then, so it is started again.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt) ::Sleep(200);
    // CreateProcessW may write into the command line, hence the mutable line.data(). The TRUE lets
    // the child inherit the three handles.
    started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &si, &pi);
  }
  if (started) {
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(pi.hProcess, &code)) result.exitCode = static_cast<int>(code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

#endif

}  // namespace qm::test
