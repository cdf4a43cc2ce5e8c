// The lines of one level joined into whole contours. The tracer follows a contour
// in one direction from each start and picks the rest up from later starts, so
// one contour arrives as several lines that meet end to end; files for other
// programs want each contour once.
#pragma once

#include <vector>

#include "plot/contour_tracer.h"

namespace quorlan {

using ContourLine = std::vector<WorldPoint>;

// Joins the lines of one level (of one field and band) wherever an end of one
// lies on an end of another, reversing a line where needed, until no two ends
// meet. Two ends meet when they are equal within a few float steps of the largest
// coordinate (a crossing on a triangle's diagonal is interpolated from either end
// of the diagonal). Every point is kept, the two meeting ends included, except
// the last of a line that runs back to the point two before it (a split line
// going on back to where it was: that point is on the line already). The result is in the order of each
// joined line's first given line; the same lines always give the same result.
std::vector<ContourLine> joinContourLines(std::vector<ContourLine> lines);

}  // namespace quorlan
