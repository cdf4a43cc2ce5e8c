// A plain raster picture: 8-bit red, green and blue per pixel, rows from the top
// down, no padding. What the bitmap export reads, whatever drew the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plot/drawing_surface.h"

namespace quorlan {

struct RgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes: red, green, blue

  RgbImage() = default;
  // A picture of the given size filled with one colour (sizes below 0 count as 0).
  RgbImage(int32_t width, int32_t height, Color fill = kWhite);

  bool valid() const {
    return width > 0 && height > 0 &&
           rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  }
  Color pixel(int32_t x, int32_t y) const;
  void setPixel(int32_t x, int32_t y, Color color);
};

// Copies a picture held as 32-bit words 0xffRRGGBB (Qt's RGB32 layout), rows
// `bytesPerLine` apart. The caller keeps the pixels alive for the call only.
RgbImage rgbImageFromXrgb32(const uint8_t* bits, int32_t width, int32_t height, ptrdiff_t bytesPerLine);

}  // namespace quorlan
