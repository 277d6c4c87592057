#pragma once
// One line of printable ASCII text drawn from a font's glyphs, as QPainter::drawText
// draws it in that font, without laying the text out first. The window redraws a few
// characters of its status text and a file name per row of a run; laying out the whole
// line each time cost more than drawing it.
#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QStringView>

#include <QImage>
#include <QRect>
#include <QRgb>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm {

class AsciiGlyphs {
 public:
  // The glyphs of `font`, or none where the font does not draw printable ASCII text as
  // one glyph after another: where it shapes text, lacks a glyph, or is not a plain font.
  static std::optional<AsciiGlyphs> of(const QFont& font);

  static bool isPrintableAscii(QStringView text);

  // How far the pen moves after a character.
  qreal advance(QChar c) const { return of(c).advance; }
  // Where a character's ink may begin and end, from where the character starts; with a
  // pixel more on either side for the blending at the edges of a glyph.
  qreal inkLeft(QChar c) const { return of(c).inkLeft; }
  qreal inkRight(QChar c) const { return of(c).inkRight; }
  qreal width(QStringView text) const;

  // Draws the characters [first, last) of `text`, the character `first` starting at `x`
  // (where the whole text starts plus the advances before it), on the baseline `y`, in
  // the painter's pen.
  void draw(QPainter& painter, QStringView text, qsizetype first, qsizetype last, qreal x,
            qreal y) const;

  const QRawFont& rawFont() const { return raw_; }

 private:
  struct Glyph {
    quint32 index = 0;
    qreal advance = 0;
    qreal inkLeft = 0;
    qreal inkRight = 0;
  };
  const Glyph& of(QChar c) const { return glyphs_[c.unicode() - u' ']; }

  QRawFont raw_;
  std::array<Glyph, 95> glyphs_{};
};

// The format of the image that `painter` draws on, where it draws at the image's own
// scale, moved by whole pixels at most, with plain source-over and in full: there,
// pixels drawn on a picture of the same format and copied are the pixels drawing there
// gives. None for other painters.
std::optional<QImage::Format> plainImageTarget(const QPainter& painter);

// The smallest rectangle that holds every pixel of a 32-bit image other than `plain`
// (null where there is none).
QRect inkIn(const QImage& image, QRgb plain);

// Glyphs drawn once on a background of one colour, and copied from there. Every pixel of
// a line of text is the background with the glyphs that reach it blended over it, one
// after another: a glyph whose ink shares no pixel column with its neighbours' is copied
// from a picture of it alone, and glyphs whose ink does share columns are copied from a
// picture of them drawn together. The copy is what drawing gives, without blending.
class GlyphPictures {
 public:
  // Draws what glyphs.draw(painter, text, first, last, x, y) draws, on a painter whose
  // pixels within `plain` are all `background`, by copying. False, with nothing drawn,
  // where the copy could differ from the drawing: ink outside `plain`, a background that
  // is not opaque, positions between the font's 64ths of a pixel, or a painter that does
  // not draw on an image with plain source-over at whole pixels.
  bool draw(QPainter& painter, const AsciiGlyphs& glyphs, QStringView text, qsizetype first,
            qsizetype last, qreal x, qreal y, QRgb background, const QRect& plain);

 private:
  // Everything the pictures depend on.
  struct Look {
    QRawFont font;
    QRgb pen = 0;
    QRgb background = 0;
    QImage::Format format = QImage::Format_Invalid;
    int hints = 0;
    bool operator==(const Look& o) const {
      return pen == o.pen && background == o.background && format == o.format &&
             hints == o.hints && font == o.font;
    }
  };
  // Glyphs drawn from a position within a pixel, in 64ths: their ink, and where it lies
  // from the pixel the position falls in. Null where they leave the background as it is;
  // not usable where the ink reached beyond the room it was drawn in.
  struct Picture {
    QImage ink;
    QPoint at;
    bool usable = true;
  };
  Picture drawn(const AsciiGlyphs& glyphs, QStringView chars, int x64, int y64) const;
  // The picture of one glyph, and of glyphs drawn together.
  const Picture& aloneOf(const AsciiGlyphs& glyphs, QChar c, int x64, int y64);
  const Picture& togetherOf(const AsciiGlyphs& glyphs, QStringView chars, int x64, int y64);
  void forget();

  std::optional<Look> look_;
  // Each character's pictures, by the character and the position within the pixel; and
  // the same, at one position across the pixel, by index.
  std::unordered_map<quint32, Picture> alone_;
  std::vector<const Picture*> aloneOnLine_;
  int line64_ = -1;
  // Glyphs drawn together, by the position within the pixel followed by the characters.
  std::unordered_map<std::u16string, Picture> together_;
  std::size_t count_ = 0;
  std::u16string key_;  // reused for each lookup
  // Where each group of a line's glyphs goes, kept from line to line.
  struct Placed {
    const Picture* picture;
    QPoint at;
  };
  std::vector<Placed> placed_;
  QImage line_;  // where a line is put together before it is copied
  std::vector<QRgb> plainLine_;  // a line of the background, to begin each line of it with
};

}  // namespace qm
