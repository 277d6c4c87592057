#pragma once
// The two widgets that show a run's progress once per file: the progress bar of the
// toolbar and the second panel of the status bar. Both repaint at every yield of a run,
// and both keep that cheap.
#include <QFrame>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

#include "ui/ascii_glyphs.h"

class QStyle;

namespace qm {

// The styles that draw progress bars, scroll bars and item views the same way every time
// with Qt's common drawing (Fusion, Windows); others (the Windows Vista and macOS styles)
// animate them or draw them their own way, and are left to paint them themselves.
bool isPlainStyle(const QStyle* style);

// What the window shows beneath a widget, as a picture: a widget that paints it first and
// then itself covers all of its rectangle, so that nothing beneath it is painted again
// when it repaints. The picture is taken again when the widget moves in its window, or
// the window changes its size, colours, style or activation.
class Backdrop {
 public:
  // The picture for `widget` as the window is now.
  const QPixmap& of(const QWidget& widget);
  // Counts the pictures taken: a picture made over this one is made again when it
  // changes.
  quint64 generation() const { return generation_; }

 private:
  struct Place {
    QPoint offset;
    QSize size;
    QSize windowSize;
    qreal pixelRatio = 0;
    qint64 palette = 0;
    bool active = false;
    const void* style = nullptr;
    bool operator==(const Place&) const = default;
  };

  QPixmap picture_;
  Place place_;
  quint64 generation_ = 0;
};

// A widget's picture of itself: what lies beneath it (the widget's backdrop), with the
// widget drawn over it by `draw`, made again only when the look the widget gives or what
// lies beneath it changes.
template <typename Look>
class WidgetPicture {
 public:
  template <typename Draw>
  const QPixmap& of(Backdrop& backdrop, const QWidget& widget, const Look& look,
                    const Draw& draw) {
    const QPixmap& beneath = backdrop.of(widget);
    if (backdrop.generation() != generation_ || picture_.isNull() || !(look == look_)) {
      picture_ = beneath.copy();
      QPainter painter(&picture_);
      draw(painter);
      look_ = look;
      generation_ = backdrop.generation();
    }
    return picture_;
  }

 private:
  QPixmap picture_;
  Look look_;
  quint64 generation_ = 0;
};

// A part of a picture drawn at the widget's scale: `part` in the widget's pixels, as a
// rectangle of the picture's own pixels.
inline QRectF inPicture(const QRectF& part, qreal pixelRatio) {
  return QRectF(part.topLeft() * pixelRatio, part.size() * pixelRatio);
}

// A QProgressBar that repaints with the rest of the window whenever events are processed
// after its value changed, as the list and the status panel do. (A plain QProgressBar
// repaints at once when a change shows in its pixels, and not at all otherwise.) With
// the styles that draw a bar without animation it paints from a picture of itself that
// is made again only when its look changes: in a long run a hundred times.
// The picture holds what lies beneath the bar too, so that the toolbar is not painted
// again with it.
class ProgressBar final : public QProgressBar {
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // Sets the range and the value.
  void setProgress(int minimum, int maximum, int value);

  // The text over the bar, made only when it shows.
  QString text() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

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
  // Whether the bar paints from its picture, covering all of itself.
  bool paintsWhole() const;
  // Where the fill last painted ends: what a value within the same step repaints.
  QRect fillEnd() const;

  // The bar's picture put together from pictures of it with other fills, where the style
  // allows it; else null.
  const QPixmap* composedPicture(QStyleOptionProgressBar& option, const Look& look);

  WidgetPicture<Look> picture_;
  qint64 paintedFill_ = -1;  // the fill last painted from the picture
  const QPixmap* painted_ = nullptr;  // the picture it was painted from, while it holds
  // Pictures of the bar in one look, at its three fills, and the one put together.
  struct Pieces {
    Look look;  // with no fill
    QPixmap empty;
    QPixmap full;
    QPixmap reference;
    qint64 referenceFill = 0;
    QPixmap composed;
    qint64 composedFill = -1;
    quint64 backdrop = 0;  // the generation of the backdrop they were drawn on
  };
  std::optional<Pieces> pieces_;
  Backdrop backdrop_;  // beneath the bar, for all of its pictures
};

// The second status-bar panel: one line of plain text that changes four times per file
// during a run. A QLabel would ask the status bar, and with it the whole window, to lay
// itself out again for every new text; this panel only repaints. Its size hints are
// those of its first text (the texts are one line each, so only their widths differ, and
// the panel's width hint is ignored: it gets the room the other panel leaves). It paints
// what lies beneath it itself, so that the status bar is not painted again with it.
class StatusPanel final : public QFrame {
  Q_OBJECT

 public:
  explicit StatusPanel(const QString& text, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);

  // While new texts are held, a new text is shown at showNewText() instead of when events
  // are next processed: a run sets four texts per file and yields once, after the last.
  // Ending the hold shows a text that waits as events are next processed.
  void holdNewTexts(bool hold);
  void showNewText() {
    if (refreshPending_) refresh();
  }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QSize measured() const;
  // Asks for a repaint of the part of the panel where the text differs from the one
  // painted last.
  void refresh();

  QString text_;
  QString firstText_;
  QString painted_;
  bool refreshPending_ = false;
  bool held_ = false;
  // The glyphs of the panel's font, where it draws printable ASCII text glyph by glyph,
  // and where a line of text in it stands in the panel.
  std::optional<std::optional<AsciiGlyphs>> glyphs_;
  const AsciiGlyphs* glyphs();
  qreal baselineIn(const QRect& room);
  std::optional<std::pair<QRect, qreal>> baseline_;
  Backdrop backdrop_;
  // The one colour the backdrop shows in the room of the text, if it shows one, for the
  // backdrop it was found on; the digits of a run are copied onto it.
  struct Plain {
    quint64 generation = 0;
    QRect room;
    std::optional<QRgb> colour;
  };
  std::optional<Plain> plain_;
  std::optional<QRgb> plainIn(const QRect& room);
  GlyphPictures pictures_;
  mutable std::optional<QSize> hint_;
};

}  // namespace qm
