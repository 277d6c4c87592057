#include "ui/progress_widgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/file_list.h"

namespace qm {

bool isPlainStyle(const QStyle* style) {
  const QString name = style->name();
  return name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0;
}

const QPixmap& Backdrop::of(const QWidget& widget) {
  const QWidget* top = widget.window();
  const Place place{widget.mapTo(top, QPoint(0, 0)), widget.size(), top->size(),
                    widget.devicePixelRatioF(), top->palette().cacheKey(),
                    top->isActiveWindow(), widget.style()};
  renewed_ = picture_.isNull() || !(place == place_);
  if (!renewed_) return picture_;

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

void ProgressBar::setProgress(int minimum, int maximum, int value) {
  // Updates are off while the value changes, so that QProgressBar does not repaint at
  // once; turning them on again asks for one repaint at the next processing of events.
  setUpdatesEnabled(false);
  if (this->minimum() != minimum || this->maximum() != maximum) setRange(minimum, maximum);
  setValue(value);
  setUpdatesEnabled(true);
}

bool ProgressBar::paintsWhole() const {
  return isPlainStyle(style()) && maximum() > minimum();
}

void ProgressBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange) setAttribute(Qt::WA_OpaquePaintEvent, paintsWhole());
  QProgressBar::changeEvent(event);
}

QString ProgressBar::text() const {
  return isTextVisible() ? QProgressBar::text() : QString();
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const qint64 steps = qint64(option.maximum) - option.minimum;
  if (steps <= 0 || !isPlainStyle(style())) {
    // A busy indicator moves by itself, on what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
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
  const qint64 done =
      qint64(std::clamp(option.progress, option.minimum, option.maximum)) - option.minimum;
  const qint64 step = std::max<qint64>(1, width / 100);
  qint64 filled = done * width / steps;
  if (filled < width) filled -= filled % step;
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
  QPainter(this).drawPixmap(0, 0, picture_.of(*this, look, [&](QPainter& painter) {
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
  }));
}

StatusPanel::StatusPanel(const QString& text, QWidget* parent)
    : QFrame(parent), text_(text), firstText_(text) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A new text is drawn once per file in a run.
  setFont(unshapedFont());
  setAccessibleName(text_);
}

void StatusPanel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // A run sets four texts per file and shows the last: the part to repaint, and the name
  // that assistive tools read, are set once, when events are next processed.
  if (!refreshPending_) {
    refreshPending_ = true;
    QMetaObject::invokeMethod(this, &StatusPanel::refresh, Qt::QueuedConnection);
  }
}

namespace {

// Text whose characters a font lays out one after another, each at the same place
// whatever follows it.
bool isPlainAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

}  // namespace

void StatusPanel::refresh() {
  refreshPending_ = false;
  setAccessibleName(text_);
  const QRect room = contentsRect();
  int from = room.left();
  int to = room.right();
  // The texts of a run differ from one file to the next in their numbers only: what the
  // two texts begin and end with alike stays as it was painted, the end where it was.
  if (layoutDirection() == Qt::LeftToRight && isPlainAscii(painted_) && isPlainAscii(text_)) {
    if (!advances_) {
      // The font draws these characters one after another, so that where one starts is
      // the sum of the advances before it.
      const QFontMetricsF metrics(font());
      Advances table;
      for (char16_t c = u' '; c <= u'~'; ++c)
        table.width[c - u' '] = metrics.horizontalAdvance(QChar(c));
      // A glyph may reach beyond where it starts and ends, by at most the font's largest
      // bearings.
      table.reachLeft = std::max<qreal>(0, -metrics.minLeftBearing()) + 2;
      table.reachRight = std::max<qreal>(0, -metrics.minRightBearing()) + 2;
      advances_ = table;
    }
    const auto advance = [this](const QString& text, qsizetype begin, qsizetype end) {
      qreal sum = 0;
      for (qsizetype i = begin; i < end; ++i) sum += advances_->width[text[i].unicode() - u' '];
      return sum;
    };
    qsizetype same = 0;
    while (same < painted_.size() && same < text_.size() && painted_[same] == text_[same]) ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < painted_.size() - same && sameEnd < text_.size() - same &&
           painted_[painted_.size() - 1 - sameEnd] == text_[text_.size() - 1 - sameEnd])
      ++sameEnd;
    const qreal start = advance(text_, 0, same);
    from = std::max(room.left(), room.left() + static_cast<int>(std::floor(start - advances_->reachLeft)));
    const qreal was = advance(painted_, same, painted_.size() - sameEnd);
    const qreal is = advance(text_, same, text_.size() - sameEnd);
    if (std::abs(was - is) < 1.0 / 128)
      to = std::min(room.right(),
                    room.left() + static_cast<int>(std::ceil(start + is + advances_->reachRight)));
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

void StatusPanel::paintEvent(QPaintEvent*) {
  // While a new text waits for its repaint, the part painted now may not be all of it.
  if (!refreshPending_) painted_ = text_;
  QPainter painter(this);
  painter.drawPixmap(0, 0, backdrop_.of(*this));
  drawFrame(&painter);
  const Qt::Alignment align = QStyle::visualAlignment(
      layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment(Qt::TextExpandTabs));
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(align), palette(), isEnabled(),
                        text_, foregroundRole());
}

void StatusPanel::changeEvent(QEvent* event) {
  // A new font or style measures anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    hint_.reset();
    advances_.reset();
    updateGeometry();
    update();
  }
  QFrame::changeEvent(event);
}

}  // namespace qm
