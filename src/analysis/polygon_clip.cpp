/*
 * Clips a counter-clockwise ring to a rectangle and returns the pieces inside. clipRingToRectangle
 * walks the ring from a vertex outside, collects the stretches within the rectangle as chains,
 * then joins each chain's exit to the next entry along the outline. The joining works on outline
 * positions, single numbers measured counter-clockwise from the lower-left corner, which
 * outlinePosition assigns and outlineCornersBetween uses to add the corners passed on the way.
 */
#include "analysis/polygon_clip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/world_rect.h"

namespace quorlan::analysis {

namespace {

// Points on the edge count as outside, so a ring vertex lying there ends a chain.
bool strictlyInside(const Domain& r, const Vector2& p) {
  return p.x > r.xMin && p.x < r.xMax && p.z > r.zMin && p.z < r.zMax;
}

// The parameters [t0, t1] of the segment a + t (b - a) that lie within the
// rectangle, if any.
std::optional<std::pair<double, double>> clipSegment(const Domain& r, const Vector2& a, const Vector2& b) {
  return quorlan::clipSegment(r, a.x, a.z, b.x, b.z);
}

Vector2 along(const Vector2& a, const Vector2& b, double t) {
  return {a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
}

// The point moved exactly onto the nearest edge of the rectangle.
Vector2 ontoOutline(const Domain& r, Vector2 p) {
  // Rounding can leave a computed crossing slightly off the edge. After clamping, the coordinate
  // of the nearest edge is set exactly; a tie takes the first edge in the list.
  p.x = std::clamp(p.x, r.xMin, r.xMax);
  p.z = std::clamp(p.z, r.zMin, r.zMax);
  const double distances[4] = {p.x - r.xMin, r.xMax - p.x, p.z - r.zMin, r.zMax - p.z};
  const int nearest = static_cast<int>(std::min_element(distances, distances + 4) - distances);
  if (nearest == 0) p.x = r.xMin;
  if (nearest == 1) p.x = r.xMax;
  if (nearest == 2) p.z = r.zMin;
  if (nearest == 3) p.z = r.zMax;
  return p;
}

struct Chain {
  std::vector<Vector2> points;  // from its entry to its exit, both on the outline
  double entry = 0.0;           // outline positions
  double exit = 0.0;
};

}  // namespace

double signedArea(const Ring& ring) {
  double twice = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vector2& a = ring[i];
    const Vector2& b = ring[(i + 1) % ring.size()];
    // For corners (0,0), (2,0), (2,1), (0,1) the terms are 0, 2, 2, 0, giving an area of 2; the
    // reverse order gives -2.
    twice += a.x * b.z - b.x * a.z;
  }
  return 0.5 * twice;
}

double outlineLength(const Domain& r) {
  return 2.0 * (r.width() + r.height());
}

double outlinePosition(const Domain& r, const Vector2& p) {
  const double w = r.width(), h = r.height();
  // The order bottom, right, top, left is the order of travel. In a 10 by 5 rectangle at the
  // origin, the point (10, 2) is on edge 1 at position 10 + 2 = 12.
  const double distances[4] = {std::fabs(p.z - r.zMin), std::fabs(r.xMax - p.x), std::fabs(r.zMax - p.z),
                               std::fabs(p.x - r.xMin)};
  const int edge = static_cast<int>(std::min_element(distances, distances + 4) - distances);
  switch (edge) {
    case 0:
      return std::clamp(p.x - r.xMin, 0.0, w);
    case 1:
      return w + std::clamp(p.z - r.zMin, 0.0, h);
    case 2:
      return w + h + std::clamp(r.xMax - p.x, 0.0, w);
    default: {
      const double position = 2 * w + h + std::clamp(r.zMax - p.z, 0.0, h);
      // The lower-left corner is both start and end of the outline; it is held at 0 so that it has
      // one position only.
      return position >= outlineLength(r) ? 0.0 : position;
    }
  }
}

std::vector<Vector2> outlineCornersBetween(const Domain& r, double from, double to) {
  const double w = r.width(), h = r.height(), perimeter = outlineLength(r);
  const double cornerAt[4] = {w, w + h, 2 * w + h, perimeter};
  const Vector2 corner[4] = {{r.xMax, r.zMin}, {r.xMax, r.zMax}, {r.xMin, r.zMax}, {r.xMin, r.zMin}};
  double span = to - from;
  // A walk past the lower-left corner wraps: with perimeter 30, from 28 to 12 spans 14, not -16.
  if (span < 0.0) span += perimeter;
  std::vector<Vector2> corners;
  for (int lap = 0; lap < 2; ++lap)
    for (int c = 0; c < 4; ++c) {
      // The second lap finds corners beyond the wrap. In the 10 by 5 case, from 28 to 12 passes
      // the lower-left corner at distance 2 and the lower-right at 10 + 30 - 28 = 12.
      double distance = cornerAt[c] + lap * perimeter - from;
      // Both ends are excluded, because a chain that ends on a corner already holds that point.
      if (distance > 0.0 && distance < span) corners.push_back(corner[c]);
    }
  std::sort(corners.begin(), corners.end(), [&](const Vector2& a, const Vector2& b) {
    double da = outlinePosition(r, a) - from, db = outlinePosition(r, b) - from;
    if (da <= 0.0) da += perimeter;
    if (db <= 0.0) db += perimeter;
    return da < db;
  });
  return corners;
}

bool insideRing(const Ring& ring, const Vector2& p) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vector2& a = ring[i];
    const Vector2& b = ring[j];
    // The one-sided height test counts a vertex shared by two edges consistently and skips
    // horizontal edges, so the division never meets a zero height.
    if ((a.z > p.z) != (b.z > p.z) && p.x < (b.x - a.x) * (p.z - a.z) / (b.z - a.z) + a.x) inside = !inside;
  }
  return inside;
}

std::vector<Ring> clipRingToRectangle(const Ring& ring, const Domain& r) {
  if (ring.size() < 3) return {};
  // Start the walk at a vertex outside, so that every chain is whole.
  size_t first = ring.size();
  for (size_t i = 0; i < ring.size(); ++i)
    if (!strictlyInside(r, ring[i])) {
      first = i;
      break;
    }
  // With every vertex strictly inside a convex rectangle nothing is cut, and the ring is returned
  // as it stands.
  if (first == ring.size()) return {ring};

  std::vector<Chain> chains;
  std::optional<Chain> open;
  for (size_t k = 0; k < ring.size(); ++k) {
    const Vector2& a = ring[(first + k) % ring.size()];
    const Vector2& b = ring[(first + k + 1) % ring.size()];
    const auto part = clipSegment(r, a, b);
    if (!part || part->second - part->first <= 0.0) {
      if (open && !strictlyInside(r, b)) {
        // Left along the edge itself: the chain ends where it touched it.
        Chain done = std::move(*open);
        open.reset();
        done.exit = outlinePosition(r, done.points.back());
        chains.push_back(std::move(done));
      }
      continue;
    }
    const auto [t0, t1] = *part;
    if (!open) {
      open.emplace();
      const Vector2 entry = ontoOutline(r, along(a, b, t0));
      open->points.push_back(entry);
      open->entry = outlinePosition(r, entry);
    }
    // A vertex on the edge closes the chain even when t1 is 1. If the ring turns back in, the next
    // segment opens a new chain at the same position.
    if (t1 < 1.0 || !strictlyInside(r, b)) {
      const Vector2 exit = ontoOutline(r, along(a, b, t1));
      open->points.push_back(exit);
      open->exit = outlinePosition(r, exit);
      chains.push_back(std::move(*open));
      open.reset();
    } else {
      open->points.push_back(b);
    }
  }
  if (open) {  // cannot happen for a ring that starts outside; kept whole if it does
    open->exit = outlinePosition(r, open->points.back());
    chains.push_back(std::move(*open));
  }

  if (chains.empty()) {
    // No crossing: the rectangle lies wholly inside the ring or outside it.
    const Vector2 centre{0.5 * (r.xMin + r.xMax), 0.5 * (r.zMin + r.zMax)};
    if (insideRing(ring, centre))
      return {Ring{{r.xMin, r.zMin}, {r.xMax, r.zMin}, {r.xMax, r.zMax}, {r.xMin, r.zMax}}};
    return {};
  }

  // From each chain's exit, counter-clockwise along the outline to the nearest entry.
  const double perimeter = outlineLength(r);
  std::vector<bool> used(chains.size(), false);
  std::vector<Ring> pieces;
  for (size_t start = 0; start < chains.size(); ++start) {
    if (used[start]) continue;
    Ring piece;
    size_t c = start;
    for (size_t guard = 0; guard <= chains.size(); ++guard) {
      used[c] = true;
      piece.insert(piece.end(), chains[c].points.begin(), chains[c].points.end());
      size_t next = chains.size();
      double best = INFINITY;
      for (size_t d = 0; d < chains.size(); ++d) {
        // The distance is measured forwards only: with perimeter 30, an exit at 28 is 5 from an
        // entry at 3 and 22 from one at 20, so 3 is taken. The chain's own entry competes too,
        // which closes a piece made of one chain.
        double distance = chains[d].entry - chains[c].exit;
        if (distance < 0.0) distance += perimeter;
        if (distance < best) best = distance, next = d;
      }
      const std::vector<Vector2> corners = outlineCornersBetween(r, chains[c].exit, chains[next].entry);
      piece.insert(piece.end(), corners.begin(), corners.end());
      if (next == start || used[next]) break;
      c = next;
    }
    // Drop repeated points, which the chain joints can leave.
    Ring clean;
    for (const Vector2& p : piece)
      if (clean.empty() || p.x != clean.back().x || p.z != clean.back().z) clean.push_back(p);
    while (clean.size() > 1 && clean.front() == clean.back()) clean.pop_back();
    // Slivers that collapse to fewer than three points or to no positive area are dropped.
    if (clean.size() >= 3 && signedArea(clean) > 0.0) pieces.push_back(std::move(clean));
  }
  return pieces;
}

}  // namespace quorlan::analysis
