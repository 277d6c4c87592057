#pragma once
// A MainView that keeps rows, values and texts in memory: the command line runs on it,
// and tests read back what the logic reported.
#include <string>
#include <vector>

#include "project/main_view.h"

namespace qm {

class MemoryView : public MainView {
 public:
  struct Row {
    std::u16string text;
    FileStatus status = FileStatus::Listed;
    std::u16string problem;  // those reported, joined by "; "; empty when none
  };

  explicit MemoryView(std::u16string caption = u"Source Quillmark");

  void clearFiles() override;
  void addFile(const std::u16string& text) override;
  int fileCount() const override;
  std::u16string fileText(int row) const override;
  void setFileStatus(int row, FileStatus status) override;
  void setFileProblem(int row, const std::u16string& description) override;
  void setProgressMin(double value) override;
  void setProgressMax(double value) override;
  double progressMin() const override;
  void setProgressValue(double value) override;
  void setStatusText(const std::u16string& text) override;
  std::u16string caption() const override;
  void setCaption(const std::u16string& text) override;
  void setBusy(bool busy) override;
  void showMessage(const std::u16string& text) override;
  void yieldToEvents() override;

  const std::vector<Row>& rows() const { return rows_; }
  FileStatus fileStatus(int row) const;
  double progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  const std::u16string& statusText() const { return statusText_; }
  bool busy() const { return busy_; }
  const std::vector<std::u16string>& messages() const { return messages_; }
  int yieldCount() const { return yields_; }

  // When on, every status text and progress value is kept in order (for tests).
  void recordHistory(bool on) { recording_ = on; }
  const std::vector<std::u16string>& statusHistory() const { return statusHistory_; }
  const std::vector<double>& progressHistory() const { return progressHistory_; }

 private:
  std::vector<Row> rows_;
  double progressMin_ = 0;
  double progressMax_ = 100;
  double progressValue_ = 0;
  std::u16string statusText_ = u"Idle";
  std::u16string caption_;
  bool busy_ = false;
  std::vector<std::u16string> messages_;
  int yields_ = 0;
  bool recording_ = false;
  std::vector<std::u16string> statusHistory_;
  std::vector<double> progressHistory_;
};

}  // namespace qm
