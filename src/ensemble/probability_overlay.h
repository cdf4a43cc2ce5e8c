// The probability maps as the picture draws them: the contours 0.1, 0.5 and 0.9
// of every map (each extracting well's steady zone and isochrones), each level
// in its own colour, from light orange for 0.1 to brown for 0.9, the first line
// of each level and map labelled with its probability (and an isochrone's time
// in days).
#pragma once

#include "ensemble/capture_map.h"
#include "plot/flow_net_overlay.h"

namespace quorlan::ensemble {

inline constexpr float kProbabilityLevels[] = {0.1f, 0.5f, 0.9f};
// Entries of the bitmap palette's colour cube, so the bitmap export keeps them.
inline constexpr Color kProbabilityColors[] = {{255, 153, 0}, {204, 102, 0}, {153, 51, 0}};

// Adds the contours to the overlay's labelled lines and says what they are in
// its legend.
void addProbabilityContours(const CaptureCounts& counts, FlowNetOverlay& overlay);

}  // namespace quorlan::ensemble
