#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace qm::icons {

namespace {

// Draws an image on a square grid of `grid` units.
using Drawing = std::function<void(QPainter&)>;

QIcon paintedIcon(double grid, std::initializer_list<int> sizes, const Drawing& draw) {
  QIcon icon;
  for (const int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / grid, size / grid);
    draw(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPen pen(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a folded top right corner, on the 16-unit grid. Outlines sit on half units
// so that they fall on whole pixels at 16 x 16.
void drawPage(QPainter& p, const QColor& outline, const QColor& fill = Qt::white) {
  QPainterPath sheet;
  sheet.moveTo(2.5, 0.5);
  sheet.lineTo(9.5, 0.5);
  sheet.lineTo(13.5, 4.5);
  sheet.lineTo(13.5, 15.5);
  sheet.lineTo(2.5, 15.5);
  sheet.closeSubpath();
  p.setPen(pen(outline, 1));
  p.setBrush(fill);
  p.drawPath(sheet);
  p.setBrush(outline.lighter(170));
  p.drawPolygon(QPolygonF({{9.5, 0.5}, {9.5, 4.5}, {13.5, 4.5}}));
}

void drawUnread(QPainter& p) {
  const QColor grey(0x6b, 0x6b, 0x6b);
  drawPage(p, grey);
  p.setPen(pen(grey.lighter(130), 1));
  for (const double y : {7.5, 9.5, 11.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

void drawWriting(QPainter& p) {
  // A narrower sheet with a pencil that reaches past its edge: a different outline from
  // the unread sheet, not only an added colour.
  const QColor grey(0x6b, 0x6b, 0x6b);
  p.save();
  p.translate(-2, 0);
  drawPage(p, grey);
  p.setPen(pen(grey.lighter(130), 1));
  p.drawLine(QPointF(4.5, 7.5), QPointF(9.5, 7.5));
  p.drawLine(QPointF(4.5, 9.5), QPointF(7.5, 9.5));
  p.restore();
  p.save();
  p.translate(10.2, 8.8);
  p.rotate(-50);
  p.setPen(pen(QColor(0x6a, 0x40, 0x00), 0.9));
  p.setBrush(QColor(0xf0, 0xa0, 0x20));
  p.drawRect(QRectF(-3.2, -2.0, 10.5, 4.0));
  p.setBrush(QColor(0xf3, 0xd6, 0xa8));
  p.drawPolygon(QPolygonF({{-3.2, -2.0}, {-7.4, 0.0}, {-3.2, 2.0}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x20, 0x20));
  p.drawPolygon(QPolygonF({{-5.9, -0.7}, {-7.4, 0.0}, {-5.9, 0.7}}));
  p.restore();
}

void drawOk(QPainter& p) {
  p.setPen(pen(QColor(0x1b, 0x5e, 0x20), 1));
  p.setBrush(QColor(0x2e, 0x8b, 0x3a));
  p.drawEllipse(QPointF(8, 8), 7, 7);
  p.setPen(pen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{4.6, 8.2}, {7.0, 10.7}, {11.5, 5.4}}));
}

void drawError(QPainter& p) {
  // An octagon, so that it differs from the round "ok" badge by its outline too.
  QPolygonF octagon;
  for (const auto& [x, y] : {std::pair{5.1, 0.5}, {10.9, 0.5}, {15.5, 5.1}, {15.5, 10.9},
                             {10.9, 15.5}, {5.1, 15.5}, {0.5, 10.9}, {0.5, 5.1}})
    octagon << QPointF(x, y);
  p.setPen(pen(QColor(0x7f, 0x14, 0x14), 1));
  p.setBrush(QColor(0xc6, 0x28, 0x28));
  p.drawPolygon(octagon);
  p.setPen(pen(Qt::white, 2));
  p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
  p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
}

void drawNew(QPainter& p) {
  drawPage(p, QColor(0x50, 0x5a, 0x64));
  // A spark on the corner: a fresh, empty sheet.
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    const double r = i % 2 == 0 ? 4.2 : 1.7;
    const double a = i * 3.14159265358979 / 4 - 3.14159265358979 / 2;
    star << QPointF(11.5 + r * std::cos(a), 4.5 + r * std::sin(a));
  }
  p.setPen(pen(QColor(0x9a, 0x72, 0x00), 0.8));
  p.setBrush(QColor(0xff, 0xcc, 0x00));
  p.drawPolygon(star);
}

void drawOpen(QPainter& p) {
  const QColor edge(0x85, 0x5e, 0x12);
  p.setPen(pen(edge, 1));
  p.setBrush(QColor(0xd9, 0xa4, 0x41));
  p.drawPolygon(QPolygonF({{0.5, 3.5}, {5.5, 3.5}, {7.0, 5.0}, {13.5, 5.0}, {13.5, 13.5},
                           {0.5, 13.5}}));
  p.setBrush(QColor(0xf6, 0xcd, 0x6e));
  p.drawPolygon(QPolygonF({{3.0, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}}));
}

void drawDocument(QPainter& p) {
  // A sheet of coloured code, and an arrow out of it: write the pages now.
  p.save();
  p.translate(-2, 0);
  drawPage(p, QColor(0x50, 0x5a, 0x64));
  p.setPen(pen(QColor(0x1a, 0x3d, 0x99), 1));
  p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  p.setPen(pen(QColor(0x33, 0x33, 0x33), 1));
  p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
  p.setPen(pen(QColor(0x2e, 0x8b, 0x3a), 1));
  p.drawLine(QPointF(4.5, 10.5), QPointF(7.5, 10.5));
  p.restore();
  p.setPen(pen(QColor(0x00, 0x4d, 0x4d), 0.8));
  p.setBrush(QColor(0x00, 0x96, 0x88));
  p.drawPolygon(QPolygonF({{7.5, 10.0}, {11.0, 10.0}, {11.0, 7.6}, {15.6, 11.75}, {11.0, 15.9},
                           {11.0, 13.5}, {7.5, 13.5}}));
}

void drawSite(QPainter& p) {
  // A sheet with a globe in front of it: pages to browse.
  p.save();
  p.translate(-2, 0);
  drawPage(p, QColor(0x50, 0x5a, 0x64));
  p.setPen(pen(QColor(0x1a, 0x3d, 0x99), 1));
  p.drawLine(QPointF(4.5, 4.5), QPointF(7.5, 4.5));
  p.drawLine(QPointF(4.5, 6.5), QPointF(9.5, 6.5));
  p.restore();
  const QPointF centre(10.5, 10.5);
  const QColor line(0x0d, 0x47, 0xa1);
  p.setPen(pen(line, 0.9));
  p.setBrush(QColor(0x64, 0xb5, 0xf6));
  p.drawEllipse(centre, 5, 5);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 2.2, 5);
  p.drawLine(QPointF(5.5, 10.5), QPointF(15.5, 10.5));
  p.drawLine(QPointF(10.5, 5.5), QPointF(10.5, 15.5));
}

// The window icon on a 64-unit grid; the installed scalable icon draws the same figure.
void drawWindowIcon(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(10, 4);
  sheet.lineTo(38, 4);
  sheet.lineTo(50, 16);
  sheet.lineTo(50, 60);
  sheet.lineTo(10, 60);
  sheet.closeSubpath();
  const QColor outline(0x3a, 0x4a, 0x5a);
  p.setPen(pen(outline, 2.5));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.setBrush(QColor(0xd5, 0xdd, 0xe5));
  p.drawPolygon(QPolygonF({{38, 4}, {38, 16}, {50, 16}}));

  // Lines of coloured code: keywords dark blue, names black, a comment green.
  const QColor keyword(0x1a, 0x3d, 0x99), name(0x33, 0x33, 0x33), comment(0x2e, 0x8b, 0x3a);
  struct Stroke { double x1, x2, y; QColor colour; };
  for (const Stroke& s : {Stroke{16, 26, 24, keyword}, Stroke{30, 42, 24, name},
                          Stroke{20, 38, 31, name}, Stroke{20, 30, 38, keyword},
                          Stroke{16, 42, 45, comment}, Stroke{16, 26, 52, keyword}}) {
    p.setPen(pen(s.colour, 3.2));
    p.drawLine(QPointF(s.x1, s.y), QPointF(s.x2, s.y));
  }

  // The quill, from its nib at the bottom left to the tip of the vane at the top right.
  QPainterPath vane;
  vane.moveTo(24, 50);
  vane.cubicTo(30, 34, 44, 16, 61, 3);
  vane.cubicTo(58, 20, 46, 38, 28, 54);
  vane.closeSubpath();
  p.setPen(pen(QColor(0x00, 0x4d, 0x4d), 1.8));
  p.setBrush(QColor(0x00, 0x80, 0x80));
  p.drawPath(vane);
  p.setPen(pen(QColor(0xb0, 0xe0, 0xe0), 1.4));
  p.drawLine(QPointF(27, 51), QPointF(58, 8));
  p.setPen(pen(QColor(0x1f, 0x2a, 0x33), 2.2));
  p.drawLine(QPointF(18, 61), QPointF(27, 51));
}

}  // namespace

QIcon statusIcon(FileStatus status) {
  switch (status) {
    case FileStatus::Listed: break;
    case FileStatus::Writing: return paintedIcon(16, {16, 24, 32}, drawWriting);
    case FileStatus::Ok: return paintedIcon(16, {16, 24, 32}, drawOk);
    case FileStatus::Error: return paintedIcon(16, {16, 24, 32}, drawError);
  }
  return paintedIcon(16, {16, 24, 32}, drawUnread);
}

QIcon toolbarIcon(int button) {
  switch (button) {
    case 1: return paintedIcon(16, {16, 24, 32, 48}, drawNew);
    case 2: return paintedIcon(16, {16, 24, 32, 48}, drawOpen);
    case 3: return paintedIcon(16, {16, 24, 32, 48}, drawDocument);
    case 4: return paintedIcon(16, {16, 24, 32, 48}, drawSite);
    default: return {};
  }
}

QIcon windowIcon() {
  return paintedIcon(64, {16, 24, 32, 48, 64, 128, 256}, drawWindowIcon);
}

}  // namespace qm::icons
