#pragma once
// The window's file list: one row per file of the project, a status icon before the
// file's path. During a run one row's icon changes per file and the list repaints at every
// yield, so a change of icon repaints the icon alone, not the path beside it.
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTreeWidget>

#include <optional>

namespace qm {

class FileRowDelegate;

class FileList final : public QTreeWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  // Whether the part of the list being painted meets the row `rowRect` in its icon only.
  bool paintsOnlyDecoration(const QRect& rowRect) const;

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where a row's icon is drawn, in the list's viewport.
  QRect decorationRect(const QModelIndex& index) const;

  // The icon's place in a row, relative to the row, for rows of one size in one style:
  // the style lays out every row alike, whatever its text.
  struct DecorationPlace {
    QSize rowSize;
    QSize iconSize;
    int direction = 0;
    QString font;
    const void* style = nullptr;
    QRect rect;
    bool sameRows(const DecorationPlace& o) const {
      return rowSize == o.rowSize && iconSize == o.iconSize && direction == o.direction &&
             font == o.font && style == o.style;
    }
  };

  FileRowDelegate* delegate_ = nullptr;
  mutable std::optional<DecorationPlace> decoration_;
  QRegion painting_;
};

}  // namespace qm
