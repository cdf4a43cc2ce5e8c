// A picture (the flow net of a state, a zoomed view, a recorded picture) as a
// file, for a program without windows (the batch command): every file is drawn by picture_rendering.h or printed_page.h and
// written through saveFileAtomically, so an existing file is replaced only by a
// complete new one. None of these changes the state; each returns std::nullopt
// on success, else a message naming the file and what is wrong.
//
// The interface uses no Qt types, but drawing needs a QGuiApplication while these
// run.
#pragma once

#include <optional>
#include <string>

#include "plot_qt/picture_source.h"

namespace quorlan {

struct PictureFileOptions {
  int width = 1200;  // pixels of a .png; the size .svg declares
  int height = 1000;
  std::string title;        // .svg <title> and .pdf title; empty: "Untitled"
  std::string description;  // .svg <desc> and .pdf description; empty: "QUORLAN flow net"
  bool smooth = false;      // antialiased lines and text; .png only
};

// Renders the picture to the file chosen by its extension (case-insensitive):
// .png, .svg, or .pdf (the printed page: one landscape page, the picture
// stretched over it). An unknown extension, a bad size or an unwritable path
// writes nothing.
std::optional<std::string> writePictureFile(const PictureSource& picture, const std::string& path,
                                            int width = 1200, int height = 1000);
std::optional<std::string> writePictureFile(const PictureSource& picture, const std::string& path,
                                            const PictureFileOptions& options);

// The picture of `width` x `height` pixels as the exact 8-bit bitmap file of the
// bitmap export, whatever the extension.
std::optional<std::string> writeBitmapPictureFile(const PictureSource& picture, const std::string& path,
                                                  int width, int height);

// The picture as a metafile of a `width` x `height` picture, recorded against the
// display's screen (displayScreen), else at 96 dots per inch, whatever the
// extension.
std::optional<std::string> writeMetafilePictureFile(const PictureSource& picture, const std::string& path,
                                                    int width, int height);

}  // namespace quorlan
