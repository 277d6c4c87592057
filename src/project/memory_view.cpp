/*
 * Holds what a run reports as plain members, without a window: setters overwrite the last value,
 * while rows and messages pile up in the order they arrive. Callers number rows from 1 and the
 * vector counts from 0, so each access by row checks the range first and then subtracts one.
 * Status texts and progress values also go into histories, but only while recording is on.
 */
#include "project/memory_view.h"

namespace qm {

MemoryView::MemoryView(std::u16string caption) : caption_(std::move(caption)) {}

void MemoryView::clearFiles() { rows_.clear(); }

void MemoryView::addFile(const std::u16string& text) { rows_.push_back({text, FileStatus::Listed, {}}); }

int MemoryView::fileCount() const { return static_cast<int>(rows_.size()); }

// Row 1 is rows_[0]; row 0 or fileCount() + 1 gives empty text instead of an error.
std::u16string MemoryView::fileText(int row) const {
  if (row < 1 || row > fileCount()) return {};
  return rows_[static_cast<size_t>(row - 1)].text;
}

void MemoryView::setFileStatus(int row, FileStatus status) {
  if (row >= 1 && row <= fileCount()) rows_[static_cast<size_t>(row - 1)].status = status;
}

// The new reason is compared with the whole stored text, so one reported twice running on a fresh
// row is kept once, while "a" followed by "b" becomes "a; b".
void MemoryView::setFileProblem(int row, const std::u16string& description) {
  if (row < 1 || row > fileCount()) return;
  // Both pages of a row may fail; each is told.
  std::u16string& problem = rows_[static_cast<size_t>(row - 1)].problem;
  if (problem == description) return;
  if (!problem.empty()) problem += u"; ";
  problem += description;
}

// A row out of range reads as Listed, so the result alone does not prove that the row exists.
FileStatus MemoryView::fileStatus(int row) const {
  if (row < 1 || row > fileCount()) return FileStatus::Listed;
  return rows_[static_cast<size_t>(row - 1)].status;
}

void MemoryView::setProgressMin(double value) { progressMin_ = value; }
void MemoryView::setProgressMax(double value) { progressMax_ = value; }
double MemoryView::progressMin() const { return progressMin_; }

void MemoryView::setProgressValue(double value) {
  progressValue_ = value;
  if (recording_) progressHistory_.push_back(value);
}

void MemoryView::setStatusText(const std::u16string& text) {
  statusText_ = text;
  if (recording_) statusHistory_.push_back(text);
}

std::u16string MemoryView::caption() const { return caption_; }
void MemoryView::setCaption(const std::u16string& text) { caption_ = text; }
void MemoryView::setBusy(bool busy) { busy_ = busy; }
void MemoryView::showMessage(const std::u16string& text) { messages_.push_back(text); }
void MemoryView::yieldToEvents() { ++yields_; }

}  // namespace qm
