// The flow-net picture as a file or an image, without widgets (QtGui only), for
// the batch command and the export commands.
#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/picture_drawing.h"

namespace quorlan {

struct PictureFileOptions {
  int width = 1200;  // pixels of a .png; the size .svg declares
  int height = 1000;
  std::string title;        // .svg <title>, optional
  std::string description;  // .svg <desc>, optional
  bool smooth = false;      // antialiased lines and text; .png only
};

// Renders the picture to the file chosen by its extension (case-insensitive):
// .png, .svg, or .pdf (one landscape page, the picture stretched over it). Returns
// std::nullopt on success, else a message naming the file and what is wrong; an
// unknown extension, a bad size or an unwritable path writes nothing, and an
// existing file is replaced only by a complete new one. Never changes the state.
std::optional<std::string> writePictureFile(const ProblemState& state, const std::string& path,
                                            int width = 1200, int height = 1000);
std::optional<std::string> writePictureFile(const ProblemState& state, const std::string& path,
                                            const PictureFileOptions& options);

// The picture drawn on a white image of the given size (RGB32), smoothed when
// asked. An empty size gives a null image.
QImage renderPicture(const ProblemState& state, QSize size, const PictureColors& colors = {},
                     bool smooth = false);

// The same for any picture (a zoomed view): the file in black on white.
std::optional<std::string> writePictureFile(const PictureDrawing& picture, const std::string& path,
                                            const PictureFileOptions& options);
QImage renderPicture(const PictureDrawing& picture, QSize size, const PictureColors& colors = {},
                     bool smooth = false);

}  // namespace quorlan
