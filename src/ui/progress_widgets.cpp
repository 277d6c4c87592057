#include "ui/progress_widgets.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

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

void ProgressBar::setProgress(int minimum, int maximum, int value) {
  // Updates are off while the value changes, so that QProgressBar does not repaint at
  // once; turning them on again asks for one repaint at the next processing of events.
  setUpdatesEnabled(false);
  if (this->minimum() != minimum || this->maximum() != maximum) setRange(minimum, maximum);
  setValue(value);
  setUpdatesEnabled(true);
}

void ProgressBar::paintEvent(QPaintEvent* event) {
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const qint64 steps = qint64(option.maximum) - option.minimum;
  if (steps <= 0 || !drawsBarsStill(style())) {
    QProgressBar::paintEvent(event);  // a busy indicator moves by itself
    return;
  }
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

  const qreal ratio = devicePixelRatioF();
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
  if (picture_.isNull() || !(look == look_)) {
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    look_ = look;
  }
  QPainter(this).drawPixmap(0, 0, picture_);
}

QSize StatusPanel::sizeHint() const { return hints().first; }

QSize StatusPanel::minimumSizeHint() const { return hints().second; }

const std::pair<QSize, QSize>& StatusPanel::hints() const {
  if (!hints_) hints_ = std::pair(QLabel::sizeHint(), QLabel::minimumSizeHint());
  return *hints_;
}

void StatusPanel::changeEvent(QEvent* event) {
  // A new font or style measures anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) hints_.reset();
  QLabel::changeEvent(event);
}

}  // namespace qm
