#pragma once
// The window's file list: one row per file of the project, its path and its status. The
// view operations change the rows as often as the logic likes; the list view hears of the
// changes only when push() is called, once per frame, so that a run of many rows costs
// one repaint per frame instead of one per row.
#include <QAbstractListModel>
#include <QIcon>
#include <QString>

#include <array>
#include <vector>

#include "project/project_state.h"

namespace qm {

class FileListModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  // The row's FileStatus value, for tests and the benchmark.
  static constexpr int StatusRole = Qt::UserRole + 1;

  // `images` are the row icons by FileStatus value - 1.
  FileListModel(const std::array<QIcon, 4>& images, QObject* parent = nullptr);

  // Rows by 0-based index, as the logic last set them.
  int size() const { return static_cast<int>(rows_.size()); }
  const QString& path(int row) const { return rows_[static_cast<size_t>(row)].path; }
  FileStatus status(int row) const { return rows_[static_cast<size_t>(row)].status; }
  const QString& problem(int row) const { return rows_[static_cast<size_t>(row)].problem; }

  // Empties the list at once, in the view too.
  void clear();
  void append(const QString& path);
  // A status other than Error forgets why the row failed before.
  void setStatus(int row, FileStatus status);
  // Why the row has the status Error ("file not found", ...), shown in its tool tip.
  void setProblem(int row, const QString& problem);

  // Tells the view of the rows added and changed since the last push.
  void push();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString path;
    FileStatus status = FileStatus::Listed;
    QString problem;
  };
  void touch(int row);

  const std::array<QIcon, 4>& images_;
  std::vector<Row> rows_;
  int shown_ = 0;  // the rows the view knows of
  int changedFirst_ = -1;
  int changedLast_ = -1;
};

}  // namespace qm
