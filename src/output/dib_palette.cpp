#include "output/dib_palette.h"

namespace quorlan {

DibPalette makeDibPalette(Color textColor, Color windowColor) {
  DibPalette palette;
  auto& e = palette.entries;
  size_t next = 0;
  for (Color c : {kBlack, kWhite, kBlue, kRed, textColor, windowColor}) e[next++] = c;
  constexpr int kCubeSteps = 6;  // 0, 51, ..., 255 on each axis: 216 entries
  for (int r = 0; r < kCubeSteps; ++r)
    for (int g = 0; g < kCubeSteps; ++g)
      for (int b = 0; b < kCubeSteps; ++b)
        e[next++] =
            Color{static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)};
  // A grey ramp in the five gaps between the cube's greys: seven greys in each of
  // the first four gaps and six in the last fill the table.
  for (int gap = 0; gap < kCubeSteps - 1; ++gap) {
    const int count = gap < kCubeSteps - 2 ? 7 : 6;
    for (int j = 1; j <= count; ++j) {
      const auto level = static_cast<uint8_t>(gap * 51 + j * 51 / (count + 1));
      e[next++] = Color{level, level, level};
    }
  }
  return palette;
}

uint8_t DibPalette::nearestIndex(Color color) const {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < kDibPaletteSize; ++i) {
    const int dr = int{color.red} - entries[i].red;
    const int dg = int{color.green} - entries[i].green;
    const int db = int{color.blue} - entries[i].blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace quorlan
