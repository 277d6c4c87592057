// The floor of the parallel benchmarks: writes the files of FROM (a folder written
// earlier, read into memory first) into OUTDIR, the same names in the same folders with
// the same bytes, from THREADS threads at once, each file created and written in one go.
// Nothing a tool that writes those files can do is cheaper: what it takes is the disk's
// and the file system's own limit. Prints the seconds the writing took (the reading left
// out).
//
//   write_floor THREADS FROM OUTDIR
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_floor THREADS FROM OUTDIR\n");
    return 2;
  }
  const int threads = std::max(1, std::atoi(argv[1]));
  const fs::path from = argv[2], out = argv[3];
  struct File {
    fs::path relative;
    std::string bytes;
  };
  std::vector<File> files;
  std::vector<fs::path> folders;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    const fs::path relative = e.path().lexically_relative(from);
    if (e.is_directory()) {
      folders.push_back(relative);
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files.push_back({relative, std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }
  const auto start = std::chrono::steady_clock::now();
  // The folders first, as a tool makes them before the files that go into them.
  fs::create_directories(out);
  for (const fs::path& f : folders) fs::create_directories(out / f);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      std::FILE* f = std::fopen((out / files[i].relative).c_str(), "wb");
      if (!f || std::fwrite(files[i].bytes.data(), 1, files[i].bytes.size(), f) != files[i].bytes.size())
        failed = true;
      if (f && std::fclose(f) != 0) failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) {
    std::fprintf(stderr, "write_floor: could not write every file into %s\n", out.c_str());
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}
