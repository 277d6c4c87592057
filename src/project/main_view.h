#pragma once
// The window operations through which the logic reports to the user. The main window
// implements them on its widgets; MemoryView keeps them in memory.
#include <string>

#include "project/project_state.h"

namespace qm {

class MainView {
 public:
  virtual ~MainView() = default;

  virtual void clearFiles() = 0;
  // Appends a row with status Listed.
  virtual void addFile(const std::u16string& text) = 0;
  virtual int fileCount() const = 0;
  // Rows are numbered from 1 in the order of adding.
  virtual std::u16string fileText(int row) const = 0;
  virtual void setFileStatus(int row, FileStatus status) = 0;
  // Why a page of the row could not be written or its file read, as the error describes
  // it; called right before the row is marked Error. A view that shows only the status
  // may leave it.
  virtual void setFileProblem(int /*row*/, const std::u16string& /*description*/) {}
  // The page a row's documentation opens at, once the run has written it (a full path).
  virtual void setFilePage(int /*row*/, const std::u16string& /*page*/) {}

  virtual void setProgressMin(double value) = 0;
  virtual void setProgressMax(double value) = 0;
  virtual double progressMin() const = 0;
  virtual void setProgressValue(double value) = 0;

  // Text of the second status-bar panel.
  virtual void setStatusText(const std::u16string& text) = 0;
  virtual std::u16string caption() const = 0;
  virtual void setCaption(const std::u16string& text) = 0;
  virtual void setBusy(bool busy) = 0;
  // A modal message with an OK button and no icon, titled with the application's title.
  virtual void showMessage(const std::u16string& text) = 0;
  // Lets the window system process pending events once.
  virtual void yieldToEvents() = 0;
  // True once the user asked the run to stop: a run of one worker and the site's run end
  // after the file at hand, keeping the pages written.
  virtual bool stopRequested() const { return false; }
};

}  // namespace qm
