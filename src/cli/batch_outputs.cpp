#include "cli/batch_outputs.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "cli/grid_csv.h"
#include "cli/staged_outputs.h"
#include "model/document_file.h"
#include "model/safe_save.h"
#include "output/dib_writer.h"
#include "output/emf_surface.h"
#include "output/report.h"
#include "output/rgb_image.h"
#include "plot/geojson_contours.h"
#include "plot_qt/picture_files.h"

namespace quorlan::cli {

namespace {

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The reference device of a metafile: the screen when there is a real one,
// otherwise 96 dots per inch.
EmfFrame metafileFrame(int32_t width, int32_t height) {
  if (QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != "offscreen") {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize pixels = screen->size() * screen->devicePixelRatio();
      const QSizeF millimetres = screen->physicalSize();
      EmfFrame frame{width,
                     height,
                     pixels.width(),
                     pixels.height(),
                     static_cast<int32_t>(millimetres.width()),
                     static_cast<int32_t>(millimetres.height())};
      if (!emfFrameError(frame)) return frame;
    }
  }
  return emfFrameAt96Dpi(width, height);
}

// The same formats for a zoomed picture.
std::optional<std::string> writeWindowPicture(const BatchPlan& plan, const EvaluatedWindow& zoomed,
                                              const std::string& path) {
  const int32_t width = plan.pictureWidth;
  const int32_t height = plan.pictureHeight;
  const PictureDrawing picture = windowDrawing(zoomed.state, zoomed.window);
  switch (pictureFormatOf(*plan.picturePath).value_or(PictureFormat::kPng)) {
    case PictureFormat::kBmp: {
      const QImage image = renderPicture(picture, QSize(width, height));
      if (image.isNull())
        return "Could not draw the picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels.";
      const RgbImage rgb =
          rgbImageFromXrgb32(image.constBits(), image.width(), image.height(), image.bytesPerLine());
      return writeDib8File(rgb, path);
    }
    case PictureFormat::kEmf:
      return writeEmfFile(picture, path, metafileFrame(width, height));
    case PictureFormat::kPng:
    case PictureFormat::kSvg:
    case PictureFormat::kPdf:
      break;
  }
  PictureFileOptions options;
  options.width = width;
  options.height = height;
  options.smooth = plan.smooth || zoomed.state.display.annotations.smoothRendering;
  return writePictureFile(picture, path, options);
}

std::optional<std::string> writePicture(const BatchPlan& plan, const ProblemState& state,
                                        const EvaluatedWindow* zoomed, const std::string& path) {
  const int32_t width = plan.pictureWidth;
  const int32_t height = plan.pictureHeight;
  if (zoomed != nullptr) return writeWindowPicture(plan, *zoomed, path);
  switch (pictureFormatOf(*plan.picturePath).value_or(PictureFormat::kPng)) {
    case PictureFormat::kBmp: {
      const QImage image = renderPicture(state, QSize(width, height));
      if (image.isNull())
        return "Could not draw the picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels.";
      const RgbImage rgb =
          rgbImageFromXrgb32(image.constBits(), image.width(), image.height(), image.bytesPerLine());
      return writeDib8File(rgb, path);
    }
    case PictureFormat::kEmf:
      return writeEmfFile(state, path, metafileFrame(width, height));
    case PictureFormat::kPng:
    case PictureFormat::kSvg:
    case PictureFormat::kPdf:
      break;
  }
  PictureFileOptions options;
  options.width = width;
  options.height = height;
  options.smooth = plan.smooth || state.display.annotations.smoothRendering;
  return writePictureFile(state, path, options);
}

struct Output {
  std::string target;
  std::function<std::optional<std::string>(const std::string& path)> write;
};

std::vector<Output> outputsOf(const BatchPlan& plan, const ProblemState& state,
                              const EvaluatedWindow* zoomed) {
  std::vector<Output> outputs;
  if (plan.gridPath)
    outputs.push_back({*plan.gridPath, [&state](const std::string& path) {
                         return saveFileAtomically(path, [&state](std::ostream& out) {
                           writeGridCsv(state, out);
                           return static_cast<bool>(out);
                         });
                       }});
  if (plan.picturePath)
    outputs.push_back({*plan.picturePath, [&plan, &state, zoomed](const std::string& path) {
                         return writePicture(plan, state, zoomed, path);
                       }});
  if (plan.contoursPath)
    outputs.push_back({*plan.contoursPath, [&state, zoomed](const std::string& path) {
                         return saveFileAtomically(path, [&state, zoomed](std::ostream& out) {
                           if (zoomed != nullptr)
                             writeContoursGeoJson(zoomed->state, out, &zoomed->window);
                           else
                             writeContoursGeoJson(state, out);
                           return static_cast<bool>(out);
                         });
                       }});
  if (plan.savePath)
    outputs.push_back(
        {*plan.savePath, [&state](const std::string& path) { return saveDocumentFile(path, state); }});
  if (plan.reportPath)
    outputs.push_back(
        {*plan.reportPath, [&state](const std::string& path) { return writeReportFile(state, path); }});
  return outputs;
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == ".png") return PictureFormat::kPng;
  if (extension == ".svg") return PictureFormat::kSvg;
  if (extension == ".pdf") return PictureFormat::kPdf;
  if (extension == ".bmp") return PictureFormat::kBmp;
  if (extension == ".emf") return PictureFormat::kEmf;
  return std::nullopt;
}

std::optional<std::string> checkOutputTargets(const BatchPlan& plan) {
  if (plan.picturePath && !pictureFormatOf(*plan.picturePath))
    return "--picture \"" + *plan.picturePath +
           "\": unknown picture type (use .png, .svg, .pdf, .bmp or .emf)";
  if (plan.smooth && pictureFormatOf(*plan.picturePath) != PictureFormat::kPng)
    return "--smooth applies to .png pictures only, not \"" + *plan.picturePath + "\"";
  // A trial staging shows a missing folder, a directory as target or a file that
  // may not be written; the staged files go again when `trial` ends.
  StagedOutputs trial;
  for (const std::optional<std::string>* target :
       {&plan.gridPath, &plan.picturePath, &plan.contoursPath, &plan.savePath, &plan.reportPath})
    if (*target)
      if (auto error = trial.add(**target)) return error;
  return std::nullopt;
}

std::optional<std::string> writeOutputFiles(const BatchPlan& plan, const ProblemState& state,
                                            const EvaluatedWindow* zoomed) {
  StagedOutputs staged;
  const std::vector<Output> outputs = outputsOf(plan, state, zoomed);
  for (const Output& output : outputs)
    if (auto error = staged.add(output.target)) return error;
  for (const Output& output : outputs)
    if (auto error = output.write(staged.stagingPath(output.target)))
      return staged.explain(output.target, *error);
  return staged.commit();
}

}  // namespace quorlan::cli
