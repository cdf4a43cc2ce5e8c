/*
 * Turns an RGB picture into an uncompressed 8-bit palette bitmap. A size check comes first, then
 * the headers and colour table are built in memory and written together, and the pixel rows follow
 * one at a time from the bottom of the picture up. Colours become palette indexes through a cache
 * kept for the length of one write. The path version repeats the check to have a message for the
 * user, then lets saveExportFile call the stream version.
 */
#include "output/dib_writer.h"

#include <limits>
#include <unordered_map>
#include <vector>

#include "output/export_file.h"

namespace quorlan {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, which with put16 gives little-endian order: 1078 (0x436) becomes 36 04 00 00.
void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xffffu);
  put16(out, value >> 16);
}

// Palette lookups for a picture: it holds few distinct colours, so each is
// searched for once.
class IndexCache {
 public:
  explicit IndexCache(const DibPalette& palette) : palette_(palette) {}
  uint8_t operator()(Color c) {
    const uint32_t key = (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
    // A pixel equal to the one before it skips the hash lookup as well.
    if (key == lastKey_) return lastIndex_;
    auto [it, inserted] = known_.try_emplace(key, 0);
    if (inserted) it->second = palette_.nearestIndex(c);
    lastKey_ = key;
    lastIndex_ = it->second;
    return lastIndex_;
  }

 private:
  // Held by reference, so the palette must outlive the cache.
  const DibPalette& palette_;
  std::unordered_map<uint32_t, uint8_t> known_;
  uint32_t lastKey_ = 0xffffffffu;  // no colour has this key
  uint8_t lastIndex_ = 0;
};

}  // namespace

std::optional<std::string> dibConversionError(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return "The picture is empty.";
  // Computed in 64 bits because the product can exceed 32. A width of 5 gives rows of (40 + 31) /
  // 32 * 4 = 8 bytes, so 5 x 3 pixels need 1078 + 24 = 1102.
  const int64_t fileSize = int64_t{kDibPixelOffset} + dibRowSize(image.width) * image.height;
  if (fileSize > std::numeric_limits<uint32_t>::max())
    return "The picture is too large for a bitmap file (" + std::to_string(image.width) + " x " +
           std::to_string(image.height) + " pixels).";
  if (!image.valid()) return "The picture's pixels do not match its size.";
  return std::nullopt;
}

bool writeDib8(const RgbImage& image, std::ostream& out, const DibPalette& palette) {
  if (dibConversionError(image)) return false;
  // The check above limits the whole file to 32 bits, so neither the cast nor the product can lose
  // bits.
  const auto rowSize = static_cast<uint32_t>(dibRowSize(image.width));
  const uint32_t imageSize = rowSize * static_cast<uint32_t>(image.height);

  std::vector<uint8_t> head;
  head.reserve(kDibPixelOffset);
  put16(head, 0x4D42);  // "BM"
  put32(head, kDibPixelOffset + imageSize);
  put16(head, 0);
  put16(head, 0);
  put32(head, kDibPixelOffset);
  put32(head, kDibInfoHeaderSize);
  put32(head, static_cast<uint32_t>(image.width));
  put32(head, static_cast<uint32_t>(image.height));  // positive: bottom row first
  put16(head, 1);                                    // planes
  put16(head, 8);                                    // bits per pixel
  put32(head, 0);                                    // no compression
  put32(head, imageSize);
  for (int i = 0; i < 4; ++i) put32(head, 0);  // resolutions, colours used and important
  for (const Color& c : palette.entries) {
    head.push_back(c.blue);
    head.push_back(c.green);
    head.push_back(c.red);
    head.push_back(0);
  }
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));

  IndexCache indexOf(palette);
  std::vector<uint8_t> row(rowSize, 0);  // the padding stays 0
  // Signed y lets the loop end at -1, and a failed stream ends it early.
  for (int32_t y = image.height - 1; y >= 0 && out; --y) {
    for (int32_t x = 0; x < image.width; ++x) row[static_cast<size_t>(x)] = indexOf(image.pixel(x, y));
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

std::optional<std::string> writeDib8File(const RgbImage& image, const std::string& path,
                                         const DibPalette& palette, const SaveSystemCalls& calls) {
  if (auto why = dibConversionError(image)) return "Could not convert the picture for " + path + ": " + *why;
  return saveExportFile(
      path, [&](std::ostream& out) { return writeDib8(image, out, palette); }, calls);
}

}  // namespace quorlan
