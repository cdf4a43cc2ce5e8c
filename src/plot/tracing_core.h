// The parts both contour tracers share: reading a triangle off the working grid,
// the marking test, and following one line from a start triangle. Keeping one copy
// of the line rules is what makes the two tracers draw identical lines; they
// differ only in how they find the marked triangles.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "plot/contour_tracer.h"

namespace quorlan::tracing {

inline constexpr int kMaxLinePoints = 50;

enum Edge : int { kEdge12 = 0, kEdge13 = 1, kEdge23 = 2, kNoEdge = 3 };

// The working grid read as the Notation of contour_tracer.h describes.
struct GridView {
  const float* grid = nullptr;  // indexed from 1
  const float* xs = nullptr;    // indexed from 1
  const float* zs = nullptr;    // indexed from 1
  int32_t columns = 0;
  int32_t rows = 0;
  int64_t T = 0;  // triangles per strip
  int64_t N = 0;  // triangles in all

  float value(int64_t c, int64_t r) const { return grid[1 + r + c * rows]; }
};

// Returns false when the working set is too short for the size or the size is
// below 2 x 2.
bool makeGridView(const TracerWorkingSet& work, int32_t columns, int32_t rows, GridView& view);

struct Triangle {
  int64_t n = 0;
  int64_t column = 0;  // strip
  int64_t row = 0;     // row of the cell
  bool lower = true;
  float f[3]{};
  float x[3]{};
  float z[3]{};
};

inline Triangle triangleAt(const GridView& g, int64_t n) {
  Triangle t;
  t.n = n;
  const int64_t k = (n - 1) % g.T;
  t.column = (n - 1) / g.T;
  t.row = k / 2;
  t.lower = (k % 2) == 0;
  const int64_t c = t.column, r = t.row;
  // Vertex (column, row) of V1, V2, V3.
  const int64_t vc[3] = {c, c + 1, t.lower ? c : c + 1};
  const int64_t vr[3] = {t.lower ? r : r + 1, r, r + 1};
  for (int v = 0; v < 3; ++v) {
    t.f[v] = g.value(vc[v], vr[v]);
    t.x[v] = g.xs[vc[v] + 1];
    t.z[v] = g.zs[vr[v] + 1];
  }
  return t;
}

// The value range of triangle n; false when a vertex is not finite (such a
// triangle is never marked).
inline bool triangleRange(const GridView& g, int64_t n, float& low, float& high) {
  const int64_t k = (n - 1) % g.T;
  const int64_t c = (n - 1) / g.T;
  const int64_t r = k / 2;
  const bool lower = (k % 2) == 0;
  const float f1 = lower ? g.value(c, r) : g.value(c, r + 1);
  const float f2 = g.value(c + 1, r);
  const float f3 = lower ? g.value(c, r + 1) : g.value(c + 1, r + 1);
  if (!std::isfinite(f1) || !std::isfinite(f2) || !std::isfinite(f3)) return false;
  low = std::fmin(f1, std::fmin(f2, f3));
  high = std::fmax(f1, std::fmax(f2, f3));
  return true;
}

struct GridRange {
  float minimum = 1e36f;
  float maximum = -1e36f;
  bool flat() const { return static_cast<double>(maximum) - static_cast<double>(minimum) < 1e-20; }
};
GridRange gridRange(const GridView& g);

// Mark storage: one flag per triangle number, either a byte array or a bit set.
struct ByteMarks {
  uint8_t* flags = nullptr;
  bool test(int64_t n) const { return flags[n] != 0; }
  void clear(int64_t n) { flags[n] = 0; }
};
struct BitMarks {
  uint64_t* words = nullptr;
  bool test(int64_t n) const { return (words[n >> 6] >> (n & 63)) & 1u; }
  void set(int64_t n) { words[n >> 6] |= uint64_t{1} << (n & 63); }
  void clear(int64_t n) { words[n >> 6] &= ~(uint64_t{1} << (n & 63)); }
};

inline bool crossed(float a, float b, float level) {
  return (a < level && b > level) || (a > level && b < level);
}

// The edge a line leaves through after entering (or starting) through `entry`.
inline int exitFrom(int entry, bool c12, bool c13) {
  if (entry == kEdge12) return c13 ? kEdge13 : kEdge23;
  if (entry == kEdge23) return c13 ? kEdge13 : kEdge12;
  return c12 ? kEdge12 : kEdge23;
}

// Follows one line from start triangle n, clearing marks, and hands each piece
// of at most kMaxLinePoints points to emit(std::span<const WorldPoint>, bool
// continues): continues is true for every piece after the first of the line.
template <typename Marks, typename Emit>
void traceLine(const GridView& g, float level, int64_t n, Marks& marks, Emit&& emit) {
  WorldPoint points[kMaxLinePoints];
  int count = 0;
  const double L = level;
  auto vertex = [&](const Triangle& t, int v) { points[count++] = WorldPoint{t.x[v], t.z[v]}; };
  // V1-V2 and V1-V3 from V1, V2-V3 from V2.
  auto crossing = [&](const Triangle& t, int edge) {
    const int a = edge == kEdge23 ? 1 : 0;
    const int b = edge == kEdge12 ? 1 : 2;
    const double fa = t.f[a], fb = t.f[b];
    const double s = (L - fa) / (fb - fa);
    const double xa = t.x[a], za = t.z[a];
    points[count++] = WorldPoint{static_cast<float>(xa + s * (static_cast<double>(t.x[b]) - xa)),
                                 static_cast<float>(za + s * (static_cast<double>(t.z[b]) - za))};
  };
  bool continues = false;
  auto finish = [&]() {
    if (count > 0) emit(std::span<const WorldPoint>(points, static_cast<size_t>(count)), continues);
  };

  int entry = kNoEdge;
  for (;;) {
    marks.clear(n);
    const Triangle t = triangleAt(g, n);
    const bool c12 = crossed(t.f[0], t.f[1], level);
    const bool c13 = crossed(t.f[0], t.f[2], level);
    const bool c23 = crossed(t.f[1], t.f[2], level);
    int exitEdge;
    if (entry == kNoEdge) {
      const bool on1 = t.f[0] == level, on2 = t.f[1] == level, on3 = t.f[2] == level;
      if (on1 && on2) {
        vertex(t, 0);
        vertex(t, 1);
        if (on3) {
          vertex(t, 2);
          vertex(t, 0);
        }
        return finish();
      }
      if (on1 && on3) {
        vertex(t, 2);
        vertex(t, 0);
        return finish();
      }
      if (on2 && on3) {
        vertex(t, 1);
        vertex(t, 2);
        return finish();
      }
      if (on1 || on2 || on3) {
        // One vertex on the level: the line runs from it across the opposite edge,
        // unless the two other values lie on the same side.
        const int v = on1 ? 0 : (on2 ? 1 : 2);
        const float a = t.f[v == 0 ? 1 : 0];
        const float b = t.f[v == 2 ? 1 : 2];
        if ((a < level && b < level) || (a > level && b > level)) return finish();
        exitEdge = v == 0 ? kEdge23 : (v == 1 ? kEdge13 : kEdge12);
        vertex(t, v);
        crossing(t, exitEdge);
      } else {
        int start = c23 ? kEdge23 : (c13 ? kEdge13 : kEdge12);
        if (t.lower && c12) start = kEdge12;
        if (!t.lower && c13) start = kEdge13;
        if (t.lower && t.column == 0 && c13) start = kEdge13;
        if (!t.lower && t.column == g.columns - 2 && c23) start = kEdge23;
        crossing(t, start);
        exitEdge = exitFrom(start, c12, c13);
        crossing(t, exitEdge);
      }
    } else {
      const int opposite = entry == kEdge12 ? 2 : (entry == kEdge13 ? 1 : 0);
      if (t.f[opposite] == level) {
        vertex(t, opposite);
        return finish();
      }
      exitEdge = exitFrom(entry, c12, c13);
      crossing(t, exitEdge);
    }

    // The neighbour across the exit edge and the name of that edge there.
    bool border;
    int64_t next;
    int nextEntry;
    if (t.lower) {
      if (exitEdge == kEdge12) {
        border = t.row == 0, next = n - 1, nextEntry = kEdge13;
      } else if (exitEdge == kEdge13) {
        border = t.column == 0, next = n - g.T + 1, nextEntry = kEdge23;
      } else {
        border = false, next = n + 1, nextEntry = kEdge12;
      }
    } else {
      if (exitEdge == kEdge12) {
        border = false, next = n - 1, nextEntry = kEdge23;
      } else if (exitEdge == kEdge13) {
        border = t.row + 1 == g.rows - 1, next = n + 1, nextEntry = kEdge12;
      } else {
        border = t.column + 1 == g.columns - 1, next = n + g.T - 1, nextEntry = kEdge13;
      }
    }
    if (border || !marks.test(next)) return finish();
    if (count == kMaxLinePoints) {
      finish();
      count = 0;
      continues = true;
      entry = kNoEdge;
    } else {
      entry = nextEntry;
    }
    n = next;
  }
}

}  // namespace quorlan::tracing
