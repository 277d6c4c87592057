#pragma once
// The Problems panel: every warning and error of the last run, one a line, to read and to
// copy.
#include <QDockWidget>

#include <vector>

#include "platform/problem.h"

class QAction;
class QListWidget;

namespace qm {

class ProblemsPanel final : public QDockWidget {
  Q_OBJECT

 public:
  explicit ProblemsPanel(QWidget* parent = nullptr);

  void setProblems(const std::vector<Problem>& problems);
  int count() const;

  // A problem as its line reads: "Error: PATH: message", "Warning: ...".
  static QString lineOf(const Problem& problem);

 private:
  // The lines selected, in the order shown, one a line.
  void copySelected();
  void copyAll();

  QListWidget* list_;
  QAction* copy_;
  QAction* copyAll_;
};

}  // namespace qm
