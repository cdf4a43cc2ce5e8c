// The 8-bit device-independent bitmap file of the "BMP file" export.
//
// Layout, little-endian, whatever the file's extension:
//   file header  14 bytes  "BM", file size, two reserved 0, pixel offset 1078
//   info header  40 bytes  size 40, width, height > 0 (rows bottom up), 1 plane,
//                          8 bits, no compression, image size = row size * height,
//                          resolutions and colour counts 0
//   colour table 256 * 4   blue, green, red, 0
//   pixel rows             one palette index per pixel, each row padded to
//                          (width * 8 + 31) / 32 * 4 bytes
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "model/safe_save.h"
#include "output/dib_palette.h"
#include "output/rgb_image.h"

namespace quorlan {

inline constexpr uint32_t kDibFileHeaderSize = 14;
inline constexpr uint32_t kDibInfoHeaderSize = 40;
inline constexpr uint32_t kDibPixelOffset = kDibFileHeaderSize + kDibInfoHeaderSize + 4 * kDibPaletteSize;

// Bytes per stored row: the width rounded up to a multiple of 4.
inline int64_t dibRowSize(int32_t width) {
  return (int64_t{width} * 8 + 31) / 32 * 4;
}

// Why the picture cannot become an 8-bit bitmap (empty, or too large for the
// format's 32-bit sizes), or nullopt when it can.
std::optional<std::string> dibConversionError(const RgbImage& image);

// Writes the whole file to `out`. Returns false, writing nothing, when the
// picture cannot be converted (see dibConversionError), or when the stream fails.
bool writeDib8(const RgbImage& image, std::ostream& out, const DibPalette& palette = makeDibPalette());

// Writes the file at `path` through the atomic save, so a failure leaves an
// existing file as it was. Returns nullopt on success, else the message to show:
// "Disk full while accessing <path>." when the disk is full, otherwise one that
// names the file and the reason. `calls` lets tests inject failing system calls.
std::optional<std::string> writeDib8File(const RgbImage& image, const std::string& path,
                                         const DibPalette& palette = makeDibPalette(),
                                         const SaveSystemCalls& calls = {});

}  // namespace quorlan
