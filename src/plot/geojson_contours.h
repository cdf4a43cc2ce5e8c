// Every line the flow-net drawing traces, as GeoJSON for GIS tools: one
// FeatureCollection with one LineString per contour line, in world coordinates
// (the traced points before they are mapped to the picture, the pieces and lines
// the tracer finds a contour in joined again, see contour_joining.h), each with
// the properties field ("head", "psi",
// or "discharge" for the layered problem's streamlines of equal discharge, K * psi
// in m^2/day per metre), level and band (0 where the field is not traced in bands).
#pragma once

#include <ostream>

#include "model/picture_window.h"
#include "model/problem_state.h"

namespace quorlan {

// Writes the collection of the lines the picture of the state would draw (the
// display choices and result flags decide which fields are included), zoomed when
// `window` is given (see DrawOptions::window). Never changes the state.
void writeContoursGeoJson(const ProblemState& state, std::ostream& out,
                          const PictureWindow* window = nullptr);

}  // namespace quorlan
