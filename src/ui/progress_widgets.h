#pragma once
// The two widgets that show a run's progress once per file: the progress bar of the
// toolbar and the second panel of the status bar. Both repaint at every yield of a run,
// and both keep that cheap.
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace qm {

// A QProgressBar that repaints with the rest of the window whenever events are processed
// after its value changed, as the list and the status panel do. (A plain QProgressBar
// repaints at once when a change shows in its pixels, and not at all otherwise.) With
// the styles that draw a bar without animation it paints from a picture of itself that
// is made again only when its look changes: in a long run once per pixel of its width.
class ProgressBar final : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;

  // Sets the range and the value.
  void setProgress(int minimum, int maximum, int value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Everything the picture depends on.
  struct Look {
    QSize size;
    qreal pixelRatio = 0;
    int filled = 0;
    int width = 0;
    int state = 0;
    int direction = 0;
    qint64 palette = 0;
    QString text;
    int alignment = 0;
    bool inverted = false;
    bool bottomToTop = false;
    const void* style = nullptr;
    bool operator==(const Look&) const = default;
  };

  QPixmap picture_;
  Look look_;
};

// The second status-bar panel: a QLabel whose size hints stay those of its first text.
// The status bar lays the panel out again for every new text, four times per file during
// a run, and measuring each text costs more than drawing it. The texts are one line each,
// so only their widths differ, and the panel's width hint is ignored: it gets the room
// the other panel leaves.
class StatusPanel final : public QLabel {
 public:
  using QLabel::QLabel;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  const std::pair<QSize, QSize>& hints() const;

  mutable std::optional<std::pair<QSize, QSize>> hints_;
};

}  // namespace qm
