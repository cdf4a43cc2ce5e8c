#include "kinds/wells/solvers/plan_streamlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "kinds/wells/solvers/area_checks.h"
#include "kinds/wells/solvers/doublet_conditions.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

// Samples along each edge, around each injecting well, along each river segment
// and across each recharge area's lattice: fine enough that seeds of one sample
// stay few. A segment takes one sample a step of its length (the tracing's step),
// from 2 up to kSegmentSamples: the outflow varies slowly along a segment, and
// seeds lie many steps apart.
constexpr int kEdgeSamples = 1000;
constexpr int kWellSamples = 64;
constexpr int kSegmentSamples = 50;
constexpr int kAreaLattice = 60;
constexpr double kStepsPerSide = 400.0;  // the step is the rectangle's larger side over this

// Water entering along a short piece from (x0, y0) to (x1, y1), spread evenly over
// it, so that a seed falls where the running sum crosses its share.
struct Sample {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  double discharge = 0.0;  // m³/day
};

bool is(const PlanElement& e, const char* kind) { return std::strcmp(e.kindName(), kind) == 0; }

bool isLineSink(const PlanElement& e) { return is(e, "river") || is(e, "drain") || is(e, "lineSink"); }

// The discharge as the grid has it: through the series of each point's box (near
// segments directly, far ones in one series a box), so a sample costs a few terms
// rather than every segment of every river.
using BoxedField = PlanBoxes;

std::vector<Sample> sources(const PlanModel& model, BoxedField& field, const ProblemDefinition& problem,
                            const PlanStreamlineRequest& r, double step) {
  std::vector<Sample> samples;
  // The inflow across the four edges, anticlockwise, each with its inward normal.
  const double corners[5][2] = {{r.xMin, r.yMin}, {r.xMax, r.yMin}, {r.xMax, r.yMax}, {r.xMin, r.yMax}, {r.xMin, r.yMin}};
  for (int e = 0; e < 4; ++e) {
    const double ax = corners[e][0], ay = corners[e][1], bx = corners[e + 1][0], by = corners[e + 1][1];
    const double length = std::hypot(bx - ax, by - ay);
    const double nx = -(by - ay) / length, ny = (bx - ax) / length;  // left of anticlockwise: inwards
    const double ox = 1e-6 * step * nx, oy = 1e-6 * step * ny;
    for (int i = 0; i < kEdgeSamples; ++i) {
      const double t = (i + 0.5) / kEdgeSamples, t0 = double(i) / kEdgeSamples, t1 = (i + 1.0) / kEdgeSamples;
      const double x = ax + t * (bx - ax) + ox;
      const double y = ay + t * (by - ay) + oy;
      if (!model.inside(x, y)) continue;
      const PlanField f = field(x, y);
      const double in = f.qx * nx + f.qy * ny;
      if (in > 0.0)
        samples.push_back({ax + t0 * (bx - ax) + ox, ay + t0 * (by - ay) + oy, ax + t1 * (bx - ax) + ox,
                           ay + t1 * (by - ay) + oy, in * length / kEdgeSamples});
    }
  }
  const auto inRectangle = [&](double x, double y) { return x > r.xMin && x < r.xMax && y > r.yMin && y < r.yMax; };
  const double ring = 0.5 * step;
  // Injecting wells by their positions in the definition.
  for (const auto& element : model.elements()) {
    const PlanElement& e = *element;
    const bool rateWell = is(e, "well");
    if (!(rateWell || is(e, "headWell")) || !(e.strength(0) < 0.0) || e.sourceIndex() < 0) continue;
    const auto index = static_cast<size_t>(e.sourceIndex());
    const double wx = rateWell ? problem.wells[index].x : problem.elements.headWells[index].x;
    const double wy = rateWell ? problem.wells[index].y : problem.elements.headWells[index].y;
    if (!inRectangle(wx, wy)) continue;
    for (int i = 0; i < kWellSamples; ++i) {
      const double a0 = 2.0 * std::numbers::pi * i / kWellSamples, a1 = 2.0 * std::numbers::pi * (i + 1) / kWellSamples;
      samples.push_back({wx + ring * std::cos(a0), wy + ring * std::sin(a0), wx + ring * std::cos(a1),
                         wy + ring * std::sin(a1), -e.strength(0) / kWellSamples});
    }
  }
  // Rivers, drains and line sinks: the water leaving each side of a segment (a
  // losing one's, or what passes a gaining one that does not take it all).
  for (const auto& element : model.elements()) {
    const PlanElement& e = *element;
    if (!isLineSink(e) || e.sourceIndex() < 0) continue;
    const LineElement& line = problem.elements.lines[static_cast<size_t>(e.sourceIndex())];
    for (int k = 0; k < e.strengthCount() && k + 1 < static_cast<int>(line.vertices.size()); ++k) {
      const ElementVertex& a = line.vertices[static_cast<size_t>(k)];
      const ElementVertex& b = line.vertices[static_cast<size_t>(k) + 1];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (!(length > 0.0)) continue;
      const double nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
      const int pieces = static_cast<int>(std::clamp(std::ceil(length / step), 2.0, double(kSegmentSamples)));
      for (int i = 0; i < pieces; ++i) {
        const double t = (i + 0.5) / pieces, t0 = double(i) / pieces, t1 = (i + 1.0) / pieces;
        for (const double side : {1.0, -1.0}) {
          const double ox = side * 1e-3 * step * nx, oy = side * 1e-3 * step * ny;
          const double x = a.x + t * (b.x - a.x) + ox;
          const double y = a.y + t * (b.y - a.y) + oy;
          if (!inRectangle(x, y)) continue;
          const PlanField f = field(x, y);
          const double out = side * (f.qx * nx + f.qy * ny);
          if (out > 0.0)
            samples.push_back({a.x + t0 * (b.x - a.x) + ox, a.y + t0 * (b.y - a.y) + oy, a.x + t1 * (b.x - a.x) + ox,
                               a.y + t1 * (b.y - a.y) + oy, out * length / pieces});
        }
      }
    }
  }
  // Recharge over areas: a lattice of cells over each area, each cell's recharge at
  // its centre.
  const auto lattice = [&](double x0, double x1, double y0, double y1, double rate, const auto& contains) {
    const double dx = (x1 - x0) / kAreaLattice, dy = (y1 - y0) / kAreaLattice;
    for (int j = 0; j < kAreaLattice; ++j)
      for (int i = 0; i < kAreaLattice; ++i) {
        const double x = x0 + (i + 0.5) * dx, y = y0 + (j + 0.5) * dy;
        if (inRectangle(x, y) && model.inside(x, y) && contains(x, y))
          samples.push_back({x - 0.5 * dx, y, x + 0.5 * dx, y, rate * dx * dy});
      }
  };
  for (const auto& element : model.elements()) {
    const PlanElement& e = *element;
    if (is(e, "uniformRecharge") && e.strength(0) > 0.0)
      lattice(r.xMin, r.xMax, r.yMin, r.yMax, e.strength(0), [](double, double) { return true; });
    if (!is(e, "recharge") || !(e.strength(0) > 0.0) || e.sourceIndex() < 0) continue;
    const std::vector<Complex> outline = solvedAreaOutline(problem.elements.areas[static_cast<size_t>(e.sourceIndex())]);
    double x0 = outline[0].real(), x1 = x0, y0 = outline[0].imag(), y1 = y0;
    for (const Complex& p : outline) {
      x0 = std::min(x0, p.real());
      x1 = std::max(x1, p.real());
      y0 = std::min(y0, p.imag());
      y1 = std::max(y1, p.imag());
    }
    lattice(x0, x1, y0, y1, e.strength(0), [&](double x, double y) { return insidePolygon(outline, Complex(x, y)); });
  }
  return samples;
}

std::vector<std::array<double, 2>> trace(const PlanModel& model, BoxedField& field, const PlanStreamlineRequest& r,
                                         double x, double y, double step) {
  std::vector<std::array<double, 2>> points{{x, y}};
  const int most = static_cast<int>(8.0 * kStepsPerSide);
  const auto direction = [&](double px, double py, double& dx, double& dy) {
    const PlanField f = field(px, py);
    const double speed = std::hypot(f.qx, f.qy);
    if (!(speed > 0.0) || !std::isfinite(speed)) return false;
    dx = f.qx / speed;
    dy = f.qy / speed;
    return true;
  };
  for (int n = 0; n < most; ++n) {
    double k1x, k1y, k2x, k2y, k3x, k3y, k4x, k4y;
    if (!direction(x, y, k1x, k1y) || !direction(x + 0.5 * step * k1x, y + 0.5 * step * k1y, k2x, k2y) ||
        !direction(x + 0.5 * step * k2x, y + 0.5 * step * k2y, k3x, k3y) ||
        !direction(x + step * k3x, y + step * k3y, k4x, k4y))
      break;
    // A stagnation point: the direction turns back within the step.
    if (k1x * k4x + k1y * k4y < -0.5) break;
    x += step * (k1x + 2.0 * k2x + 2.0 * k3x + k4x) / 6.0;
    y += step * (k1y + 2.0 * k2y + 2.0 * k3y + k4y) / 6.0;
    points.push_back({x, y});
    if (x < r.xMin || x > r.xMax || y < r.yMin || y > r.yMax || !model.inside(x, y)) break;
    bool ended = false;
    for (const auto& e : model.elements())
      if (e->pathEnd(x, y, step, true)) {
        ended = true;
        break;
      }
    if (ended) break;
  }
  return points;
}

}  // namespace

bool planHasDistributedSinks(const PlanModel& model) {
  for (const auto& e : model.elements())
    if (isLineSink(*e) || is(*e, "recharge") || is(*e, "uniformRecharge")) return true;
  return false;
}

std::vector<PlanStreamline> tracePlanStreamlines(const PlanModel& model, const ProblemDefinition& problem,
                                                 const PlanStreamlineRequest& r) {
  std::vector<PlanStreamline> lines;
  if (r.count <= 0 || !(r.xMax > r.xMin) || !(r.yMax > r.yMin)) return lines;
  const double step = std::max(r.xMax - r.xMin, r.yMax - r.yMin) / kStepsPerSide;
  BoxedField field(model);
  const std::vector<Sample> samples = sources(model, field, problem, r, step);
  double total = 0.0;
  for (const Sample& s : samples) total += s.discharge;
  if (!(total > 0.0)) return lines;
  const double share = total / r.count;
  double sum = 0.0;
  int next = 0;
  std::vector<std::array<double, 2>> seeds;
  for (const Sample& s : samples) {
    const double before = sum;
    sum += s.discharge;
    while (next < r.count && sum >= (next + 0.5) * share) {
      const double at = (next + 0.5) * share;
      const double t = std::clamp((at - before) / s.discharge, 0.0, 1.0);
      seeds.push_back({s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0)});
      lines.push_back({{}, at});
      ++next;
    }
  }
  // Each line on its own: any thread traces it to the same bits.
  parallelChunks(static_cast<int64_t>(seeds.size()), 1, 0, nullptr, [&](int64_t begin, int64_t end) {
    PlanBoxes boxes(model);
    for (int64_t k = begin; k < end; ++k) {
      const auto& seed = seeds[static_cast<size_t>(k)];
      lines[static_cast<size_t>(k)].points = trace(model, boxes, r, seed[0], seed[1], step);
    }
  });
  return lines;
}

}  // namespace quorlan
