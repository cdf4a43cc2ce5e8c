// Pathlines started with the mouse, without widgets: the start a Ctrl+click (or
// Ctrl+Shift+click, backward) on the picture gives, why a click gives none, and
// what the status bar says about the pathline.
#pragma once

#include <optional>
#include <string>

#include "analysis/pathline.h"
#include "forms/well_editing.h"
#include "model/problem_state.h"

namespace quorlan {

// Clicked starts beyond this many are refused: Clear pathlines makes room.
inline constexpr size_t kMaxClickedPathlines = 10000;

struct PathlineClick {
  std::optional<PathlineStartPoint> start;
  std::string refusal;  // why nothing starts, when nothing does
};

// The start at `pixel` of the picture shown through `mapping`, rounded per axis to
// the power of ten at or below a pixel's length there. Refused outside the
// section or plan, for a problem the analysis cannot trace, and past the limit.
PathlineClick pathlineClickAt(const ProblemState& state, const PictureMapping& mapping, PixelPoint pixel,
                              bool backward);

// "Pathline 3 forward from X: 50  Y: 10 reaches the water table after 1234.5 days
// (3.38 years)."; without `traced`, that it is traced at the next calculation.
// `ordinal` counts from 1.
std::string pathlineStatus(const ProblemState& state, size_t ordinal, const PathlineStartPoint& start,
                           const analysis::Pathline* traced);

}  // namespace quorlan
