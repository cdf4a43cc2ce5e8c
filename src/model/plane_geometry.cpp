/*
 * Narrows the parameter interval [0, 1] of a segment one rectangle edge at a time, giving up once
 * it is empty.
 */
#include "model/plane_geometry.h"

#include <algorithm>

namespace quorlan {

std::optional<std::pair<double, double>> clipSegment(const WorldRect& r, double ax, double az, double bx,
                                                     double bz) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = bx - ax, dz = bz - az;
  const double p[4] = {-dx, dx, -dz, dz};
  const double q[4] = {ax - r.xMin, r.xMax - ax, az - r.zMin, r.zMax - az};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    // With ax = -5, bx = 15, xMin = 0 and xMax = 10, t is 0.25 on entering and 0.75 on leaving.
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return std::nullopt;
  }
  return std::pair{t0, t1};
}

}  // namespace quorlan
