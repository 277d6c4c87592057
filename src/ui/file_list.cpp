#include "ui/file_list.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <algorithm>

#include "ui/icons.h"

namespace qm {

namespace {

QString toQ(const std::u16string& text) { return QString::fromStdU16String(text); }

bool isStatus(FileStatus status) {
  return status >= FileStatus::Listed && status <= FileStatus::Error;
}

// The Status column of the rows the main window keeps in the model for now.
std::u16string ownStatusWord(const window::Row& row) {
  switch (row.status) {
    case FileStatus::Listed: break;
    case FileStatus::Writing: return u"Writing";
    case FileStatus::Ok: return u"Documented";
    case FileStatus::Error: return row.reason.empty() ? u"Error" : u"Error: " + row.reason;
  }
  return row.siteOnly ? u"Site only" : u"Listed";
}

// The full path, and why the row failed on an Error row.
QString pathAndReason(const window::Row& row) {
  QString text = toQ(row.path);
  if (row.status == FileStatus::Error && !row.reason.empty())
    text += QStringLiteral(": ") + toQ(row.reason);
  return text;
}

}  // namespace

FileListModel::FileListModel(StatusText statusText, QObject* parent)
    : QAbstractTableModel(parent), statusText_(std::move(statusText)) {
  for (int i = 0; i < 4; ++i)
    icons_[static_cast<size_t>(i)] = icons::statusIcon(static_cast<FileStatus>(i + 1));
}

FileListModel::FileListModel(const std::array<QIcon, 4>& images, QObject* parent)
    : QAbstractTableModel(parent), statusText_(ownStatusWord), icons_(images), rows_(&own_) {}

void FileListModel::setRows(const std::vector<window::Row>* rows) {
  beginResetModel();
  rows_ = rows;
  shown_ = rows ? static_cast<int>(rows->size()) : 0;
  endResetModel();
}

void FileListModel::push(const window::RowChanges& changes) {
  const int size = rows_ ? static_cast<int>(rows_->size()) : 0;
  // Rows only ever grow between resets; fewer rows than shown means a reset went unsaid.
  if (changes.reset || size < shown_) {
    beginResetModel();
    shown_ = size;
    endResetModel();
    return;
  }
  const int known = shown_;
  if (size > shown_) {
    beginInsertRows(QModelIndex(), shown_, size - 1);
    shown_ = size;
    endInsertRows();
  }
  // The rows inserted just now are read anew; only those shown before need telling.
  const int first = std::max(changes.firstChanged, 0);
  const int last = std::min(changes.lastChanged, known - 1);
  if (changes.firstChanged >= 0 && first <= last)
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

const window::Row* FileListModel::rowAt(int row) const {
  // The rows may have changed since the last push: read only those both sides know of.
  if (!rows_ || row < 0 || row >= shown_ || row >= static_cast<int>(rows_->size())) return nullptr;
  return &(*rows_)[static_cast<size_t>(row)];
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return rows_ == &own_ ? 1 : ColumnCount;  // the main window's list has the name alone
}

QString FileListModel::statusOf(const window::Row& row) const {
  return statusText_ ? toQ(statusText_(row)) : QString();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const window::Row* row = index.isValid() ? rowAt(index.row()) : nullptr;
  if (!row) return {};
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case NameColumn: return toQ(row->shownPath);
        case KindColumn: return toQ(row->kind);
        case ProjectColumn: return toQ(row->project);
        case StatusColumn: return statusOf(*row);
        default: return {};
      }
    case Qt::DecorationRole:
      if (column != NameColumn || !isStatus(row->status)) return {};
      return icons_[static_cast<size_t>(row->status) - 1];
    case Qt::FontRole:
      // A member the classic pages leave out: its name set apart, not only its status.
      if (column != NameColumn || !row->siteOnly) return {};
      {
        QFont font;
        font.setItalic(true);
        return font;
      }
    case Qt::ToolTipRole: return pathAndReason(*row);
    case Qt::AccessibleTextRole: {
      if (column != NameColumn) return {};
      QStringList parts;
      for (const std::u16string* part : {&row->shownPath, &row->kind, &row->project})
        if (!part->empty()) parts << toQ(*part);
      parts << statusOf(*row);
      return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole: return pathAndReason(*row);
    case StatusRole: return static_cast<int>(row->status);
    case PathRole: return toQ(row->path);
    case SortRole:
      switch (column) {
        case NameColumn: return toQ(row->shownPath).toCaseFolded();
        // The status value is one digit: as text, it orders the statuses first.
        case StatusColumn:
          return QString::number(static_cast<int>(row->status)) + u'\t' + toQ(row->reason);
        default: return data(index, Qt::DisplayRole);
      }
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (rows_ == &own_) return section == 0 ? QStringLiteral("File Name") : QVariant();
  switch (section) {
    case NameColumn: return QStringLiteral("Name");
    case KindColumn: return QStringLiteral("Kind");
    case ProjectColumn: return QStringLiteral("Project");
    case StatusColumn: return QStringLiteral("Status");
    default: return {};
  }
}

// The rows the main window keeps here for now.

QString FileListModel::path(int row) const { return toQ(own_[static_cast<size_t>(row)].path); }

QString FileListModel::problem(int row) const {
  return toQ(own_[static_cast<size_t>(row)].reason);
}

void FileListModel::clear() {
  beginResetModel();
  own_.clear();
  shown_ = 0;
  ownChanges_ = {};
  endResetModel();
}

void FileListModel::append(const QString& path) {
  window::Row row;
  row.path = row.shownPath = path.toStdU16String();
  own_.push_back(std::move(row));
}

void FileListModel::setStatus(int row, FileStatus status) {
  window::Row& r = own_[static_cast<size_t>(row)];
  r.status = status;
  if (status != FileStatus::Error) r.reason.clear();
  touch(row);
}

void FileListModel::setProblem(int row, const QString& problem) {
  own_[static_cast<size_t>(row)].reason = problem.toStdU16String();
  touch(row);
}

void FileListModel::touch(int row) {
  if (row >= shown_) return;  // the view hears of it with the rows added
  ownChanges_.firstChanged =
      ownChanges_.firstChanged < 0 ? row : std::min(ownChanges_.firstChanged, row);
  ownChanges_.lastChanged = std::max(ownChanges_.lastChanged, row);
}

void FileListModel::push() {
  push(ownChanges_);
  ownChanges_ = {};
}

// The view.

FileListView::FileListView(FileListModel* rows, QWidget* parent)
    : QTreeView(parent), rows_(rows), sorted_(new QSortFilterProxyModel(this)) {
  setObjectName(QStringLiteral("ListView1"));
  setAccessibleName(QStringLiteral("Members"));
  setAccessibleDescription(
      QStringLiteral("The project's members, each with its kind and its state"));

  sorted_->setObjectName(QStringLiteral("sortedRows"));
  sorted_->setSortRole(FileListModel::SortRole);
  // A run changes the statuses as it goes: rows stay where they are until the user sorts
  // again.
  sorted_->setDynamicSortFilter(false);
  sorted_->setSourceModel(rows);
  setModel(sorted_);
  // The current row goes with the rows, without a word from the selection: say so.
  connect(rows, &QAbstractItemModel::modelReset, this,
          [this] { emit currentRowChanged(currentSourceRow()); });

  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setIconSize(QSize(16, 16));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  // The file name at the end of a long path is what tells rows apart.
  setTextElideMode(Qt::ElideMiddle);

  QHeaderView* head = header();
  head->setSectionsMovable(false);
  head->setStretchLastSection(false);
  head->setSectionResizeMode(FileListModel::NameColumn, QHeaderView::Stretch);
  for (int column : {FileListModel::KindColumn, FileListModel::ProjectColumn,
                     FileListModel::StatusColumn})
    head->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // The columns fit the rows in sight and some around them, not the first thousand: a run
  // adding a thousand rows a frame would spend a third of each frame measuring them.
  head->setResizeContentsPrecision(100);
  // Unsorted until the user clicks a header; a third click returns to the project's order.
  head->setSortIndicator(-1, Qt::AscendingOrder);
  head->setSortIndicatorClearable(true);
  setSortingEnabled(true);
  setProjectColumnShown(false);

  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit currentRowChanged(sourceRow(current)); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (const int row = sourceRow(index); row >= 0) emit rowActivated(row);
  });
}

void FileListView::setProjectColumnShown(bool shown) {
  setColumnHidden(FileListModel::ProjectColumn, !shown);
}

int FileListView::sourceRow(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  return sorted_->mapToSource(index).row();
}

int FileListView::currentSourceRow() const { return sourceRow(currentIndex()); }

void FileListView::setCurrentSourceRow(int row) {
  const QModelIndex at = sorted_->mapFromSource(rows_->index(row, 0));
  if (!at.isValid()) {
    selectionModel()->clearCurrentIndex();
    clearSelection();
    return;
  }
  selectionModel()->setCurrentIndex(
      at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FileListView::scrollToSourceRow(int row) {
  const QModelIndex at = sorted_->mapFromSource(rows_->index(row, 0));
  if (at.isValid()) scrollTo(at, QAbstractItemView::EnsureVisible);
}

void FileListView::askMenuForCurrentRow() {
  const QModelIndex current = currentIndex();
  const int row = sourceRow(current);
  if (row < 0) return;
  scrollTo(current, QAbstractItemView::EnsureVisible);
  const QRect rect = visualRect(current);
  emit contextMenuAsked(row, viewport()->mapToGlobal(rect.bottomLeft()));
}

void FileListView::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (menuKey) {
    if (!keyboardMenuSent_) askMenuForCurrentRow();
    keyboardMenuSent_ = false;
    event->accept();
    return;
  }
  keyboardMenuSent_ = false;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    if (const int row = currentSourceRow(); row >= 0) {
      emit rowActivated(row);
      event->accept();
      return;
    }
  }
  QTreeView::keyPressEvent(event);
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) {
    keyboardMenuSent_ = false;
    if (const int row = sourceRow(indexAt(event->pos())); row >= 0)
      emit contextMenuAsked(row, event->globalPos());
    return;
  }
  askMenuForCurrentRow();
  // Some platforms send this event just before the menu key's press: that press must not
  // ask again. A press that comes later, once the queued events are through, is a new one.
  keyboardMenuSent_ = true;
  QTimer::singleShot(0, this, [this] { keyboardMenuSent_ = false; });
}

}  // namespace qm
