#include "plot_qt/qpainter_surface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quorlan {

namespace {

QColor toQColor(Color c) {
  return QColor(c.red, c.green, c.blue);
}

int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// value * size / window as an integer division truncating toward zero. While
// the product is exact in double, the quotient's rounding error is far below the
// 1 / window that separates it from the next integer, so the double division
// truncates to the same value, several times faster than a 64-bit one.
int64_t scaleTruncated(int32_t value, int32_t size, int32_t window) {
  const double product = static_cast<double>(value) * size;
  if (std::fabs(product) < 0x1p50) return static_cast<int64_t>(std::trunc(product / window));
  return int64_t{value} * size / window;
}

// Device pixels used when a font request asks for no particular size.
constexpr int kDefaultCellHeight = 12;

// Whether lines are set pixel by pixel: on a raster target drawn 1:1, where a
// point of the painter is one pixel of the picture.
bool paintsPixels(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = painter.device();
  return engine != nullptr && device != nullptr && engine->type() == QPaintEngine::Raster &&
         device->devicePixelRatioF() == 1.0 && painter.combinedTransform().type() <= QTransform::TxTranslate;
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter, QRect target, bool printing, Rendering rendering)
    : painter_(painter),
      target_(target),
      printing_(printing),
      smooth_(rendering == Rendering::smooth),
      paintsPixels_(!smooth_ && paintsPixels(painter)) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, smooth_);
  painter_.setRenderHint(QPainter::TextAntialiasing, smooth_);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPainterSurface::~QPainterSurface() {
  // Drawing the last lines can run out of memory; a destructor must not throw,
  // least of all while an exception is on its way out. Whoever needs to know
  // whether the picture is complete calls flush() first.
  try {
    flush();
  } catch (...) {
    pending_.clear();
  }
  painter_.restore();
}

QPoint QPainterSurface::toDevice(int32_t x, int32_t y) const {
  if (windowWidth_ <= 0 || windowHeight_ <= 0) return QPoint(target_.left() + x, target_.top() + y);
  return QPoint(
      clampToInt(target_.left() + scaleTruncated(x, target_.width(), windowWidth_)),
      clampToInt(target_.top() + target_.height() - scaleTruncated(y, target_.height(), windowHeight_)));
}

void QPainterSurface::flush() {
  if (pending_.size() >= 2) {
    QPen pen(toQColor(pen_.color), 0, Qt::SolidLine);
    pen.setCosmetic(true);
    painter_.setPen(pen);
    if (paintsPixels_) {
      drawPixels();
    } else {
      painter_.drawPolyline(pending_);
    }
  }
  pending_.clear();
}

void QPainterSurface::drawPixels() {
  // Qt's aliased cosmetic polylines leave out an end pixel now and then (the first
  // after a segment of no length, the last after a short one running left or up),
  // and the tracer hands long lines over in pieces that meet at just those pixels.
  // Set here, each segment keeps both ends, so the pieces join without a gap.
  const QPoint offset = painter_.combinedTransform().map(QPoint(0, 0));
  const PixelBounds bounds{-offset.x(), -offset.y(), painter_.device()->width() - 1 - offset.x(),
                           painter_.device()->height() - 1 - offset.y()};
  pixels_.clear();
  for (qsizetype i = 1; i < pending_.size(); ++i) {
    const QPoint from = pending_[i - 1];
    const QPoint to = pending_[i];
    appendLinePixels({from.x(), from.y()}, {to.x(), to.y()}, bounds, pixels_);
  }
  points_.resize(static_cast<qsizetype>(pixels_.size()));
  for (size_t i = 0; i < pixels_.size(); ++i)
    points_[static_cast<qsizetype>(i)] = QPoint(pixels_[i].x, pixels_[i].y);
  if (!points_.isEmpty()) painter_.drawPoints(points_);
}

void QPainterSurface::MoveTo(int32_t x, int32_t y) {
  flush();
  current_ = toDevice(x, y);
}

void QPainterSurface::LineTo(int32_t x, int32_t y) {
  // Consecutive lines are held back and drawn as one polyline.
  const QPoint next = toDevice(x, y);
  if (pending_.isEmpty()) {
    pending_ << current_ << next;
  } else if (next != current_) {
    // A further line to the same pixel adds nothing to the polyline.
    pending_ << next;
  }
  current_ = next;
}

Pen QPainterSurface::SelectPen(const Pen& pen) {
  flush();
  return std::exchange(pen_, pen);
}

FontRequest QPainterSurface::SelectFont(const FontRequest& font) {
  flush();
  return std::exchange(font_, font);
}

void QPainterSurface::SetTextColor(Color color) {
  textColor_ = color;
}
void QPainterSurface::SetBkColor(Color color) {
  bkColor_ = color;
}

DeviceRect QPainterSurface::GetDrawingRect() const {
  return DeviceRect{target_.left(), target_.top(), target_.left() + target_.width(),
                    target_.top() + target_.height()};
}

void QPainterSurface::SetLogicalWindow(int32_t width, int32_t height) {
  flush();
  windowWidth_ = width;
  windowHeight_ = height;
}

QFont QPainterSurface::makeFont() const {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  // The render hint alone does not stop glyphs from being smoothed.
  const QFont::StyleStrategy edges = smooth_ ? QFont::PreferAntialias : QFont::NoAntialias;
  font.setStyleHint(QFont::TypeWriter, edges);
  font.setStyleStrategy(QFont::StyleStrategy(edges | QFont::PreferMatch));
  font.setFixedPitch(true);
  font.setWeight(QFont::Weight(std::clamp(font_.weight / 100 * 100, 100, 900)));
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

void QPainterSurface::Ellipse(const LogicalRect& rect, bool filled) {
  flush();
  // Corners mapped like every other point, so the ellipse sits where its box does.
  const QPoint lowerLeft = toDevice(rect.left, rect.bottom);
  const QPoint upperRight = toDevice(rect.right, rect.top);
  const QRect box = QRect(lowerLeft, upperRight).normalized();
  QPen pen(toQColor(pen_.color), 0, Qt::SolidLine);
  pen.setCosmetic(true);
  painter_.save();
  painter_.setPen(pen);
  painter_.setBrush(filled ? QBrush(toQColor(pen_.color)) : QBrush(Qt::NoBrush));
  painter_.drawEllipse(box);
  painter_.restore();
}

void QPainterSurface::Polygon(std::span<const LogicalPoint> points, bool filled) {
  flush();
  if (points.empty()) return;
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const LogicalPoint& p : points) polygon << toDevice(p.x, p.y);
  QPen pen(toQColor(pen_.color), 0, Qt::SolidLine);
  pen.setCosmetic(true);
  painter_.save();
  painter_.setPen(pen);
  painter_.setBrush(filled ? QBrush(toQColor(pen_.color)) : QBrush(Qt::NoBrush));
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
  painter_.restore();
}

void QPainterSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  flush();
  if (text.empty()) return;
  const QString string = QString::fromStdString(text);
  // The request is in logical units; the cell is stretched by the mapping.
  const double yStretch = windowHeight_ > 0 ? static_cast<double>(target_.height()) / windowHeight_ : 1.0;
  const double xStretch = windowWidth_ > 0 ? static_cast<double>(target_.width()) / windowWidth_ : 1.0;
  const double cellHeight = font_.height > 0 ? font_.height * yStretch : kDefaultCellHeight;
  if (!(cellHeight >= 1.0) || cellHeight > 1e5) return;

  QFont font = makeFont();
  // The pixel size is the em; choose it so that ascent + descent fill the cell.
  constexpr int kProbe = 100;
  font.setPixelSize(kProbe);
  const double probeHeight = QFontMetricsF(font, painter_.device()).height();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(kProbe * cellHeight / probeHeight))));
  // The average width is reached by stretching the glyphs, not by scaling the
  // painter: scaled glyphs would be drawn smoothed.
  const double naturalWidth = QFontMetricsF(font, painter_.device()).horizontalAdvance(QLatin1Char('0'));
  if (font_.averageWidth > 0 && naturalWidth > 0) {
    const double stretch = 100.0 * font_.averageWidth * xStretch / naturalWidth;
    font.setStretch(std::clamp(static_cast<int>(std::lround(stretch)), 1, 4000));
  }
  const QFontMetricsF metrics(font, painter_.device());

  const QPoint corner = toDevice(x, y);
  painter_.save();
  painter_.setFont(font);
  painter_.fillRect(QRectF(corner, QSizeF(metrics.horizontalAdvance(string), metrics.height())),
                    toQColor(bkColor_));
  painter_.setPen(QPen(toQColor(textColor_)));
  painter_.drawText(QPointF(corner.x(), corner.y() + metrics.ascent()), string);
  painter_.restore();
}

}  // namespace quorlan
