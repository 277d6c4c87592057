#include "ui/file_list.h"

#include "ui/ascii_glyphs.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace qm {

namespace {

// Puts a new picture first among those kept, the oldest going where `most` are kept.
template <typename Picture>
typename std::vector<Picture>::iterator keepFirst(std::vector<Picture>& pictures, Picture&& made,
                                                  std::size_t most) {
  if (pictures.size() >= most) pictures.pop_back();
  return pictures.insert(pictures.begin(), std::move(made));
}

}  // namespace

QFont unshapedFont() {
  QFont font;  // only the strategy is set: the rest comes from the widget's parent
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

bool FileRowDelegate::Parts::sameRows(const Parts& o) const {
  return rowSize == o.rowSize && iconSize == o.iconSize && features == o.features &&
         direction == o.direction && displayAlignment == o.displayAlignment &&
         decorationAlignment == o.decorationAlignment &&
         decorationPosition == o.decorationPosition && style == o.style && font == o.font;
}

const FileRowDelegate::Parts& FileRowDelegate::partsOf(const QStyleOptionViewItem& row,
                                                       const QStyle* style) const {
  Parts parts{row.rect.size(),
              row.decorationSize,
              static_cast<int>(row.features),
              row.direction,
              row.displayAlignment,
              row.decorationAlignment,
              static_cast<int>(row.decorationPosition),
              row.font,
              style,
              {},
              {},
              0};
  if (!parts_ || !parts_->sameRows(parts)) {
    // A row laid out for its size alone: the places of icon and text do not depend on the
    // text, only the text's own size would.
    const QPoint origin = row.rect.topLeft();
    parts.icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &row, row.widget)
                     .translated(-origin);
    parts.text =
        style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget).translated(-origin);
    parts.textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, row.widget) + 1;
    parts_ = std::move(parts);
  }
  return *parts_;
}

std::optional<QColor> FileRowDelegate::plainBase(const QStyleOptionViewItem& row) {
  const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : !(row.state & QStyle::State_Active) ? QPalette::Inactive
                                                                           : QPalette::Active;
  const QBrush& base = row.palette.brush(group, QPalette::Base);
  if ((row.state & (QStyle::State_Selected | QStyle::State_MouseOver)) ||
      (row.features & QStyleOptionViewItem::Alternate) ||
      row.backgroundBrush.style() != Qt::NoBrush || base.style() != Qt::SolidPattern)
    return std::nullopt;
  return base.color();
}

void FileRowDelegate::drawIcon(QPainter* painter, const QStyleOptionViewItem& row,
                               const QRect& place, QIcon::Mode mode, QIcon::State state) const {
  // The rows show a few icons: each is drawn once on the plain background of a row, and
  // copied from there where the painter gives the same pixels for a copy.
  const std::optional<QColor> base = plainBase(row);
  const std::optional<QImage::Format> format = plainImageTarget(*painter);
  if (!base || base->alpha() != 255 || !format || row.icon.isNull()) {
    row.icon.paint(painter, place, row.decorationAlignment, mode, state);
    return;
  }
  const IconPicture wanted{row.icon.cacheKey(), place.size(), static_cast<int>(row.decorationAlignment),
                           mode, state, base->rgba(), *format,
                           static_cast<int>(painter->renderHints()), {}};
  auto found = std::find_if(iconPictures_.begin(), iconPictures_.end(),
                            [&](const IconPicture& p) { return p.sameAs(wanted); });
  if (found == iconPictures_.end()) {
    IconPicture made = wanted;
    made.picture = QImage(place.size(), *format);
    made.picture.fill(*base);
    QPainter onPicture(&made.picture);
    onPicture.setRenderHints(onPicture.renderHints(), false);
    onPicture.setRenderHints(painter->renderHints());
    row.icon.paint(&onPicture, QRect(QPoint(0, 0), place.size()), row.decorationAlignment, mode,
                   state);
    onPicture.end();
    found = keepFirst(iconPictures_, std::move(made), 16);
  }
  painter->drawImage(place.topLeft(), found->picture);
}

bool FileRowDelegate::drawFolderFromPicture(QPainter* painter, const QStyleOptionViewItem& row,
                                            const QRect& room,
                                            const std::function<void(QTextLayout&)>& layOut) const {
  // The rows of a project share their folders: the folder part of a path is drawn once,
  // on the list's plain background, and copied from that picture into every row that
  // shows it; the file name is drawn after it as it would be. Only where the picture is
  // what drawing gives: left to right text in scripts that are not shaped, on rows that
  // show the plain background under their text, paths that fit their row.
  const QString& path = row.text;
  const qsizetype folderEnd =
      std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
  const std::optional<QColor> base = plainBase(row);
  if (!base || folderEnd < 2 || folderEnd >= path.size() || path.back() == u' ' ||
      row.direction != Qt::LeftToRight ||
      !(QStyle::visualAlignment(row.direction, row.displayAlignment) & Qt::AlignLeft) ||
      !std::all_of(path.begin(), path.end(), [](QChar c) { return c >= u' ' && c < QChar(0x0300); }))
    return false;

  // The file name: drawn from the font's glyphs where it is printable ASCII, else laid out.
  const QStringView nameText = QStringView(path).mid(folderEnd);
  const AsciiGlyphs* glyphs =
      AsciiGlyphs::isPrintableAscii(nameText) ? glyphsOf(row.font, layOut) : nullptr;
  std::optional<QTextLayout> name;
  QSize nameSize;
  qreal nameWidth = 0;
  if (glyphs) {
    nameWidth = glyphs->width(nameText);
    nameSize = QSize(static_cast<int>(std::round(nameWidth)), glyphs_->lineHeight);
  } else {
    name.emplace(nameText.toString(), row.font);
    layOut(*name);
    nameSize = name->boundingRect().size().toSize();
    nameWidth = name->lineAt(0).naturalTextWidth();
  }
  // One line of the row's font, placed as the style places the whole path.
  const QRect placed =
      QStyle::alignedRect(Qt::LayoutDirectionAuto, row.displayAlignment, nameSize, room);
  const QStringView folder = QStringView(path).left(folderEnd);
  const FolderPicture wanted{folder.toString(),
                             row.font,
                             painter->pen().color().rgba(),
                             base->rgba(),
                             painter->device()->devicePixelRatioF(),
                             row.rect.height(),
                             placed.top() - row.rect.top(),
                             {},
                             0,
                             0};
  auto found = std::find_if(folderPictures_.begin(), folderPictures_.end(),
                            [&](const FolderPicture& p) { return p.sameAs(wanted); });
  if (found == folderPictures_.end()) {
    FolderPicture made = wanted;
    QTextLayout drawn(made.folder, row.font);
    layOut(drawn);
    made.advance = drawn.lineAt(0).cursorToX(static_cast<int>(folderEnd));
    // The picture reaches as far as the folder's ink on either side of its advance.
    const QRectF ink = QFontMetricsF(row.font).boundingRect(made.folder);
    made.left = static_cast<int>(std::ceil(std::max<qreal>(0, -ink.left()))) + 1;
    const int width =
        static_cast<int>(std::ceil(std::max(made.advance, ink.right()))) + made.left + 1;
    made.picture = QPixmap(QSize(width, made.rowHeight) * made.ratio);
    made.picture.setDevicePixelRatio(made.ratio);
    made.picture.fill(*base);
    QPainter onPicture(&made.picture);
    onPicture.setPen(painter->pen());
    drawn.draw(&onPicture, QPointF(made.left, made.top));
    onPicture.end();
    made.inkEnd = made.picture.width();
    if (made.ratio == 1) {
      // The file name's glyphs are copied beside the folder only where they leave its ink.
      const QRect ink =
          inkIn(made.picture.toImage().convertToFormat(QImage::Format_RGB32), base->rgb());
      made.inkEnd = ink.isNull() ? 0 : ink.right() + 1;
    }
    found = keepFirst(folderPictures_, std::move(made), 16);
  }
  if (found->advance + nameWidth > room.width()) return false;
  const QPointF position(room.x(), placed.top());
  const int pictureLeft = static_cast<int>(position.x()) - found->left;
  painter->drawPixmap(QPoint(pictureLeft, row.rect.top()), found->picture);
  if (glyphs) {
    const qreal nameX = position.x() + found->advance;
    const qreal baseline = position.y() + glyphs_->ascent;
    QRect plain = row.rect;
    plain.setLeft(pictureLeft + found->inkEnd);
    if (!namePictures_.draw(*painter, *glyphs, nameText, 0, nameText.size(), nameX, baseline,
                            base->rgba(), plain))
      glyphs->draw(*painter, nameText, 0, nameText.size(), nameX, baseline);
  } else
    name->draw(painter, position + QPointF(found->advance, 0));
  return true;
}

const AsciiGlyphs* FileRowDelegate::glyphsOf(
    const QFont& font, const std::function<void(QTextLayout&)>& layOut) const {
  if (!glyphs_ || glyphs_->font != font) {
    // A line of the font as a row lays it out: its height and where its baseline lies.
    QTextLayout line(QStringLiteral("x"), font);
    layOut(line);
    glyphs_ = FontGlyphs{font, AsciiGlyphs::of(font), line.boundingRect().size().toSize().height(),
                         line.lineAt(0).ascent()};
  }
  return glyphs_->glyphs ? &*glyphs_->glyphs : nullptr;
}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem row = option;
  initStyleOption(&row, index);
  const QWidget* widget = row.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const auto* list = qobject_cast<const FileList*>(widget);
  if (list && list->paintsOnlyDecoration(row.rect)) row.text.clear();

  constexpr auto kOwnFeatures = QStyleOptionViewItem::HasDisplay |
                                QStyleOptionViewItem::HasDecoration |
                                QStyleOptionViewItem::Alternate;
  const bool oneLine = std::none_of(row.text.begin(), row.text.end(), [](QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator;
  });
  if (!isPlainStyle(style) || (row.features & ~kOwnFeatures) || !oneLine ||
      (row.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
    return;
  }

  const Parts& parts = partsOf(row, style);
  const QPoint origin = row.rect.topLeft();
  painter->save();
  painter->setClipRect(row.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  // The styles draw a row's panel only for a background of its own, a selection or the
  // mouse over it.
  if (row.backgroundBrush.style() != Qt::NoBrush ||
      (row.state & (QStyle::State_Selected | QStyle::State_MouseOver)))
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);

  QIcon::Mode mode = QIcon::Normal;
  if (!(row.state & QStyle::State_Enabled))
    mode = QIcon::Disabled;
  else if (row.state & QStyle::State_Selected)
    mode = QIcon::Selected;
  const QIcon::State state = row.state & QStyle::State_Open ? QIcon::On : QIcon::Off;
  drawIcon(painter, row, parts.icon.translated(origin), mode, state);

  if (!row.text.isEmpty()) {
    QPalette::ColorGroup group =
        row.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(row.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter->setPen(row.palette.color(
        group, row.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));

    // One line, placed as the style places it; a path wider than the room is elided as
    // the style elides it.
    const QRect room =
        parts.text.translated(origin).adjusted(parts.textMargin, 0, -parts.textMargin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(row.direction);
    textOption.setAlignment(QStyle::visualAlignment(row.direction, row.displayAlignment));
    const std::function<void(QTextLayout&)> layOut = [&](QTextLayout& layout) {
      layout.setTextOption(textOption);
      layout.beginLayout();
      for (qreal height = 0;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
      }
      layout.endLayout();
    };
    if (!drawFolderFromPicture(painter, row, room, layOut)) {
      QTextLayout text(row.text, row.font);
      layOut(text);
      const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, row.displayAlignment,
                                               text.boundingRect().size().toSize(), room);
      const QPointF position(room.x(), placed.top());
      if (text.lineAt(0).naturalTextWidth() <= room.width()) {
        text.draw(painter, position);
      } else {
        QTextLayout elided(QFontMetrics(row.font).elidedText(row.text, row.textElideMode,
                                                             room.width()),
                           row.font);
        layOut(elided);
        elided.draw(painter, position);
      }
    }
  }
  painter->restore();
}

FileRow::FileRow(const QString& path, int status, const QIcon& icon)
    : QTreeWidgetItem(QStringList{path}, Type), status_(status), icon_(icon) {
  setToolTip(0, path);
}

QVariant FileRow::data(int column, int role) const {
  if (column == 0 && role == Qt::DecorationRole) return icon_;
  return QTreeWidgetItem::data(column, role);
}

ListScrollBar::ListScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, isPlainStyle(style()));
}

void ListScrollBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange)
    setAttribute(Qt::WA_OpaquePaintEvent, isPlainStyle(style()));
  QScrollBar::changeEvent(event);
}

bool ListScrollBar::event(QEvent* event) {
  const bool handled = QScrollBar::event(event);
  // Fusion takes the attribute from scroll bars when it polishes them; this one paints what
  // lies beneath it itself, so that the list and the window are not painted beneath it.
  if (event->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent, isPlainStyle(style()));
  return handled;
}

void ListScrollBar::paintEvent(QPaintEvent* event) {
  if (!isPlainStyle(style())) {
    QScrollBar::paintEvent(event);
    return;
  }
  if (underMouse() || QApplication::mouseButtons() != Qt::NoButton || !isEnabled()) {
    // The parts under the mouse show it, and a bar out of use fills its groove with a
    // pattern aligned to the window: painted as always, on what lies beneath.
    QPainter(this).drawPixmap(0, 0, backdrop_.of(*this));
    QScrollBar::paintEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const qreal ratio = devicePixelRatioF();
  // The picture depends on where the slider is drawn, not on the value.
  const Look look{size(),
                  ratio,
                  style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                          this),
                  option.sliderValue <= option.minimum,
                  option.sliderValue >= option.maximum,
                  static_cast<int>(option.state),
                  static_cast<int>(option.direction),
                  option.palette.cacheKey(),
                  style()};
  QPainter painter(this);
  if (drawMovedSlider(painter, option, look)) return;
  painter.drawPixmap(0, 0, picture_.of(backdrop_, *this, look, [&](QPainter& onPicture) {
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &onPicture, this);
  }));
}

bool ListScrollBar::drawMovedSlider(QPainter& painter, QStyleOptionSlider& option,
                                    const Look& look) {
  // Fusion draws a vertical bar's groove across its width alone and the slider from its
  // own rectangle: moved along the groove, the slider and the groove around it look the
  // same. (Other styles fill the groove with patterns that depend on the place.)
  if (orientation() != Qt::Vertical || style()->name() != QLatin1String("fusion")) return false;
  const QRect groove =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
  constexpr int kMargin = 3;  // rows around the slider that its drawing may touch
  const auto inside = [&](const QRect& slider) {
    return slider.top() - kMargin >= groove.top() + kMargin &&
           slider.bottom() + kMargin <= groove.bottom() - kMargin;
  };
  if (!inside(look.slider)) return false;
  // The pictures serve a bar that differs from theirs only in where its slider starts.
  Look moved = look;
  if (slid_) moved.slider.moveTop(slid_->slider.top());
  const QPixmap& beneath = backdrop_.of(*this);
  if (!slid_ || !(moved == *slid_) || slidOn_ != backdrop_.generation()) {
    // Pictures for this size, state and slider length: without the slider, and with it.
    groove_ = beneath.copy();
    withSlider_ = beneath.copy();
    QStyleOptionSlider bare = option;
    bare.subControls &= ~QStyle::SC_ScrollBarSlider;
    QPainter onGroove(&groove_);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &bare, &onGroove, this);
    onGroove.end();
    QPainter onSlider(&withSlider_);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &onSlider, this);
    onSlider.end();
    slid_ = look;
    slidOn_ = backdrop_.generation();
  }
  painter.drawPixmap(0, 0, groove_);
  const QRect from(0, slid_->slider.top() - kMargin, width(), slid_->slider.height() + 2 * kMargin);
  const QRect to = from.translated(0, look.slider.top() - slid_->slider.top());
  painter.drawPixmap(QRectF(to), withSlider_, inPicture(from, look.ratio));
  return true;
}

FileList::FileList(QWidget* parent)
    : QTreeWidget(parent), delegate_(new FileRowDelegate(this)) {
  setItemDelegate(delegate_);
  setVerticalScrollBar(new ListScrollBar(Qt::Vertical, this));
  // Paths are drawn without the shaping that scripts such as Latin do not need (kerning
  // and ligatures): a run shows a new page of paths every few files.
  setFont(unshapedFont());
  keepBackground();
}

FileRow* FileList::row(int index) const {
  QTreeWidgetItem* item = topLevelItem(index);
  return item && item->type() == FileRow::Type ? static_cast<FileRow*>(item) : nullptr;
}

QRect FileList::decorationRect(const QModelIndex& index) const {
  const QRect rowRect = visualRect(index);
  // The rows carry no fonts or icon sizes of their own: the list's apply to all.
  const DecorationPlace place{rowRect.size(), iconSize(), layoutDirection(), font(), style(), {}};
  if (!decoration_ || !decoration_->sameRows(place)) {
    QStyleOptionViewItem row;
    initViewItemOption(&row);
    row.rect = rowRect;
    delegate_->prepare(&row, index);
    decoration_ = place;
    decoration_->rect = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &row, this)
                            .translated(-rowRect.topLeft());
  }
  return decoration_->rect.translated(rowRect.topLeft());
}

bool FileList::paintsOnlyDecoration(const QRect& rowRect) const {
  // A new page of rows paints them whole.
  if (painting_.rectCount() == 1 && painting_.boundingRect().contains(rowRect)) return false;
  if (painting_.isEmpty() || !decoration_ ||
      !decoration_->sameRows(
          {rowRect.size(), iconSize(), layoutDirection(), font(), style(), {}}))
    return false;
  // Nothing of the row around its icon is being painted.
  const QRect icon = decoration_->rect.translated(rowRect.topLeft()) & rowRect;
  if (icon.isEmpty()) return !painting_.intersects(rowRect);
  const QRect around[] = {
      QRect(rowRect.topLeft(), QPoint(rowRect.right(), icon.top() - 1)),
      QRect(QPoint(rowRect.left(), icon.bottom() + 1), rowRect.bottomRight()),
      QRect(QPoint(rowRect.left(), icon.top()), QPoint(icon.left() - 1, icon.bottom())),
      QRect(QPoint(icon.right() + 1, icon.top()), QPoint(rowRect.right(), icon.bottom())),
  };
  return std::none_of(std::begin(around), std::end(around), [&](const QRect& part) {
    return part.isValid() && painting_.intersects(part);
  });
}

void FileList::setRowStatus(int index, int status, const QIcon& icon) {
  FileRow* item = row(index);
  if (!item) return;
  item->status_ = status;
  item->icon_ = icon;
  const QModelIndex at = model()->index(index, 0);
  const QRect rowRect = visualRect(at);
  if (!rowRect.isValid() || !viewport()->rect().intersects(rowRect)) return;
  const QRect place = decorationRect(at);
  viewport()->update(place);
  // A run gives thousands of rows a few icons: the first row to show an icon in a look
  // has the list draw it into a picture, and the others copy that picture.
  const std::optional<IconLook> look = iconLookOf(at, rowRect);
  changedIcons_.push_back({place, look, scrolledTo()});
  if (!look || !viewport()->rect().contains(place) ||
      std::any_of(iconPictures_.begin(), iconPictures_.end(),
                  [&](const IconPicture& p) { return p.look == *look; }))
    return;
  QPixmap picture(place.size() * look->ratio);
  picture.setDevicePixelRatio(look->ratio);
  viewport()->render(&picture, QPoint(), QRegion(place));
  keepFirst(iconPictures_, IconPicture{*look, std::move(picture)}, 8);
}

QPoint FileList::scrolledTo() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

std::optional<FileList::IconLook> FileList::iconLookOf(const QModelIndex& index,
                                                      const QRect& rowRect) const {
  const FileRow* item = row(index.row());
  const QWidget* view = viewport();
  const QBrush& background = view->palette().brush(view->backgroundRole());
  if (!item || !decoration_ || !isPlainStyle(style()) || alternatingRowColors() ||
      view->underMouse() || QApplication::mouseButtons() != Qt::NoButton ||
      background.style() != Qt::SolidPattern || index == currentIndex() ||
      selectionModel()->isSelected(index) || !item->data(0, Qt::BackgroundRole).isNull() ||
      !item->data(0, Qt::CheckStateRole).isNull())
    return std::nullopt;
  int state = 0;
  if (isEnabled()) state |= 1;
  if (isActiveWindow()) state |= 2;
  if (hasFocus()) state |= 4;
  if (index.row() + 1 < topLevelItemCount()) state |= 8;  // drawn with a sibling below
  return IconLook{item->icon_.cacheKey(),
                  rowRect.size(),
                  decoration_->rect,
                  view->devicePixelRatioF(),
                  palette().cacheKey(),
                  background.color().rgba(),
                  style(),
                  state,
                  static_cast<int>(index.flags())};
}

bool FileList::paintChangedIcons(const QRegion& region) {
  // The icons are where they were when they changed, and the rows look as they did then,
  // unless the list has moved or the mouse came to it (a row that changes its look
  // otherwise, by selection, focus or a new palette, repaints whole).
  if (changedIcons_.empty() || viewport()->underMouse() ||
      QApplication::mouseButtons() != Qt::NoButton)
    return false;
  const QPoint scrolled = scrolledTo();
  struct Icon {
    QRect place;
    const QPixmap* picture;
  };
  std::vector<Icon> icons;
  QRegion covered;
  for (const ChangedIcon& changed : changedIcons_) {
    if (changed.scrolledTo != scrolled || !changed.look) return false;
    if (!region.intersects(changed.place)) continue;
    const auto found = std::find_if(iconPictures_.begin(), iconPictures_.end(),
                                    [&](const IconPicture& p) { return p.look == *changed.look; });
    if (found == iconPictures_.end()) return false;
    icons.push_back({changed.place, &found->picture});
    covered += changed.place;
  }
  if (icons.empty() || !region.subtracted(covered).isEmpty()) return false;
  QPainter painter(viewport());
  for (const Icon& icon : icons) painter.drawPixmap(icon.place.topLeft(), *icon.picture);
  return true;
}

void FileList::keepInSight(int index) {
  const QModelIndex at = model()->index(index, 0);
  if (at.isValid() && !viewport()->rect().contains(visualRect(at)))
    scrollTo(at, QAbstractItemView::PositionAtTop);
}

bool FileList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
      keepBackground();
      break;
    default:
      break;
  }
  return QTreeWidget::viewportEvent(event);
}

void FileList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  // A row of the one column that shows nothing but its own icon and text: Fusion draws no
  // panel, branch or focus for it, and the row is its delegate's drawing alone, in the
  // column's place. (Qt's own drawing of such rows in the Windows style differs from
  // their delegate's drawing alone, and is left to Qt.)
  const bool plain =
      style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0 &&
      !alternatingRowColors() && !isRightToLeft() &&
      header()->count() == 1 && !header()->isSectionHidden(0) && !index.parent().isValid() &&
      (option.state & QStyle::State_Enabled) && state() != QAbstractItemView::EditingState &&
      index != currentIndex() && !selectionModel()->isSelected(index) && !indexWidget(index) &&
      (model()->flags(index) & Qt::ItemIsEnabled) && !viewport()->underMouse() &&
      QApplication::mouseButtons() == Qt::NoButton;
  if (!plain) {
    QTreeWidget::drawRow(painter, option, index);
    return;
  }
  QStyleOptionViewItem row = option;
  row.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  row.palette.setCurrentColorGroup(row.state & QStyle::State_Active ? QPalette::Active
                                                                    : QPalette::Inactive);
  row.rect = QRect(columnViewportPosition(0), option.rect.y(), header()->sectionSize(0),
                   option.rect.height());
  itemDelegateForIndex(index)->paint(painter, row, index);
}

void FileList::keepBackground() {
  // A background of one opaque colour is filled by the list itself, not by Qt before
  // every repaint: the repaint of an icon then covers its place at once.
  QWidget* view = viewport();
  const QBrush& background = view->palette().brush(view->backgroundRole());
  fillsBackground_ = view->autoFillBackground() && background.style() == Qt::SolidPattern &&
                     background.isOpaque();
  view->setAttribute(Qt::WA_OpaquePaintEvent, fillsBackground_);
}

void FileList::paintEvent(QPaintEvent* event) {
  const bool painted = fillsBackground_ && paintChangedIcons(event->region());
  changedIcons_.clear();
  if (painted) return;
  if (fillsBackground_) {
    QPainter painter(viewport());
    const QBrush& background = viewport()->palette().brush(viewport()->backgroundRole());
    for (const QRect& part : event->region()) painter.fillRect(part, background);
  }
  painting_ = event->region();
  QTreeWidget::paintEvent(event);
  painting_ = QRegion();
}

}  // namespace qm
