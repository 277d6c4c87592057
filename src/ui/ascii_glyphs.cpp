#include "ui/ascii_glyphs.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace qm {

bool AsciiGlyphs::isPrintableAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

std::optional<AsciiGlyphs> AsciiGlyphs::of(const QFont& font) {
  // Only text that is not shaped is laid out as the glyphs' advances, one after another.
  if (!(font.styleStrategy() & QFont::PreferNoShaping) || font.letterSpacing() != 0 ||
      font.wordSpacing() != 0 || font.underline() || font.overline() || font.strikeOut() ||
      font.capitalization() != QFont::MixedCase || font.stretch() != QFont::AnyStretch)
    return std::nullopt;
  AsciiGlyphs glyphs;
  glyphs.raw_ = QRawFont::fromFont(font);
  if (!glyphs.raw_.isValid()) return std::nullopt;
  QString all;
  for (char16_t c = u' '; c <= u'~'; ++c) all += QChar(c);
  const QList<quint32> indexes = glyphs.raw_.glyphIndexesForString(all);
  if (indexes.size() != all.size() ||
      std::any_of(indexes.begin(), indexes.end(), [](quint32 i) { return i == 0; }))
    return std::nullopt;
  const QFontMetricsF metrics(font);
  for (qsizetype i = 0; i < all.size(); ++i) {
    const QChar c = all[i];
    Glyph& glyph = glyphs.glyphs_[i];
    glyph.index = indexes[i];
    glyph.advance = metrics.horizontalAdvance(c);
    const QRectF ink = metrics.boundingRect(c);
    glyph.inkLeft = std::min<qreal>(0, ink.isEmpty() ? 0 : ink.left()) - 1;
    glyph.inkRight = std::max(glyph.advance, ink.isEmpty() ? 0 : ink.right()) + 1;
  }
  // The glyph run must show what the text's own layout shows: the same advances.
  const QString sample = QStringLiteral("Finishing File 1234 of 10000 Wqjy_{}|~");
  if (std::abs(metrics.horizontalAdvance(sample) - glyphs.width(sample)) > 1.0 / 128)
    return std::nullopt;
  return glyphs;
}

qreal AsciiGlyphs::width(QStringView text) const {
  qreal sum = 0;
  for (const QChar c : text) sum += advance(c);
  return sum;
}

void AsciiGlyphs::draw(QPainter& painter, QStringView text, qsizetype first, qsizetype last,
                       qreal x, qreal y) const {
  if (first >= last) return;
  // The glyphs are given as arrays that the run only points to.
  constexpr qsizetype kChunk = 64;
  std::array<quint32, kChunk> indexes;
  std::array<QPointF, kChunk> positions;
  QGlyphRun run;
  run.setRawFont(raw_);
  for (qsizetype from = first; from < last; from += kChunk) {
    const qsizetype count = std::min(kChunk, last - from);
    for (qsizetype i = 0; i < count; ++i) {
      const Glyph& glyph = of(text[from + i]);
      indexes[i] = glyph.index;
      positions[i] = QPointF(x, y);
      x += glyph.advance;
    }
    run.setRawData(indexes.data(), positions.data(), static_cast<int>(count));
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
}

}  // namespace qm
