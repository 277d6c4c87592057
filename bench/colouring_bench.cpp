// Colouring and conversion of generated Visual Basic source of 1, 4 and 16 MB: the
// source page's work without reading the source file (fill the buffer with the source's
// bytes, colour it, save it as RTF, load that back and convert the bytes loaded, as the
// source page does). Prints the time per MB of each size and how far apart they are; the
// work is linear when they stay within a factor of 1.5.
#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "colouring/colourer.h"
#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"
#include "colouring/rtf_to_html.h"
#include "platform/input_guard.h"
#include "platform/text.h"

namespace {

constexpr double kAllowedSpread = 1.5;

// Lines of the kinds a form or module holds: declarations, calls, string literals with
// markup characters, comments and Rem, conditional compilation, tabs, braces,
// backslashes and letters above 127.
const char16_t* const kLines[] = {
    u"Private Sub Command1_Click()",
    u"    Dim count As Integer, name As String",
    u"    name = Left$(Text1.Text, 3) & \"<b>\" & Chr(34) ' markup & quotes",
    u"    If count > 0 Then count = Len(name) Else count = 0",
    u"Rem a remark about {braces} and \\back\\slashes",
    u"#If Win32 Then",
    u"    Debug.Print \"caf\u00e9 na\u00efve \u20ac 100 \"\"quoted\"\"\"",
    u"\tcount = count + 1\t' tab indented",
    u"    For i = 1 To UBound(items): total = total + Val(items(i)): Next i",
    u"    Set rs = CreateObject(\"ADODB.Recordset\") 'comment with \u00fc\u00f1",
    u"    Select Case LCase(Trim(mode))",
    u"        Case \"a\", \"b\": MsgBox \"&nbsp;\" & Format(Now, \"yyyy\")",
    u"#End If",
    u"End Sub",
    u"",
};

std::u16string generateSource(std::size_t characters) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
  std::u16string source;
  source.reserve(characters + 256);
  while (source.size() < characters) {
    source += kLines[pick(random)];
    source += u"\r\n";
  }
  return source;
}

const std::filesystem::path& scratchFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("quillmark-bench-" + std::to_string(std::random_device()()) + ".rtf");
  return path;
}

void colourAndConvert(benchmark::State& state) {
  const auto megabytes = static_cast<std::size_t>(state.range(0));
  std::string source;
  qm::appendWindows1252(generateSource(megabytes << 20), source);
  const std::u16string path = qm::fromUtf8(scratchFile().string());
  qm::WordLists lists;
  lists.load();
  qm::ColourSlots slots;
  qm::RichTextBuffer buffer;
  std::string html;
  const qm::InputGuard noInputs;
  for (auto _ : state) {
    buffer.setSelColor(qm::kBlack);
    buffer.setText(source);
    qm::colourSource(buffer, lists);
    buffer.saveFile(path, qm::kRtfFile, noInputs);
    buffer.loadFile(path, qm::kPlainTextFile);
    html.clear();
    qm::convertRtfToHtml(buffer.text(), html, slots);
    benchmark::DoNotOptimize(html.data());
  }
  std::filesystem::remove(scratchFile());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(megabytes << 20));
  // Inverted rate: seconds of work per MB of source.
  state.counters["time_per_MB"] = benchmark::Counter(
      static_cast<double>(megabytes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(colourAndConvert)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The console report, keeping the time per MB of every size for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto found = run.counters.find("time_per_MB");
      if (found != run.counters.end() && run.run_type == Run::RT_Iteration)
        msPerMb.emplace_back(run.benchmark_name(), found->second.value * 1000.0);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::vector<std::pair<std::string, double>> msPerMb;  // in the order run
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Freed blocks stay with the allocator for the next iteration, at every size. By
  // default blocks above 32 MB go back to the system and come back as fresh pages, which
  // only the largest size would pay for in every iteration.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.msPerMb.empty()) return 0;

  double lowest = 0;
  double highest = 0;
  std::printf("\nTime per MB of source (colour, save, load, convert):\n");
  for (const auto& [name, value] : reporter.msPerMb) {
    std::printf("  %-32s %8.1f ms/MB\n", name.c_str(), value);
    lowest = lowest == 0 ? value : std::min(lowest, value);
    highest = std::max(highest, value);
  }
  double spread = highest / lowest;
  std::printf("Largest / smallest: %.2f (linear when within %.1f): %s\n", spread, kAllowedSpread,
              spread <= kAllowedSpread ? "yes" : "NO");
  return 0;
}
