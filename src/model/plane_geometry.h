// The plane the problems are drawn and analysed in, in the problem's own
// coordinates (x, and z: the section's vertical or the plan's y): a point, a
// rectangle, the part of a segment inside a rectangle, and π.
#pragma once

#include <numbers>
#include <optional>
#include <utility>

namespace quorlan {

// π for every formula of our own. The series keep the single-precision values
// their documents were calculated with (solvers/hyperbolic.h, layered_terms.h).
inline constexpr double kPi = std::numbers::pi;

// A point, stored as the results are (float).
struct WorldPoint {
  float x = 0.0f;
  float z = 0.0f;
  bool operator==(const WorldPoint&) const = default;
};

// A rectangle: the domain a picture or the analysis covers, or the part of it a
// zoomed view shows. Its edges belong to it.
struct WorldRect {
  double xMin = 0.0;
  double xMax = 0.0;
  double zMin = 0.0;
  double zMax = 0.0;

  double width() const { return xMax - xMin; }
  double height() const { return zMax - zMin; }
  // The larger of width and height.
  double scale() const { return width() > height() ? width() : height(); }
  bool contains(double x, double z) const { return x >= xMin && x <= xMax && z >= zMin && z <= zMax; }
  bool operator==(const WorldRect&) const = default;
};

// The part [t0, t1] of the segment a + t (b - a) that lies within the rectangle,
// its edges included (Liang and Barsky, 1984); nothing when none does.
std::optional<std::pair<double, double>> clipSegment(const WorldRect& r, double ax, double az, double bx,
                                                     double bz);

}  // namespace quorlan
