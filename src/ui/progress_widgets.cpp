#include "ui/progress_widgets.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// The styles that draw a determinate bar the same way every time; others (the Windows
// Vista and macOS styles) animate it and are left to paint it themselves.
bool drawsBarsStill(const QStyle* style) {
  const QString name = style->name();
  return name.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0 ||
         name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0;
}

}  // namespace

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
  return drawsBarsStill(style()) && maximum() > minimum();
}

void ProgressBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange) setAttribute(Qt::WA_OpaquePaintEvent, paintsWhole());
  QProgressBar::changeEvent(event);
}

void ProgressBar::takeBackground(const Place& place) {
  background_ = QPixmap(size() * place.pixelRatio);
  background_.setDevicePixelRatio(place.pixelRatio);
  background_.fill(Qt::transparent);
  // Each widget from the window down to the bar's parent paints its own part of the
  // bar's rectangle, without its children, as the window would paint beneath the bar.
  std::vector<QWidget*> beneath;
  for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
    beneath.push_back(w);
  for (auto it = beneath.rbegin(); it != beneath.rend(); ++it) {
    QWidget* w = *it;
    const QWidget::RenderFlags flags = w->isWindow() || w->autoFillBackground()
                                           ? QWidget::DrawWindowBackground
                                           : QWidget::RenderFlags();
    w->render(&background_, QPoint(), QRegion(QRect(mapTo(w, QPoint(0, 0)), size())), flags);
  }
  place_ = place;
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const qint64 steps = qint64(option.maximum) - option.minimum;
  if (steps <= 0 || !drawsBarsStill(style())) {
    // A busy indicator moves by itself, on what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QProgressBar::paintEvent(event);
    return;
  }
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  const qreal ratio = devicePixelRatioF();
  const QWidget* top = window();
  const Place place{mapTo(top, QPoint(0, 0)), size(), top->size(), ratio,
                    top->palette().cacheKey(), style()};
  const bool newPlace = background_.isNull() || !(place == place_);
  if (newPlace) takeBackground(place);

  // The picture depends on how much of the width the value fills, not on the value: the
  // option is put in pixels of the width, so that every value with the same fill draws
  // the same bar.
  const QRect& rect = option.rect;
  const int width = std::max(1, orientation() == Qt::Horizontal ? rect.width() : rect.height());
  const qint64 done =
      qint64(std::clamp(option.progress, option.minimum, option.maximum)) - option.minimum;
  option.minimum = 0;
  option.maximum = width;
  option.progress = static_cast<int>(done * width / steps);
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
  if (newPlace || picture_.isNull() || !(look == look_)) {
    picture_ = background_.copy();
    QPainter painter(&picture_);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    look_ = look;
  }
  QPainter(this).drawPixmap(0, 0, picture_);
}

StatusPanel::StatusPanel(const QString& text, QWidget* parent)
    : QFrame(parent), text_(text), firstText_(text) {
  setAccessibleName(text_);
}

void StatusPanel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_);
  update(contentsRect());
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
  QPainter painter(this);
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
    updateGeometry();
  }
  QFrame::changeEvent(event);
}

}  // namespace qm
