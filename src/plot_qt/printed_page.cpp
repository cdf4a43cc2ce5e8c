/*
 * Draws a picture on a single landscape page of a paged device. writePrintedPdf sets up a PDF
 * writer and hands it to printPicturePage, which turns the page before the painter begins, because
 * the page size it reads afterwards depends on the orientation.
 */
#include "plot_qt/printed_page.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "plot_qt/qpainter_surface.h"

namespace quorlan {

void preparePrintedPage(QPagedPaintDevice& device) {
  device.setPageOrientation(QPageLayout::Landscape);
}

bool printPicturePage(QPagedPaintDevice& device, const PictureSource& source, const PictureColors& colors) {
  preparePrintedPage(device);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The size inside the margins: A4 landscape less 10 mm a side is 277 x 190 mm, about 3271 x 2244
  // dots at 300 dots per inch.
  const QRect page(0, 0, device.width(), device.height());
  painter.fillRect(page, QColor(colors.background.red, colors.background.green, colors.background.blue));
  {
    QPainterSurface surface(painter, page, /*printing=*/true);
    source.draw(surface, colors);
    surface.flush();
  }  // the last lines are drawn before the page ends
  return painter.end();
}

bool writePrintedPdf(QIODevice& device, const PictureSource& source, const PictureColors& colors,
                     const PictureMetadata& metadata) {
  QPdfWriter writer(&device);
  setPdfMetadata(writer, metadata);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  writer.setResolution(300);
  return printPicturePage(writer, source, colors);
}

}  // namespace quorlan
