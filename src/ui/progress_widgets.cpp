#include "ui/progress_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/file_list.h"

namespace qm {

bool isPlainStyle(const QStyle* style) {
  // Asked several times per file of a run, of the same style: the answer is kept for the
  // style last asked about while it lives.
  static QPointer<const QStyle> last;
  static bool lastIsPlain = false;
  if (style && last == style) return lastIsPlain;
  const QString name = style->name();
  last = style;
  lastIsPlain = name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0 ||
                name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0;
  return lastIsPlain;
}

const QPixmap& Backdrop::of(const QWidget& widget) {
  const QWidget* top = widget.window();
  const Place place{widget.mapTo(top, QPoint(0, 0)), widget.size(), top->size(),
                    widget.devicePixelRatioF(), top->palette().cacheKey(),
                    top->isActiveWindow(), widget.style()};
  if (!picture_.isNull() && place == place_) return picture_;
  ++generation_;

  picture_ = QPixmap(place.size * place.pixelRatio);
  picture_.setDevicePixelRatio(place.pixelRatio);
  picture_.fill(Qt::transparent);
  // Each widget from the window down to the widget's parent paints its own part of the
  // widget's rectangle, without its children, as the window paints beneath the widget.
  std::vector<QWidget*> beneath;
  for (QWidget* w = widget.parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
    beneath.push_back(w);
  for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
    QWidget* w = *it;
    const QWidget::RenderFlags flags = w->isWindow() || w->autoFillBackground()
                                           ? QWidget::DrawWindowBackground
                                           : QWidget::RenderFlags();
    w->render(&picture_, QPoint(), QRegion(QRect(widget.mapTo(w, QPoint(0, 0)), place.size)),
              flags);
  }
  place_ = place;
  return picture_;
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, paintsWhole());
}

namespace {

// How much of `width` the value fills, in steps of a hundredth of the width (at least a
// pixel), so that every value with the same fill draws the same bar and a long run draws
// it a hundred times; -1 for a bar without a range.
qint64 steppedFill(int minimum, int maximum, int value, int width) {
  const qint64 steps = qint64(maximum) - minimum;
  if (steps <= 0) return -1;
  const qint64 done = qint64(std::clamp(value, minimum, maximum)) - minimum;
  const qint64 step = std::max(1, width / 100);
  qint64 filled = done * width / steps;
  if (filled < width) filled -= filled % step;
  return filled;
}

}  // namespace

void ProgressBar::setProgress(int minimum, int maximum, int value) {
  // Updates are off while the value changes, so that QProgressBar does not repaint at
  // once; the bar asks for one repaint at the next processing of events instead.
  setUpdatesEnabled(false);
  if (this->minimum() != minimum || this->maximum() != maximum) setRange(minimum, maximum);
  setValue(value);
  const int width = std::max(1, this->width());
  if (paintedFill_ >= 0 && paintsWhole() && !isTextVisible() && orientation() == Qt::Horizontal &&
      !invertedAppearance() && layoutDirection() == Qt::LeftToRight &&
      steppedFill(minimum, maximum, value, width) == paintedFill_) {
    // The bar looks as it did: it repaints where its fill ends, which is all a change of
    // value within one step would show.
    setAttribute(Qt::WA_UpdatesDisabled, false);
    update(fillEnd());
  } else {
    setUpdatesEnabled(true);  // asks for a repaint of the whole bar
  }
}

QRect ProgressBar::fillEnd() const {
  const int end = static_cast<int>(std::min<qint64>(paintedFill_, width() - 2));
  return QRect(std::max(0, end - 2), 0, 4, height());
}

bool ProgressBar::paintsWhole() const {
  return isPlainStyle(style()) && maximum() > minimum();
}

void ProgressBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange) setAttribute(Qt::WA_OpaquePaintEvent, paintsWhole());
  painted_ = nullptr;  // a new style, palette, font, state or window draws the bar anew
  QProgressBar::changeEvent(event);
}

QString ProgressBar::text() const {
  return isTextVisible() ? QProgressBar::text() : QString();
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  const QRect part = event->rect();
  if (painted_ && painted_->size() == size() * devicePixelRatioF() &&
      event->region() == QRegion(fillEnd())) {
    // A value within the step last painted: the end of the fill, from the same picture.
    QPainter(this).drawPixmap(part, *painted_, inPicture(part, devicePixelRatioF()));
    return;
  }
  painted_ = nullptr;
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const qint64 steps = qint64(option.maximum) - option.minimum;
  if (steps <= 0 || !isPlainStyle(style())) {
    // A busy indicator moves by itself, on what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    paintedFill_ = -1;
    QProgressBar::paintEvent(event);
    return;
  }
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  const qreal ratio = devicePixelRatioF();

  // The picture depends on how much of the width the value fills, not on the value: the
  // option is put in steps of a hundredth of the width (at least a pixel), so that every
  // value with the same fill draws the same bar, and a long run draws it a hundred times.
  const QRect& rect = option.rect;
  const int width = std::max(1, orientation() == Qt::Horizontal ? rect.width() : rect.height());
  const qint64 filled = steppedFill(option.minimum, option.maximum, option.progress, width);
  option.minimum = 0;
  option.maximum = width;
  option.progress = static_cast<int>(filled);
  if (!option.textVisible) option.text.clear();

  const Look look{size(),
                  ratio,
                  option.progress,
                  width,
                  static_cast<int>(option.state),
                  static_cast<int>(option.direction),
                  option.palette.cacheKey(),
                  option.text,
                  static_cast<int>(option.textAlignment),
                  option.invertedAppearance,
                  option.bottomToTop,
                  style()};
  const QPixmap* composed = composedPicture(option, look);
  const QPixmap& picture =
      composed ? *composed : picture_.of(backdrop_, *this, look, [&](QPainter& painter) {
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
      });
  QPainter(this).drawPixmap(part, picture, inPicture(part, ratio));
  paintedFill_ = orientation() == Qt::Horizontal && rect.width() == width ? filled : -1;
  if (paintedFill_ >= 0) painted_ = &picture;
}

const QPixmap* ProgressBar::composedPicture(QStyleOptionProgressBar& option, const Look& look) {
  // Fusion fills a horizontal bar with a gradient from top to bottom and rounds the ends
  // of the groove and of the fill: away from the ends, a column of the bar shows one of
  // three things, the fill, the fill's end or the empty groove. The bar is put together
  // from a picture of it empty, one full, and one with its fill ending elsewhere.
  constexpr int kEnd = 4;  // columns on either side of where the fill ends that its end touches
  const qint64 fill = look.filled;
  const int width = look.width;
  const auto inside = [&](qint64 at) { return at - kEnd >= 2 * kEnd && at + kEnd <= width - 2 * kEnd; };
  if (style()->name() != QLatin1String("fusion") || orientation() != Qt::Horizontal ||
      option.invertedAppearance || option.direction != Qt::LeftToRight || !option.text.isEmpty() ||
      option.rect != rect() || !inside(fill))
    return nullptr;
  Look alike = look;
  alike.filled = 0;
  const QPixmap& beneath = backdrop_.of(*this);
  if (!pieces_ || !(pieces_->look == alike) || pieces_->backdrop != backdrop_.generation()) {
    const auto drawn = [&](qint64 filled) {
      QPixmap picture = beneath.copy();
      QStyleOptionProgressBar at = option;
      at.progress = static_cast<int>(filled);
      QPainter painter(&picture);
      style()->drawControl(QStyle::CE_ProgressBar, &at, &painter, this);
      return picture;
    };
    pieces_ = Pieces{alike, drawn(0), drawn(width), drawn(fill), fill, {}, -1, backdrop_.generation()};
  }
  Pieces& pieces = *pieces_;
  if (pieces.composedFill != fill) {
    const qreal ratio = look.pixelRatio;
    const int height = this->height();
    const auto copy = [&](QPainter& painter, const QPixmap& from, int fromX, int toX, int columns) {
      painter.drawPixmap(QRectF(toX, 0, columns, height), from,
                         inPicture(QRectF(fromX, 0, columns, height), ratio));
    };
    pieces.composed = pieces.empty.copy();
    QPainter painter(&pieces.composed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int end = static_cast<int>(fill);
    const int reference = static_cast<int>(pieces.referenceFill);
    copy(painter, pieces.full, 0, 0, end - kEnd);
    copy(painter, pieces.reference, reference - kEnd, end - kEnd, 2 * kEnd);
    pieces.composedFill = fill;
  }
  return &pieces.composed;
}

namespace {

// Assistive tools read the panel as a label: its text is its name.
class StatusPanelAccessible final : public QAccessibleWidget {
 public:
  explicit StatusPanelAccessible(StatusPanel* panel)
      : QAccessibleWidget(panel, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    const auto* panel = static_cast<const StatusPanel*>(widget());
    if (kind == QAccessible::Name && panel->accessibleName().isEmpty()) return panel->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* statusPanelAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String(StatusPanel::staticMetaObject.className()))
    if (auto* panel = qobject_cast<StatusPanel*>(object)) return new StatusPanelAccessible(panel);
  return nullptr;
}

}  // namespace

StatusPanel::StatusPanel(const QString& text, QWidget* parent)
    : QFrame(parent), text_(text), firstText_(text) {
  static const bool readable = (QAccessible::installFactory(statusPanelAccessible), true);
  Q_UNUSED(readable);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A new text is drawn once per file in a run.
  setFont(unshapedFont());
}

void StatusPanel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // A run sets four texts per file and shows the last: the part to repaint is found, and
  // assistive tools are told of the new name, once, when events are next processed.
  if (!refreshPending_) {
    refreshPending_ = true;
    if (!held_) QMetaObject::invokeMethod(this, &StatusPanel::refresh, Qt::QueuedConnection);
  }
}

void StatusPanel::holdNewTexts(bool hold) {
  held_ = hold;
  if (!held_ && refreshPending_)
    QMetaObject::invokeMethod(this, &StatusPanel::refresh, Qt::QueuedConnection);
}

const AsciiGlyphs* StatusPanel::glyphs() {
  if (!glyphs_) glyphs_ = AsciiGlyphs::of(font());
  return *glyphs_ ? &**glyphs_ : nullptr;
}

qreal StatusPanel::baselineIn(const QRect& room) {
  // Where a line of text stands as a label places it: the top of the text's box, as the
  // text is laid out in the room, and the font's ascent below it.
  if (!baseline_ || baseline_->first != room) {
    const QFontMetricsF metrics(font());
    const QRectF box = metrics.boundingRect(QRectF(room), Qt::AlignLeft | Qt::AlignVCenter,
                                            QStringLiteral("x"));
    baseline_ = std::pair(room, box.top() + metrics.ascent());
  }
  return baseline_->second;
}

std::optional<QRgb> StatusPanel::plainIn(const QRect& room) {
  const QPixmap& beneath = backdrop_.of(*this);
  if (!plain_ || plain_->generation != backdrop_.generation() || plain_->room != room) {
    plain_ = Plain{backdrop_.generation(), room, std::nullopt};
    if (beneath.devicePixelRatio() == 1 && beneath.rect().contains(room) && !room.isEmpty()) {
      const QImage image = beneath.toImage().convertToFormat(QImage::Format_ARGB32);
      const QRgb colour = image.pixel(room.topLeft());
      bool one = qAlpha(colour) == 255;
      for (int y = room.top(); one && y <= room.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        one = std::all_of(line + room.left(), line + room.right() + 1,
                          [&](QRgb p) { return p == colour; });
      }
      if (one) plain_->colour = colour;
    }
  }
  return plain_->colour;
}

void StatusPanel::refresh() {
  refreshPending_ = false;
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
  const QRect room = contentsRect();
  int from = room.left();
  int to = room.right();
  // The texts of a run differ from one file to the next in their numbers only: what the
  // two texts begin and end with alike stays as it was painted, the end where it was.
  const AsciiGlyphs* glyphs = this->glyphs();
  if (glyphs && layoutDirection() == Qt::LeftToRight && AsciiGlyphs::isPrintableAscii(painted_) &&
      AsciiGlyphs::isPrintableAscii(text_)) {
    qsizetype same = 0;
    while (same < painted_.size() && same < text_.size() && painted_[same] == text_[same]) ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < painted_.size() - same && sameEnd < text_.size() - same &&
           painted_[painted_.size() - 1 - sameEnd] == text_[text_.size() - 1 - sameEnd])
      ++sameEnd;
    const qreal start = glyphs->width(QStringView(text_).left(same));
    // The ink of the characters that change, in the old text and in the new.
    qreal left = start, right = start;
    for (const QString* text : {&painted_, &text_}) {
      qreal x = start;
      for (qsizetype i = same; i < text->size() - sameEnd; ++i) {
        const QChar c = (*text)[i];
        left = std::min(left, x + glyphs->inkLeft(c));
        right = std::max(right, x + glyphs->inkRight(c));
        x += glyphs->advance(c);
      }
    }
    from = std::max(room.left(), room.left() + static_cast<int>(std::floor(left)));
    const qreal was = glyphs->width(QStringView(painted_).mid(same, painted_.size() - sameEnd - same));
    const qreal is = glyphs->width(QStringView(text_).mid(same, text_.size() - sameEnd - same));
    if (std::abs(was - is) < 1.0 / 128)
      to = std::min(room.right(), room.left() + static_cast<int>(std::ceil(right)));
  }
  if (from <= to) update(QRect(QPoint(from, room.top()), QPoint(to, room.bottom())));
}

QSize StatusPanel::measured() const {
  // As a label measures one line of text: the bounding box of the text, and the margins.
  const QRect box = fontMetrics().boundingRect(QRect(0, 0, 2000, 2000),
                                               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs,
                                               firstText_);
  const QMargins margins = contentsMargins();
  return QSize(box.width() + margins.left() + margins.right(),
               box.height() + margins.top() + margins.bottom())
      .expandedTo(minimumSize());
}

QSize StatusPanel::sizeHint() const {
  if (!hint_) hint_ = measured();
  return *hint_;
}

QSize StatusPanel::minimumSizeHint() const { return sizeHint(); }

void StatusPanel::paintEvent(QPaintEvent* event) {
  // While a new text waits for its repaint, the part painted now may not be all of it.
  if (!refreshPending_) painted_ = text_;
  QPainter painter(this);
  painter.drawPixmap(0, 0, backdrop_.of(*this));
  if (frameShape() != QFrame::NoFrame) drawFrame(&painter);
  const Qt::Alignment align = QStyle::visualAlignment(
      layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment(Qt::TextExpandTabs));
  const QRect room = contentsRect();
  const AsciiGlyphs* glyphs = this->glyphs();
  if (glyphs && isEnabled() && isPlainStyle(style()) && layoutDirection() == Qt::LeftToRight &&
      AsciiGlyphs::isPrintableAscii(text_) && glyphs->width(text_) <= room.width()) {
    // Only the characters whose ink may reach into the part being painted are drawn, each
    // where it stands in the whole text (a run repaints a number or two).
    const QRect part = event->rect();
    qsizetype first = -1, last = -1;
    qreal x = room.left(), firstX = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
      const QChar c = text_[i];
      if (x + glyphs->inkRight(c) > part.left() && x + glyphs->inkLeft(c) < part.right() + 1) {
        if (first < 0) {
          first = i;
          firstX = x;
        }
        last = i + 1;
      }
      x += glyphs->advance(c);
    }
    if (first >= 0) {
      painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
      const qreal baseline = baselineIn(room);
      const std::optional<QRgb> plain = plainIn(room);
      if (!plain || !pictures_.draw(painter, *glyphs, text_, first, last, firstX, baseline, *plain,
                                    room))
        glyphs->draw(painter, text_, first, last, firstX, baseline);
    }
    return;
  }
  style()->drawItemText(&painter, room, static_cast<int>(align), palette(), isEnabled(), text_,
                        foregroundRole());
}

void StatusPanel::changeEvent(QEvent* event) {
  // A new font or style measures anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    hint_.reset();
    glyphs_.reset();
    baseline_.reset();
    updateGeometry();
    update();
  }
  QFrame::changeEvent(event);
}

}  // namespace qm
