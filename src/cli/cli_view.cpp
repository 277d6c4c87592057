/*
 * Each setter stores its value in MemoryView, then has draw repaint one terminal line from the
 * stored state. Nothing is painted before the first status text, and repaints are rate-limited
 * except for "Done". Clearing the line lets the next draw paint at once.
 */
#include "cli/cli_view.h"

#include <algorithm>
#include <string>

#include "platform/text.h"

namespace qm::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(50);
}  // namespace

CliView::CliView(std::FILE* terminal) : terminal_(terminal) {}

CliView::~CliView() { clearProgress(); }

void CliView::setProgressMin(double value) {
  MemoryView::setProgressMin(value);
  draw(false);
}

void CliView::setProgressMax(double value) {
  MemoryView::setProgressMax(value);
  draw(false);
}

void CliView::setProgressValue(double value) {
  MemoryView::setProgressValue(value);
  draw(false);
}

void CliView::setStatusText(const std::u16string& text) {
  MemoryView::setStatusText(text);
  started_ = true;
  // The last word of a run is always shown.
  draw(text == u"Done");
}

void CliView::draw(bool force) {
  if (!terminal_ || !started_) return;
  const auto now = std::chrono::steady_clock::now();
  // A skipped draw loses no value: the next one that passes reads the latest stored state.
  if (!force && drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const double span = progressMax() - progressMin();
  // The run sets the bar back to its minimum as it ends; "Done" shows it full.
  double fraction = statusText() == u"Done" ? 1.0
                    : span > 0             ? (progressValue() - progressMin()) / span
                                           : 1.0;
  // Outside 0 to 1, one of the two cell counts below would be negative and become a huge size_t.
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Rounds to the nearest cell: 0.25 gives 7.5 + 0.5, so 8 '#' and 22 '.'.
  const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
  std::string line = "\r[";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kBarWidth - filled), '.');
  line += "] ";
  std::string percent = std::to_string(static_cast<int>(fraction * 100 + 0.5));
  line.append(3 - std::min<size_t>(3, percent.size()), ' ');
  line += percent + "%  " + toUtf8(statusText());
  // Erases what a longer status text left behind.
  line += "\033[K";
  std::fputs(line.c_str(), terminal_);
  std::fflush(terminal_);
  drawn_ = true;
}

void CliView::clearProgress() {
  if (!terminal_ || !drawn_) return;
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  drawn_ = false;
}

}  // namespace qm::cli
