/*
 * Draws a PictureSource onto different targets: each routine sets up its target, then lets the
 * source make its calls on a drawing surface. The image, SVG and PDF routines share drawOnWhite
 * and its QPainterSurface, while the metafile has a surface of its own. The painter may end only
 * after the QPainterSurface is gone, since that surface holds lines back and restores the
 * painter's state in its destructor. For SVG and PDF the result of ending the painter decides
 * success.
 */
#include "plot_qt/picture_rendering.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "plot_qt/qpainter_surface.h"

namespace quorlan {
namespace {

// Fills `target` white and draws the picture over it; the surface flushes its
// last lines before the caller ends the painter.
void drawOnWhite(QPainter& painter, QRect target, const PictureSource& source, const PictureColors& colors,
                 QPainterSurface::Rendering rendering = QPainterSurface::Rendering::exact) {
  painter.fillRect(target, Qt::white);
  QPainterSurface surface(painter, target, false, rendering);
  source.draw(surface, colors);
  // Not left to the destructor, which swallows exceptions: running out of memory on the last lines
  // would then pass for a complete picture.
  surface.flush();
}

QByteArray xmpMetadata(const PictureMetadata& metadata) {
  // dc:title and dc:description are where PDF readers look for the document's
  // title and subject (XMP metadata, ISO 16684-1:2012).
  const QString alternative = QStringLiteral("<rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>");
  // Both texts go in through one arg call, so a title containing "%2" is not filled in a second
  // time. They are escaped because a bare & or < would break the XML.
  return QStringLiteral(
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
             "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
             "      xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
             "   <dc:format>application/pdf</dc:format>\n"
             "   <dc:title>%1</dc:title>\n"
             "   <dc:description>%2</dc:description>\n"
             "   <xmp:CreatorTool>QUORLAN</xmp:CreatorTool>\n"
             "  </rdf:Description>\n"
             " </rdf:RDF>\n"
             "</x:xmpmeta>\n"
             "<?xpacket end=\"w\"?>")
      .arg(alternative.arg(metadata.title.toHtmlEscaped()),
           alternative.arg(metadata.description.toHtmlEscaped()))
      .toUtf8();
}

}  // namespace

PictureMetadata documentPictureMetadata(const QString& documentTitle) {
  return PictureMetadata{documentTitle.isEmpty() ? QString::fromLatin1(kUntitledPicture) : documentTitle,
                         QString::fromLatin1(kPictureDescription)};
}

QImage renderPicture(const PictureSource& source, QSize size, const PictureColors& colors, bool smooth) {
  if (size.width() <= 0 || size.height() <= 0) return QImage();
  // The format toRgbImage reads without a conversion.
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;  // no memory for it
  QPainter painter(&image);
  drawOnWhite(painter, QRect(QPoint(0, 0), size), source, colors,
              smooth ? QPainterSurface::Rendering::smooth : QPainterSurface::Rendering::exact);
  // Ended before the return, so that the image leaves with no painter active on it.
  painter.end();
  return image;
}

RgbImage toRgbImage(const QImage& image) {
  const QImage rgb32 =
      image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  // The row stride goes along because a QImage row may take more bytes than its pixels need.
  return rgbImageFromXrgb32(rgb32.constBits(), rgb32.width(), rgb32.height(), rgb32.bytesPerLine());
}

bool writeSvg(QIODevice& device, const PictureSource& source, QSize size, const PictureColors& colors,
              const PictureMetadata& metadata, int dotsPerInch) {
  if (size.isEmpty()) return false;
  QSvgGenerator generator;
  generator.setOutputDevice(&device);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  // Sets only the declared physical size: 1200 pixels at 72 dots per inch become 1200 * 25.4 / 72
  // = 423.33 mm, while the viewBox stays in pixels.
  generator.setResolution(dotsPerInch);
  // The generator writes both texts into the XML as they are: a document named
  // "a&b" would give a file no reader opens.
  generator.setTitle(metadata.title.toHtmlEscaped());
  generator.setDescription(metadata.description.toHtmlEscaped());
  QPainter painter;
  if (!painter.begin(&generator)) return false;
  drawOnWhite(painter, QRect(QPoint(0, 0), size), source, colors);
  return painter.end();  // the generator writes the document here
}

QByteArray renderSvg(const PictureSource& source, QSize size, const PictureColors& colors,
                     const PictureMetadata& metadata, int dotsPerInch) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A failure part-way can leave bytes behind; clearing them keeps an empty result as the sign of
  // failure.
  if (!writeSvg(buffer, source, size, colors, metadata, dotsPerInch)) bytes.clear();
  return bytes;
}

void setPdfMetadata(QPdfWriter& writer, const PictureMetadata& metadata) {
  writer.setCreator(QStringLiteral("QUORLAN"));
  writer.setTitle(metadata.title);
  // Qt does not keep this block in step with setTitle and setCreator, so a changed creator name
  // must be changed in xmpMetadata too.
  writer.setDocumentXmpMetadata(xmpMetadata(metadata));
}

bool writePdf(QIODevice& device, const PictureSource& source, QSize size, const PictureColors& colors,
              const PictureMetadata& metadata, int dotsPerInch) {
  if (size.isEmpty() || dotsPerInch <= 0) return false;
  QPdfWriter writer(&device);
  setPdfMetadata(writer, metadata);
  writer.setResolution(dotsPerInch);
  // For example, 1200 x 1000 pixels at 96 dots per inch give 317.5 x 264.58 mm. ExactMatch keeps
  // Qt from swapping in a standard paper size close to it, and Portrait leaves width and height
  // unswapped even for a wide picture.
  const QSizeF millimetres(size.width() * 25.4 / dotsPerInch, size.height() * 25.4 / dotsPerInch);
  writer.setPageLayout(
      QPageLayout(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  // The writer's own width and height are used, so the picture fills the page however the
  // millimetre size was rounded.
  drawOnWhite(painter, QRect(0, 0, writer.width(), writer.height()), source, colors);
  return painter.end();
}

std::vector<uint8_t> renderEmf(const PictureSource& source, const EmfFrame& frame,
                               const PictureColors& colors) {
  // The frame is checked before a surface is built on it.
  if (emfFrameError(frame)) return {};
  EmfSurface surface(frame, exportedMetafileDescription());
  source.draw(surface, colors);
  return surface.finish();
}

}  // namespace quorlan
