#pragma once
// The window's file list: one row per file of the project, a status icon before the
// file's path. During a run one row's icon changes per file and the list repaints at every
// yield, so a change of icon repaints the icon alone, not the path beside it.
#include <QFont>
#include <QColor>
#include <QPixmap>
#include <QTextLayout>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTreeWidget>

#include "ui/ascii_glyphs.h"
#include "ui/progress_widgets.h"

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// A font that a widget given it takes from its parent, but for drawing text without the
// shaping that scripts such as Latin do not need; scripts that need it keep it.
QFont unshapedFont();

// Paints the rows as QStyledItemDelegate does. In the styles that leave item views to the
// common drawing (Fusion, Windows) it places the parts of a row as the style places them,
// once for all rows of one size, and lays out a row's path once where the style measures
// it three times; it leaves the path out where only the row's icon is being painted.
// Other styles, and rows that show more than an icon and a path, are drawn by the style.
class FileRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // The option with which a row is painted.
  void prepare(QStyleOptionViewItem* option, const QModelIndex& index) const {
    initStyleOption(option, index);
  }

 private:
  // Where the style puts a row's icon and text, relative to the row, for rows like `row`.
  struct Parts {
    QSize rowSize;
    QSize iconSize;
    int features = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment displayAlignment;
    Qt::Alignment decorationAlignment;
    int decorationPosition = 0;
    QFont font;
    const QStyle* style = nullptr;
    QRect icon;
    QRect text;
    int textMargin = 0;
    bool sameRows(const Parts& o) const;
  };
  const Parts& partsOf(const QStyleOptionViewItem& row, const QStyle* style) const;
  // Draws a path that fits its row as its folder's picture and its file name; false
  // where the picture would not be what drawing gives, or the path does not fit.
  bool drawFolderFromPicture(QPainter* painter, const QStyleOptionViewItem& row,
                             const QRect& room,
                             const std::function<void(QTextLayout&)>& layOut) const;

  // The base colour that shows beneath a row's icon and text, where it shows one.
  static std::optional<QColor> plainBase(const QStyleOptionViewItem& row);
  void drawIcon(QPainter* painter, const QStyleOptionViewItem& row, const QRect& place,
                QIcon::Mode mode, QIcon::State state) const;

  // An icon drawn on one background, in a place of one size.
  struct IconPicture {
    qint64 icon = 0;
    QSize size;
    int alignment = 0;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
    QRgb base = 0;
    QImage::Format format = QImage::Format_Invalid;
    int hints = 0;
    QImage picture;
    bool sameAs(const IconPicture& o) const {
      return icon == o.icon && size == o.size && alignment == o.alignment && mode == o.mode &&
             state == o.state && base == o.base && format == o.format && hints == o.hints;
    }
  };

  // A folder drawn in one font and colour on one background, for rows of one height.
  struct FolderPicture {
    QString folder;
    QFont font;
    QRgb pen = 0;
    QRgb base = 0;
    qreal ratio = 1;
    int rowHeight = 0;
    int top = 0;  // of the text in the row
    QPixmap picture;
    int left = 0;        // where the folder's text starts in the picture
    qreal advance = 0;   // where the file name starts after it
    int inkEnd = 0;      // the first column of the picture right of the folder's ink
    bool sameAs(const FolderPicture& o) const {
      return folder == o.folder && pen == o.pen && base == o.base && ratio == o.ratio &&
             rowHeight == o.rowHeight && top == o.top && font == o.font;
    }
  };

  // The glyphs of the rows' font, where it draws printable ASCII text glyph by glyph, and
  // a line of it as a row lays it out.
  struct FontGlyphs {
    QFont font;
    std::optional<AsciiGlyphs> glyphs;
    int lineHeight = 0;
    qreal ascent = 0;
  };
  const AsciiGlyphs* glyphsOf(const QFont& font,
                              const std::function<void(QTextLayout&)>& layOut) const;

  mutable std::optional<Parts> parts_;
  mutable std::vector<FolderPicture> folderPictures_;  // the last used first
  mutable std::optional<FontGlyphs> glyphs_;
  mutable GlyphPictures namePictures_;
  mutable std::vector<IconPicture> iconPictures_;  // the last used first
};

// A row of the list: a file's path, and its status, which the row's icon shows.
class FileRow final : public QTreeWidgetItem {
 public:
  static constexpr int Type = QTreeWidgetItem::UserType + 1;

  FileRow(const QString& path, int status, const QIcon& icon);

  int status() const { return status_; }
  // The row's icon is its status's; everything else is kept by QTreeWidgetItem.
  QVariant data(int column, int role) const override;

 private:
  friend class FileList;

  int status_;
  QIcon icon_;
};

// The list's vertical scroll bar. A run moves it once per page of rows, by less than a
// pixel each time in a long list; it paints from a picture of itself that is made again
// only when what it shows changes. While the mouse is over it or a button is down it
// paints as any scroll bar.
class ListScrollBar final : public QScrollBar {
 public:
  ListScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Look {
    QSize size;
    qreal ratio = 0;
    QRect slider;
    bool atMinimum = false;
    bool atMaximum = false;
    int state = 0;
    int direction = 0;
    qint64 palette = 0;
    const void* style = nullptr;
    bool operator==(const Look&) const = default;
  };

  // Draws the bar for `look` from pictures of it made for another place of its slider,
  // where the style draws the groove alike all along the slider's way; false where not.
  bool drawMovedSlider(QPainter& painter, QStyleOptionSlider& option, const Look& look);

  Backdrop backdrop_;  // beneath the scroll bar, for all of its pictures
  WidgetPicture<Look> picture_;
  // The bar without its slider, and with it where `slid_` has it, for bars like `slid_`,
  // on the backdrop of generation `slidOn_`.
  QPixmap groove_;
  QPixmap withSlider_;
  std::optional<Look> slid_;
  quint64 slidOn_ = 0;
};

class FileList final : public QTreeWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  // The row at a 0-based index, or null.
  FileRow* row(int index) const;
  // Gives the row at a 0-based index a new status and its icon, and repaints the icon.
  // (A change of an item's data would make the tree look for the item among all rows.)
  void setRowStatus(int index, int status, const QIcon& icon);
  // Brings the row at a 0-based index to the top of the list if it is out of sight, so
  // that the rows after it come into sight one by one without moving the list again.
  void keepInSight(int index);

  // Whether the part of the list being painted meets the row `rowRect` in its icon only.
  bool paintsOnlyDecoration(const QRect& rowRect) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  void keepBackground();
  // Where a row's icon is drawn, in the list's viewport.
  QRect decorationRect(const QModelIndex& index) const;

  // The icon's place in a row, relative to the row, for rows of one size in one style:
  // the style lays out every row alike, whatever its text.
  struct DecorationPlace {
    QSize rowSize;
    QSize iconSize;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QFont font;
    const void* style = nullptr;
    QRect rect;
    bool sameRows(const DecorationPlace& o) const {
      return rowSize == o.rowSize && iconSize == o.iconSize && direction == o.direction &&
             style == o.style && font == o.font;
    }
  };

  // A row's icon as the list draws it, with what lies beneath it, for every row that
  // looks the same there: same icon, state, palette, style and place in a row of the
  // same size.
  struct IconLook {
    qint64 icon = 0;
    QSize rowSize;
    QRect place;  // relative to the row
    qreal ratio = 0;
    qint64 palette = 0;
    QRgb background = 0;
    const void* style = nullptr;
    int state = 0;
    int flags = 0;
    bool operator==(const IconLook&) const = default;
  };
  struct IconPicture {
    IconLook look;
    QPixmap picture;
  };
  // The look of the icon of the row at `index` as the list would draw it now; none where
  // the row is drawn in a way the look does not capture (selected, current, under the
  // mouse, with a background or a check box of its own, in other styles).
  std::optional<IconLook> iconLookOf(const QModelIndex& index, const QRect& rowRect) const;
  // Paints the icons of the rows whose status changed from their pictures; false, having
  // painted nothing, where the region being painted holds more than those icons or an
  // icon has no picture.
  bool paintChangedIcons(const QRegion& region);

  FileRowDelegate* delegate_ = nullptr;
  mutable std::optional<DecorationPlace> decoration_;
  QRegion painting_;
  // The icons changed since the last paint: where they are, and how their rows looked.
  struct ChangedIcon {
    QRect place;
    std::optional<IconLook> look;
    QPoint scrolledTo;
  };
  QPoint scrolledTo() const;
  std::vector<ChangedIcon> changedIcons_;
  std::vector<IconPicture> iconPictures_;  // the last made first
  bool fillsBackground_ = false;
};

}  // namespace qm
