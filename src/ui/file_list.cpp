#include "ui/file_list.h"

#include <QApplication>
#include <QPaintEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qm {

// Paints the rows as QStyledItemDelegate does, leaving out the path of a row whose icon
// alone is being painted: the path would be laid out to be cut away.
class FileRowDelegate final : public QStyledItemDelegate {
 public:
  explicit FileRowDelegate(FileList* list) : QStyledItemDelegate(list), list_(list) {}

  void prepare(QStyleOptionViewItem* option, const QModelIndex& index) const {
    initStyleOption(option, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    if (list_->paintsOnlyDecoration(row.rect)) row.text.clear();
    const QWidget* widget = row.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
  }

 private:
  FileList* list_;
};

FileList::FileList(QWidget* parent) : QTreeWidget(parent), delegate_(new FileRowDelegate(this)) {
  setItemDelegate(delegate_);
}

QRect FileList::decorationRect(const QModelIndex& index) const {
  QStyleOptionViewItem row;
  initViewItemOption(&row);
  row.rect = visualRect(index);
  delegate_->prepare(&row, index);
  const DecorationPlace place{row.rect.size(), row.decorationSize,
                              static_cast<int>(row.direction),
                              row.font.key(),
                              style(), {}};
  if (!decoration_ || !decoration_->sameRows(place)) {
    decoration_ = place;
    decoration_->rect = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &row, this)
                            .translated(-row.rect.topLeft());
  }
  return decoration_->rect.translated(row.rect.topLeft());
}

bool FileList::paintsOnlyDecoration(const QRect& rowRect) const {
  if (painting_.isEmpty() || !decoration_ || decoration_->rowSize != rowRect.size()) return false;
  return (painting_ & rowRect).subtracted(decoration_->rect.translated(rowRect.topLeft())).isEmpty();
}

void FileList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles) {
  // A new icon of one row (with the status kept beside it) repaints the icon only.
  const bool iconOnly =
      topLeft == bottomRight && topLeft.isValid() && !roles.isEmpty() &&
      std::all_of(roles.begin(), roles.end(),
                  [](int role) { return role == Qt::DecorationRole || role >= Qt::UserRole; });
  if (!iconOnly) {
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  const QRect row = visualRect(topLeft);
  if (row.isValid() && viewport()->rect().intersects(row))
    viewport()->update(decorationRect(topLeft));
}

void FileList::paintEvent(QPaintEvent* event) {
  painting_ = event->region();
  QTreeWidget::paintEvent(event);
  painting_ = QRegion();
}

}  // namespace qm
