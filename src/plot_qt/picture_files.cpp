#include "plot_qt/picture_files.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "plot_qt/qpainter_surface.h"

namespace quorlan {

namespace {

constexpr int kMaxSide = 16384;

void drawOn(QPainter& painter, QRect target, const PictureDrawing& picture, bool printing) {
  painter.fillRect(target, Qt::white);
  QPainterSurface surface(painter, target, printing);
  picture(surface, PictureColors{});
}

std::string quoted(const std::string& path) {
  return "\"" + path + "\"";
}

}  // namespace

QImage renderPicture(const ProblemState& state, QSize size, const PictureColors& colors, bool smooth) {
  return renderPicture(flowNetDrawing(state), size, colors, smooth);
}

QImage renderPicture(const PictureDrawing& picture, QSize size, const PictureColors& colors, bool smooth) {
  if (size.width() <= 0 || size.height() <= 0) return QImage();
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    QPainterSurface surface(painter, QRect(QPoint(0, 0), size), false,
                            smooth ? QPainterSurface::Rendering::smooth : QPainterSurface::Rendering::exact);
    picture(surface, colors);
  }
  painter.end();
  return image;
}

std::optional<std::string> writePictureFile(const ProblemState& state, const std::string& path, int width,
                                            int height) {
  PictureFileOptions options;
  options.width = width;
  options.height = height;
  return writePictureFile(state, path, options);
}

std::optional<std::string> writePictureFile(const ProblemState& state, const std::string& path,
                                            const PictureFileOptions& options) {
  return writePictureFile(flowNetDrawing(state), path, options);
}

std::optional<std::string> writePictureFile(const PictureDrawing& picture, const std::string& path,
                                            const PictureFileOptions& options) {
  const QString name = QString::fromStdString(path);
  const QString type = QFileInfo(name).suffix().toLower();
  if (type != "png" && type != "svg" && type != "pdf")
    return "Cannot write the picture " + quoted(path) + ": unknown file type (use .png, .svg or .pdf).";
  if (options.width < 1 || options.height < 1 || options.width > kMaxSide || options.height > kMaxSide)
    return "Cannot write the picture " + quoted(path) + ": the size " + std::to_string(options.width) +
           " x " + std::to_string(options.height) + " is not between 1 and " + std::to_string(kMaxSide) +
           " pixels.";

  // The file is written beside its target and takes its place only when complete.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly))
    return "Cannot write the picture " + quoted(path) + ": " + file.errorString().toStdString();

  bool drawn = false;
  const QSize size(options.width, options.height);
  if (type == "png") {
    const QImage image = renderPicture(picture, size, {}, options.smooth);
    drawn = !image.isNull() && image.save(&file, "PNG");
  } else if (type == "svg") {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    if (!options.title.empty()) generator.setTitle(QString::fromStdString(options.title));
    if (!options.description.empty()) generator.setDescription(QString::fromStdString(options.description));
    QPainter painter;
    if (painter.begin(&generator)) {
      drawOn(painter, QRect(QPoint(0, 0), size), picture, false);
      drawn = painter.end();
    }
  } else {
    QPdfWriter writer(&file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("QUORLAN"));
    if (!options.title.empty()) writer.setTitle(QString::fromStdString(options.title));
    QPainter painter;
    if (painter.begin(&writer)) {
      drawOn(painter, QRect(0, 0, writer.width(), writer.height()), picture, true);
      drawn = painter.end();
    }
  }
  if (!drawn) {
    file.cancelWriting();
    return "Cannot write the picture " + quoted(path) + ": drawing failed.";
  }
  if (!file.commit())
    return "Cannot write the picture " + quoted(path) + ": " + file.errorString().toStdString();
  return std::nullopt;
}

}  // namespace quorlan
