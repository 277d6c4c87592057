#pragma once
// One line of printable ASCII text drawn from a font's glyphs, as QPainter::drawText
// draws it in that font, without laying the text out first. The window redraws a few
// characters of its status text and a file name per row of a run; laying out the whole
// line each time cost more than drawing it.
#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <optional>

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

}  // namespace qm
