// The fixed colour table of the 8-bit bitmap export.
//
// 256 entries: black, white, blue, red (the colours of the drawing), the text and
// window colours the picture was drawn with, a 6 x 6 x 6 colour cube and a grey
// ramp. Each pixel becomes the index of its nearest entry (squared distance in
// red, green, blue; the lowest index wins a tie), so every colour of the drawing
// is kept exactly and anything else (a smoothed edge, say) stays close.
#pragma once

#include <array>
#include <cstdint>

#include "plot/drawing_surface.h"

namespace quorlan {

inline constexpr int kDibPaletteSize = 256;

struct DibPalette {
  std::array<Color, kDibPaletteSize> entries{};
  // Index of the nearest entry.
  uint8_t nearestIndex(Color color) const;
};

DibPalette makeDibPalette(Color textColor = kBlack, Color windowColor = kWhite);

}  // namespace quorlan
