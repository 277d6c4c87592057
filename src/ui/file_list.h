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

class QSortFilterProxyModel;

// For now the rows' types as window/window_logic.h declares them, word for word: that
// header does not build yet (its WindowLogic overrides MainView functions that
// project/main_view.h lacks). Once it builds, include it here instead of these.
namespace qm::window {

struct Row {
  std::u16string path;       // as the reader lists it, what the runs read
  std::u16string shownPath;  // relative to its project's folder where it lies inside it
  std::u16string kind;       // "Form", "Module", "Class", "User control", ...
  std::u16string project;    // the project's name, in a group or folder; else empty
  FileStatus status = FileStatus::Listed;
  std::u16string reason;     // why the row is an Error ("file not found", ...)
  bool siteOnly = false;     // a member the classic pages do not document
  std::u16string page;       // the page the last run wrote for it; empty: none
};

struct RowChanges {
  bool reset = false;       // the rows were replaced: show them all anew
  int firstChanged = -1;    // 0-based, -1 for none
  int lastChanged = -1;
};

}  // namespace qm::window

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

  // Until the main window reads its rows from the window logic, it keeps them here: the
  // model then owns its rows and the window changes them one at a time.
  FileListModel(const std::array<QIcon, 4>& images, QObject* parent = nullptr);
  int size() const { return static_cast<int>(own_.size()); }
  QString path(int row) const;
  FileStatus status(int row) const { return own_[static_cast<size_t>(row)].status; }
  QString problem(int row) const;
  void clear();
  void append(const QString& path);
  // A status other than Error forgets why the row failed before.
  void setStatus(int row, FileStatus status);
  void setProblem(int row, const QString& problem);
  void push();
  using QAbstractTableModel::index;
  QModelIndex index(int row) const { return index(row, NameColumn); }

 private:
  QString statusOf(const window::Row& row) const;
  void touch(int row);

  StatusText statusText_;
  std::array<QIcon, 4> icons_;  // by FileStatus value - 1
  const std::vector<window::Row>* rows_ = nullptr;
  int shown_ = 0;  // the rows the view knows of

  // The rows the main window keeps here for now, and what changed since its last push.
  std::vector<window::Row> own_;
  window::RowChanges ownChanges_;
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
