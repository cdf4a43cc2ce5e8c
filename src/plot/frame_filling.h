// View > Fill the frame: the display scale (vertical exaggeration) at which the
// plot frame of a domain takes in the whole plot area, so that a long, shallow
// section is no longer drawn as a thin strip.
#pragma once

#include <optional>

#include "model/problem_state.h"

namespace quorlan {

// The scale, as a float, whose frame covers the most of kPlotArea: the one nearest
// to W / H x 700 / 970 among the floats around it (the frame's integer
// arithmetic may leave a unit uncovered at the exact value). Nothing when the
// domain has no positive finite width and height or no such scale is a float.
std::optional<float> frameFillingScale(double width, double height);

// Sets the display scale the state's picture is drawn at (see displayScale) to
// the one that fills the frame for its domain. false, changing nothing, when there
// is none.
bool fillFrame(ProblemState& state);

}  // namespace quorlan
