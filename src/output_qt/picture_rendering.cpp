/*
 * Reads from a view what a picture needs (size, colours, screen, resolution) and draws a
 * PictureSource onto an image, an SVG, a PDF or a metafile. The null view or screen that the
 * reading functions accept yields defaults. In the painter-based formats the surface must go
 * before the painter ends, and the SVG and PDF bytes are complete only after that, which is what
 * the inner blocks ensure.
 */
#include "output_qt/picture_rendering.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>
#include <QWidget>
#include <cmath>

#include "model/problem_state.h"
#include "plot_qt/qpainter_surface.h"

namespace quorlan {
namespace {

Color toColor(const QColor& c) {
  return Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue())};
}

}  // namespace

void PictureSource::draw(DrawingSurface& surface, const PictureColors& colors) const {
  // A recorded picture is replayed without the colours passed in; they count only when the state
  // is traced here.
  if (picture_ != nullptr) {
    picture_->replay(surface);
  } else {
    drawFlowNet(*state_, surface, colors);
  }
}

QSize pictureSize(const QWidget* view) {
  if (view == nullptr) return {};
  const qreal ratio = view->devicePixelRatioF();
  // Widget sizes are in device-independent pixels. A width of 333 at ratio 1.5 gives 499.5,
  // rounded to 500 device pixels.
  return QSize(qRound(view->width() * ratio), qRound(view->height() * ratio));
}

PictureColors pictureColors(const QWidget* view) {
  if (view == nullptr) return {};
  const QPalette& palette = view->palette();
  return PictureColors{toColor(palette.color(QPalette::Text)), toColor(palette.color(QPalette::Base))};
}

QScreen* pictureScreen(const QWidget* view) {
  if (view != nullptr && view->screen() != nullptr) return view->screen();
  // The primary screen can be null too, when there is none; screenFrame and screenDotsPerInch both
  // accept that.
  return QGuiApplication::primaryScreen();
}

EmfFrame screenFrame(QSize size, const QScreen* screen) {
  if (screen == nullptr) return emfFrameAt96Dpi(size.width(), size.height());
  const qreal ratio = screen->devicePixelRatio();
  // The geometry is in device-independent pixels as well, so it is scaled to match size: 1536 at
  // ratio 1.25 is 1920. The physical size in millimetres needs no scaling.
  const QSize pixels = screen->geometry().size();
  const QSizeF millimetres = screen->physicalSize();
  return emfFrameForScreen(size.width(), size.height(), qRound(pixels.width() * ratio),
                           qRound(pixels.height() * ratio), millimetres.width(), millimetres.height());
}

int screenDotsPerInch(const QScreen* screen) {
  if (screen == nullptr) return 96;
  const qreal dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
  // A screen may report nonsense; NaN, infinity, values below 1 and those from 10000 up fall back
  // to 96. The result is therefore at least 1, which renderPdf needs for its division. 96 at ratio
  // 1.5 gives 144.
  return std::isfinite(dpi) && dpi >= 1 && dpi < 10000 ? qRound(dpi) : 96;
}

QImage renderScreenImage(const PictureSource& source, QSize size, const PictureColors& colors,
                         int screenDepth, bool smooth) {
  if (size.width() <= 0 || size.height() <= 0) return QImage();
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;  // no memory for it
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    QPainterSurface surface(painter, QRect(QPoint(0, 0), size), false,
                            smooth ? QPainterSurface::Rendering::smooth : QPainterSurface::Rendering::exact);
    source.draw(surface, colors);
  }  // the surface flushes before the painter ends
  painter.end();
  // Drawing is done in 32 bits and reduced afterwards; depths other than 16 keep the 32-bit image.
  if (screenDepth == 16) image = image.convertToFormat(QImage::Format_RGB16);
  return image;
}

QByteArray renderSvg(const PictureSource& source, QSize size, const PictureColors& colors,
                     const QString& title, const QString& description, int dotsPerInch) {
  if (size.isEmpty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setResolution(dotsPerInch);
  generator.setTitle(title);
  generator.setDescription(description);
  {
    QPainter painter;
    if (!painter.begin(&generator)) return {};
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QPainterSurface surface(painter, QRect(QPoint(0, 0), size));
    source.draw(surface, colors);
  }  // the surface flushes, then the painter ends and the generator writes the document
  return bytes;
}

QByteArray renderPdf(const PictureSource& source, QSize size, const PictureColors& colors, int dotsPerInch) {
  if (size.isEmpty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setCreator(QStringLiteral("QUORLAN"));
  writer.setTitle(QStringLiteral("TORVA"));
  writer.setResolution(dotsPerInch);
  // The page is as large as the picture at this resolution: 960 pixels at 96 dots per inch are 960
  // * 25.4 / 96 = 254 mm. With zero margins the drawing area is the whole page.
  const QSizeF millimetres(size.width() * 25.4 / dotsPerInch, size.height() * 25.4 / dotsPerInch);
  writer.setPageLayout(
      QPageLayout(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  {
    // The block ends the painter, which completes the PDF, before bytes is returned.
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    const QRect page(0, 0, writer.width(), writer.height());
    painter.fillRect(page, Qt::white);
    QPainterSurface surface(painter, page);
    source.draw(surface, colors);
  }
  return bytes;
}

std::vector<uint8_t> renderEmf(const PictureSource& source, const EmfFrame& frame,
                               const PictureColors& colors) {
  // An empty result stands for a bad frame; the caller gets the reason from emfFrameError.
  if (emfFrameError(frame)) return {};
  EmfSurface surface(frame, EmfDescription{"TORVA", "save"});
  source.draw(surface, colors);
  return surface.finish();
}

}  // namespace quorlan
