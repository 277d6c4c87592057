/*
 * Keeps the rows as the logic last left them, next to a count of how many of them the view has
 * been told about. Appending and changing rows only alters the stored data and widens one range of
 * changed rows; push() then announces the added rows first and the changed range after them.
 * Clearing does not wait for a push but resets the view at once.
 */
#include "ui/file_list.h"

#include <algorithm>

namespace qm {

FileListModel::FileListModel(const std::array<QIcon, 4>& images, QObject* parent)
    : QAbstractListModel(parent), images_(images) {}

void FileListModel::clear() {
  beginResetModel();
  rows_.clear();
  shown_ = 0;
  changedFirst_ = changedLast_ = -1;
  endResetModel();
}

void FileListModel::append(const QString& path) { rows_.push_back({path, FileStatus::Listed, {}}); }

void FileListModel::setStatus(int row, FileStatus status) {
  Row& r = rows_[static_cast<size_t>(row)];
  r.status = status;
  if (status != FileStatus::Error) r.problem.clear();
  touch(row);
}

void FileListModel::setProblem(int row, const QString& problem) {
  rows_[static_cast<size_t>(row)].problem = problem;
  touch(row);
}

void FileListModel::touch(int row) {
  if (row >= shown_) return;  // the view hears of it with the rows added
  // One range covers all changes: rows 7 and then 3 give 3 to 7, unchanged rows between included.
  // The minimum needs the test because -1, meaning none, would otherwise win.
  changedFirst_ = changedFirst_ < 0 ? row : std::min(changedFirst_, row);
  changedLast_ = std::max(changedLast_, row);
}

void FileListModel::push() {
  if (size() > shown_) {
    // Both ends are inclusive: with 3 rows shown and 5 stored, rows 3 to 4 are announced. The
    // count must change before endInsertRows(), when the view may ask rowCount() again.
    beginInsertRows(QModelIndex(), shown_, size() - 1);
    shown_ = size();
    endInsertRows();
  }
  if (changedFirst_ >= 0) {
    emit dataChanged(index(changedFirst_), index(changedLast_),
                     {Qt::DecorationRole, Qt::ToolTipRole, StatusRole});
    changedFirst_ = changedLast_ = -1;
  }
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // Rows appended but not yet pushed give no data, in step with rowCount().
  if (!index.isValid() || index.row() >= shown_) return {};
  const Row& r = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return r.path;
    case Qt::ToolTipRole:
      if (r.status == FileStatus::Error && !r.problem.isEmpty())
        return r.path + QStringLiteral(": ") + r.problem;
      return r.path;
    case Qt::DecorationRole: return images_[static_cast<size_t>(r.status) - 1];
    case StatusRole: return static_cast<int>(r.status);
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return QStringLiteral("File Name");
  return {};
}

}  // namespace qm
