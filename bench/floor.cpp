// The floor of the benchmarks: reads every source file named on the command line, escapes
// "<", ">" and "&", and writes it to OUTDIR as NAME.html. Nothing a documentation tool can
// do for the same files is cheaper than this.
//
//   floor OUTDIR FILE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor OUTDIR FILE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  std::string text, html;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    html.clear();
    html.reserve(text.size() + text.size() / 8 + 64);
    html += "<html><body><pre>";
    for (char c : text) {
      switch (c) {
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '&': html += "&amp;"; break;
        default: html += c;
      }
    }
    html += "</pre></body></html>\r\n";
    std::ofstream o(out / (std::filesystem::path(argv[i]).stem().string() + ".html"), std::ios::binary);
    o.write(html.data(), static_cast<std::streamsize>(html.size()));
  }
  return 0;
}
