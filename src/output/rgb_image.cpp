/*
 * Holds a picture as packed three-byte pixels, row after row, and fills it either with one colour
 * or from 32-bit words whose rows may be padded.
 */
#include "output/rgb_image.h"

#include <algorithm>
#include <cstring>

namespace quorlan {

RgbImage::RgbImage(int32_t w, int32_t h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = fill.red;
    rgb[i + 1] = fill.green;
    rgb[i + 2] = fill.blue;
  }
}

Color RgbImage::pixel(int32_t x, int32_t y) const {
  // x and y must lie inside the picture; they are not checked here. With width 4, pixel (2, 1)
  // starts at byte (1 * 4 + 2) * 3 = 18.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return Color{rgb[at], rgb[at + 1], rgb[at + 2]};
}

void RgbImage::setPixel(int32_t x, int32_t y, Color color) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  rgb[at] = color.red;
  rgb[at + 1] = color.green;
  rgb[at + 2] = color.blue;
}

RgbImage rgbImageFromXrgb32(const uint8_t* bits, int32_t width, int32_t height, ptrdiff_t bytesPerLine) {
  if (bits == nullptr || width <= 0 || height <= 0) return {};
  RgbImage image(width, height);
  uint8_t* out = image.rgb.data();
  for (int32_t y = 0; y < height; ++y) {
    // Each row is found from bytesPerLine, not from the width, so padding at the row ends is
    // skipped and does not reach the packed output.
    const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * bytesPerLine;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t word;  // read as a word: the byte order of 0xffRRGGBB is the machine's
      std::memcpy(&word, row + static_cast<ptrdiff_t>(x) * 4, sizeof word);
      *out++ = static_cast<uint8_t>(word >> 16);
      *out++ = static_cast<uint8_t>(word >> 8);
      *out++ = static_cast<uint8_t>(word);
    }
  }
  return image;
}

}  // namespace quorlan
