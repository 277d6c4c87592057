/*
 * Draws printable ASCII text without laying it out: AsciiGlyphs::of measures the characters of a
 * font once, and text is then placed by adding up advances. GlyphPictures goes further and keeps
 * small images of glyphs, one for each position within a pixel, from which draw builds a line and
 * copies it to the target in one call. The pictures hold for one look (font, pen, background,
 * format, hints) and are forgotten when it changes. GlyphPictures::draw returns false before it
 * has painted anything, so the caller can still draw the text another way. Characters outside ' '
 * to '~' must be kept out beforehand, because tables are indexed by character.
 */
#include "ui/ascii_glyphs.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace qm {

// Empty text passes.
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
  // Index 0 is the font's missing glyph. One such character refuses the whole font, so drawing
  // needs no check per character.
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
    // The bounds cover at least the origin to the advance, with one pixel more on both sides. With
    // advance 7 and ink from -0.5 to 7.25 they are -1.5 and 8.25; a blank gets -1 and advance + 1.
    glyph.inkLeft = std::min<qreal>(0, ink.isEmpty() ? 0 : ink.left()) - 1;
    glyph.inkRight = std::max(glyph.advance, ink.isEmpty() ? 0 : ink.right()) + 1;
  }
  // The glyph run must show what the text's own layout shows: the same advances.
  const QString sample = QStringLiteral("Finishing File 1234 of 10000 Wqjy_{}|~");
  // Kerning or rounding in the text's own layout would show up here as a different width. The sum
  // reads the table, so this check has to follow the loop that fills it.
  if (std::abs(metrics.horizontalAdvance(sample) - glyphs.width(sample)) > 1.0 / 128)
    return std::nullopt;
  return glyphs;
}

qreal AsciiGlyphs::width(QStringView text) const {
  qreal sum = 0;
  for (const QChar c : text) sum += advance(c);
  return sum;
}

// x and y are the baseline origin of the character at first, not of the start of text.
void AsciiGlyphs::draw(QPainter& painter, QStringView text, qsizetype first, qsizetype last,
                       qreal x, qreal y) const {
  if (first >= last) return;
  // The glyphs are given as arrays that the run only points to.
  constexpr qsizetype kChunk = 64;
  std::array<quint32, kChunk> indexes;
  std::array<QPointF, kChunk> positions;
  QGlyphRun run;
  run.setRawFont(raw_);
  // A range of 150 characters is drawn as 64, 64 and 22, with x carrying on between them. The
  // arrays may be refilled only after the run pointing to them has been drawn.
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

namespace {

// A coordinate in 64ths of a pixel, as the font engine places glyphs; none where it lies
// between them (positions made of a font's advances never do).
std::optional<qint64> in64ths(qreal v) {
  const qreal scaled = v * 64;
  // Written as a negation so that NaN fails too; the bound keeps the cast within qint64. 10.25
  // gives 656, while 10.01 gives 640.64 and is refused.
  if (!(std::abs(scaled) < 1e12) || scaled != std::floor(scaled)) return std::nullopt;
  return static_cast<qint64>(scaled);
}

bool isWhole(qreal v) { return v == std::floor(v); }

}  // namespace

// x64 and y64 are the parts of the position within a pixel, 0 to 63. look_ must be set before the
// call.
GlyphPictures::Picture GlyphPictures::drawn(const AsciiGlyphs& glyphs, QStringView chars,
                                             int x64, int y64) const {
  // The glyphs alone, drawn as the painter would draw them, with room all around.
  const QRawFont& font = glyphs.rawFont();
  // The baseline lies margin pixels from the top and left. With ascent 12 and descent 4 the margin
  // is 20, so text 30.5 wide gets an image of 71 by 40.
  const int margin = static_cast<int>(std::ceil(font.ascent() + font.descent())) + 4;
  const int width =
      static_cast<int>(std::ceil(std::max<qreal>(0, glyphs.width(chars)))) + 2 * margin;
  QImage drawn(width, 2 * margin, look_->format);
  drawn.fill(QColor::fromRgba(look_->background));
  // Read back from the filled image, so that ink is told from background by the value the format
  // really stores.
  const QRgb plain = reinterpret_cast<const QRgb*>(drawn.constScanLine(0))[0];
  {
    // The painter ends with this block, so the drawing is complete before the pixels are read.
    QPainter painter(&drawn);
    // Clears the hints a new painter starts with, leaving exactly those of the look.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(QPainter::RenderHints(look_->hints));
    painter.setPen(QColor::fromRgba(look_->pen));
    glyphs.draw(painter, chars, 0, chars.size(), margin + x64 / 64.0, margin + y64 / 64.0);
  }
  Picture picture;
  if (const QRect ink = inkIn(drawn, plain); !ink.isNull()) {
    // Ink on the outermost pixels may have been cut off, so such a picture is not used.
    picture.usable = ink.left() > 0 && ink.top() > 0 && ink.right() < width - 1 &&
                     ink.bottom() < drawn.height() - 1;
    picture.ink = drawn.copy(ink).convertToFormat(QImage::Format_RGB32);
    // The offset from the whole pixel of the origin to the ink's corner: with margin 20, ink
    // starting at (21, 9) gives (1, -11).
    picture.at = ink.topLeft() - QPoint(margin, margin);
  }
  return picture;
}

void GlyphPictures::forget() {
  alone_.clear();
  // One slot for each of 95 characters at 64 positions. The slots point into alone_, so the two
  // must be emptied together.
  aloneOnLine_.assign(95 * 64, nullptr);
  line64_ = -1;
  together_.clear();
  count_ = 0;
}

// The image must have 32 bits per pixel. The result includes its edge pixels, and is a null
// rectangle when every pixel equals plain.
QRect inkIn(const QImage& image, QRgb plain) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == plain) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

std::optional<QImage::Format> plainImageTarget(const QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
  QPaintDevice* device = engine->paintDevice();
  // The device type is checked first because the cast to QImage below relies on it.
  if (!device || device->devType() != QInternal::Image || device->devicePixelRatio() != 1)
    return std::nullopt;
  const QImage::Format format = static_cast<QImage*>(device)->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  // A move by (3, 7) keeps each glyph's position within its pixel; a move by 3.5, a scale or a
  // rotation would not, and the stored pictures would no longer match.
  const QTransform moved = painter.deviceTransform();
  if (moved.type() > QTransform::TxTranslate || !isWhole(moved.dx()) || !isWhole(moved.dy()) ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
    return std::nullopt;
  return format;
}

const GlyphPictures::Picture& GlyphPictures::aloneOf(const AsciiGlyphs& glyphs, QChar c, int x64,
                                                     int y64) {
  // Text is drawn on few baselines: the glyphs on the first are found by index.
  if (line64_ < 0) line64_ = y64;
  const Picture** onLine =
      y64 == line64_ ? &aloneOnLine_[static_cast<std::size_t>((c.unicode() - u' ') * 64 + x64)]
                     : nullptr;
  if (onLine && *onLine) return **onLine;
  // Character, x and y are packed in separate bits, so x64 and y64 must stay below 64. 'A' at 16,
  // 0 gives 65 * 4096 + 16 * 64 = 267264.
  const quint32 key = (static_cast<quint32>(c.unicode()) << 12) |
                      static_cast<quint32>((x64 << 6) | y64);
  auto found = alone_.find(key);
  if (found == alone_.end()) {
    ++count_;
    found = alone_.emplace(key, drawn(glyphs, QStringView(&c, 1), x64, y64)).first;
  }
  // The slot keeps the address of the map's value, which must therefore stay put until forget.
  if (onLine) *onLine = &found->second;
  return found->second;
}

const GlyphPictures::Picture& GlyphPictures::togetherOf(const AsciiGlyphs& glyphs,
                                                        QStringView chars, int x64, int y64) {
  // A group of one shares the picture already made to measure it.
  if (chars.size() == 1) return aloneOf(glyphs, chars[0], x64, y64);
  // The first unit holds the position, the rest the characters, so the same letters at another
  // position within the pixel are another entry.
  key_.assign(1, static_cast<char16_t>((x64 << 6) | y64));
  key_.append(reinterpret_cast<const char16_t*>(chars.data()), static_cast<std::size_t>(chars.size()));
  if (const auto found = together_.find(key_); found != together_.end()) return found->second;
  ++count_;
  return together_.emplace(key_, drawn(glyphs, chars, x64, y64)).first->second;
}

// background must be the colour already present throughout plain, because the copy overwrites the
// gaps between glyphs with it. Returns true when the text is drawn or has no ink.
bool GlyphPictures::draw(QPainter& painter, const AsciiGlyphs& glyphs, QStringView text,
                         qsizetype first, qsizetype last, qreal x, qreal y, QRgb background,
                         const QRect& plain) {
  if (first >= last) return true;
  // The glyphs land on the pixels they land on in a picture of their own, moved alike.
  const std::optional<QImage::Format> format = plainImageTarget(painter);
  if (!format || qAlpha(background) != 255) return false;
  const QPen& pen = painter.pen();
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern) return false;
  const Look look{glyphs.rawFont(), pen.color().rgba(), background, *format,
                  static_cast<int>(painter.renderHints())};
  // The pictures found stay where they are while the line is put together.
  if (!look_ || !(*look_ == look) || count_ >= 4096) {
    // Stored before any picture is made, since drawn reads it. The limit on the count is tested
    // only here, so one line may exceed it; emptying the maps later would leave placed pointers
    // dangling.
    look_ = look;
    forget();
  }
  const std::optional<qint64> y64 = in64ths(y);
  if (!y64) return false;
  // The low six bits are the position within the pixel, the rest the pixel, also below zero: -0.25
  // is -16 in 64ths, which splits into pixel -1 and 48.
  const int yIn = static_cast<int>(*y64 & 63);
  const int yPixel = static_cast<int>(*y64 >> 6);

  // The glyphs in groups whose ink shares no column with another group's, each group's
  // picture where it goes.
  std::vector<Placed>& placed = placed_;
  placed.clear();
  QRect all;
  qsizetype from = -1, to = -1;  // the glyphs of the group being gathered, to its last ink
  qint64 from64 = 0;
  int reached = 0;  // the last column of the group's ink
  int placedTo = std::numeric_limits<int>::min();  // the last column of the groups placed
  const auto place = [&] {
    // The group is drawn as a whole from its first glyph's position, so ink that overlaps blends
    // as it would in the full text.
    const Picture& group =
        togetherOf(glyphs, text.mid(from, to - from), static_cast<int>(from64 & 63), yIn);
    if (!group.usable) return false;
    const QPoint at = QPoint(static_cast<int>(from64 >> 6), yPixel) + group.at;
    // A glyph that reaches back past its group into the one before is drawn instead.
    if (at.x() <= placedTo) return false;
    placedTo = at.x() + group.ink.width() - 1;
    placed.push_back({&group, at});
    all |= QRect(at, group.ink.size());
    return true;
  };
  for (qsizetype i = first; i < last; ++i) {
    const QChar c = text[i];
    const std::optional<qint64> x64 = in64ths(x);
    if (!x64) return false;
    x += glyphs.advance(c);
    const Picture& alone = aloneOf(glyphs, c, static_cast<int>(*x64 & 63), yIn);
    if (!alone.usable) return false;
    // A blank only moves x on. It neither ends a group nor extends it, though it falls inside one
    // if a later glyph joins.
    if (alone.ink.isNull()) continue;
    const int left = static_cast<int>(*x64 >> 6) + alone.at.x();
    const int right = left + alone.ink.width() - 1;
    // After ink in columns 10 to 17, a glyph starting at 17 joins the group and one starting at 18
    // begins the next.
    if (from >= 0 && left <= reached) {
      reached = std::max(reached, right);
      to = i + 1;
      continue;
    }
    if (from >= 0 && !place()) return false;
    from = i;
    to = i + 1;
    from64 = *x64;
    reached = right;
  }
  if (from < 0) return true;
  // The loop places a group only when the next begins, so the last is still waiting.
  if (!place()) return false;
  // The whole rectangle is overwritten, so it must lie where nothing but background would be lost.
  if (!plain.contains(all)) return false;

  // The line put together on the background, and copied as one picture.
  if (line_.width() < all.width() || line_.height() < all.height())
    line_ = QImage(std::max(line_.width(), all.width()), std::max(line_.height(), all.height()),
                   QImage::Format_RGB32);
  uchar* bits = line_.bits();
  const qsizetype stride = line_.bytesPerLine();
  // The row has a single colour throughout, so its first pixel tells whether it can be reused.
  if (plainLine_.size() < static_cast<std::size_t>(all.width()) ||
      (!plainLine_.empty() && plainLine_.front() != background))
    plainLine_.assign(static_cast<std::size_t>(std::max(all.width(), line_.width())), background);
  for (int row = 0, rows = all.height(); row < rows; ++row)
    std::memcpy(bits + row * stride, plainLine_.data(),
                static_cast<std::size_t>(all.width()) * sizeof(QRgb));
  // Groups share no column, so copying one whole, background included, cannot erase another.
  for (const Placed& group : placed) {
    const QImage& ink = group.picture->ink;
    const QPoint to = group.at - all.topLeft();
    const uchar* from = ink.constBits();
    const qsizetype inkStride = ink.bytesPerLine();
    const std::size_t bytes = static_cast<std::size_t>(ink.width()) * sizeof(QRgb);
    // With a stride of 400 bytes, a group at (3, 2) starts at byte 2 * 400 + 3 * 4 = 812.
    uchar* into = bits + to.y() * stride + to.x() * qsizetype(sizeof(QRgb));
    for (int row = 0, rows = ink.height(); row < rows; ++row)
      std::memcpy(into + row * stride, from + row * inkStride, bytes);
  }
  // line_ never shrinks and may hold remains of longer lines, so just the part filled now is
  // copied.
  painter.drawImage(all.topLeft(), line_, QRect(QPoint(0, 0), all.size()));
  return true;
}

}  // namespace qm
