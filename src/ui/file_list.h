#pragma once
// The window's list of members: a table model over the rows the window logic holds, and
// the view that shows it. The logic changes its rows as often as it likes; the model hears
// of the changes only when push() is called, once per frame, so that a run of many rows
// costs one repaint per frame instead of one per row.
#include <QAbstractTableModel>
#include <QIcon>
#include <QPoint>
#include <QString>
#include <QTreeView>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "project/project_state.h"
#include "window/window_logic.h"

class QSortFilterProxyModel;


namespace qm {

class FileListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NameColumn, KindColumn, ProjectColumn, StatusColumn, ColumnCount };

  // The row's FileStatus value.
  static constexpr int StatusRole = Qt::UserRole + 1;
  // The row's full path, as the reader listed it.
  static constexpr int PathRole = Qt::UserRole + 2;
  // What the columns sort by: Name by its shown path regardless of case, Status by the
  // status and then the reason, the others by their text.
  static constexpr int SortRole = Qt::UserRole + 3;

  // The Status column's text of a row ("Documented", "Error: file not found", ...).
  using StatusText = std::function<std::u16string(const window::Row&)>;

  explicit FileListModel(StatusText statusText, QObject* parent = nullptr);

  // The rows to show, which the model reads but does not own; nullptr for none. Shows them
  // all at once.
  void setRows(const std::vector<window::Row>* rows);
  // Tells the view of the rows added and changed since the last push.
  void push(const window::RowChanges& changes);

  // The row the view shows at a 0-based index; nullptr outside the rows shown.
  const window::Row* rowAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString statusOf(const window::Row& row) const;

  StatusText statusText_;
  std::array<QIcon, 4> icons_;  // by FileStatus value - 1
  const std::vector<window::Row>* rows_ = nullptr;
  int shown_ = 0;  // the rows the view knows of

};

// The list of members: sortable by any column on a header click, unsorted (the project's
// order) at first. Its signals give rows of the model, whatever the order shown.
class FileListView final : public QTreeView {
  Q_OBJECT

 public:
  explicit FileListView(FileListModel* rows, QWidget* parent = nullptr);

  // The Project column, for a group or a folder of several projects.
  void setProjectColumnShown(bool shown);

  // The model's row of the current row; -1 for none.
  int currentSourceRow() const;
  void setCurrentSourceRow(int row);
  void scrollToSourceRow(int row);

  QSortFilterProxyModel* sortedRows() const { return sorted_; }

 signals:
  void currentRowChanged(int row);
  // Double-click, Enter or Return on a row.
  void rowActivated(int row);
  // A right click on a row, or the menu key or Shift+F10 on the current row.
  void contextMenuAsked(int row, QPoint globalPos);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int sourceRow(const QModelIndex& index) const;
  void askMenuForCurrentRow();

  FileListModel* rows_;
  QSortFilterProxyModel* sorted_;
  // A keyboard context menu event came before its key press (as on X11): the key press
  // that follows has asked for the menu already.
  bool keyboardMenuSent_ = false;
};

}  // namespace qm
