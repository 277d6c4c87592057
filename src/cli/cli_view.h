#pragma once
// The command line's view: rows and texts in memory, and on a terminal a progress bar
// with the status text beside it.
#include <chrono>
#include <cstdio>

#include "project/memory_view.h"

namespace qm::cli {

class CliView : public MemoryView {
 public:
  // Draws progress on `terminal` when it is not null.
  explicit CliView(std::FILE* terminal);
  ~CliView() override;

  void setProgressMin(double value) override;
  void setProgressMax(double value) override;
  void setProgressValue(double value) override;
  void setStatusText(const std::u16string& text) override;

  // Removes the progress line, so that messages start on a clean line.
  void clearProgress();

 private:
  void draw(bool force);

  std::FILE* terminal_;
  // The bar is first drawn with the run's first status text: the values set before it
  // (the bar's range, its start) are no step of the run yet.
  bool started_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace qm::cli
