// Rings in the plane and their clipping to a rectangle.
//
// A ring is a closed polygon given without repeating its first point. Clipping a
// simple counter-clockwise ring to a rectangle (Weiler and Atherton, 1977, with a
// convex window): the ring is cut where it crosses the rectangle's edge into
// chains that run inside; after a chain leaves, the outline follows the edge
// counter-clockwise to the next chain that enters. A ring that crosses out and
// back in gives several pieces.
#pragma once

#include <vector>

#include "analysis/flow_field.h"

namespace quorlan::analysis {

using Ring = std::vector<Vector2>;

// Signed area by the shoelace formula: positive for a counter-clockwise ring.
double signedArea(const Ring& ring);

// Position along the rectangle's outline, counter-clockwise from its lower-left
// corner (0 there, the perimeter again on return), of a point on the outline.
double outlinePosition(const Domain& rectangle, const Vector2& point);
double outlineLength(const Domain& rectangle);
// The corners passed going counter-clockwise from position `from` to `to`.
std::vector<Vector2> outlineCornersBetween(const Domain& rectangle, double from, double to);

// Even-odd point-in-ring test.
bool insideRing(const Ring& ring, const Vector2& point);

// The parts of a counter-clockwise ring within the rectangle, each
// counter-clockwise.
std::vector<Ring> clipRingToRectangle(const Ring& ring, const Domain& rectangle);

}  // namespace quorlan::analysis
