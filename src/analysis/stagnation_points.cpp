#include "analysis/stagnation_points.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {

using Complex = std::complex<double>;

constexpr int kAberthIterations = 200;
constexpr int kNewtonIterations = 60;
constexpr double kConverged = 1e-14;         // of the plan's size, per correction
constexpr double kVanishingVelocity = 1e-8;  // of the flow's typical speed
constexpr double kSameRoot = 1e-7;           // of the domain's size
constexpr int kSectionSamplesX = 129;
constexpr int kSectionSamplesZ = 65;

// 1 / z written out (see complexVelocity); not finite at 0.
Complex reciprocal(Complex z) {
  const double squared = z.real() * z.real() + z.imag() * z.imag();
  if (squared == 0.0) return {std::numeric_limits<double>::infinity(), 0.0};
  return {z.real() / squared, -z.imag() / squared};
}

bool finite(Complex z) {
  return std::isfinite(z.real()) && std::isfinite(z.imag());
}

void sortAndMerge(std::vector<Vector2>& points, double tolerance) {
  std::sort(points.begin(), points.end(),
            [](const Vector2& a, const Vector2& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  // The kept points stay sorted by x, and one farther than the tolerance in x is
  // farther in distance: only the last few kept can hold a point back. Twice the
  // tolerance leaves room for the rounding of the distance.
  std::vector<Vector2> merged;
  for (const Vector2& p : points) {
    bool seen = false;
    for (size_t k = merged.size(); k-- > 0 && merged[k].x >= p.x - 2 * tolerance;)
      if (std::hypot(p.x - merged[k].x, p.z - merged[k].z) <= tolerance) {
        seen = true;
        break;
      }
    if (!seen) merged.push_back(p);
  }
  points = std::move(merged);
}

}  // namespace

std::vector<Vector2> planStagnationPoints(const WellsField& field, int threads, const Domain* within) {
  const std::vector<PlanWell>& wells = field.wells();
  const Vector2 uniform = field.uniformFlux();
  const Complex u(uniform.x, -uniform.z);  // U e^(-ia)
  const size_t n = wells.size();
  const Domain& domain = within != nullptr ? *within : field.domain();
  const double scale = field.domain().scale();
  if (n == 0) return {};  // a uniform flow has none, and no flow at all has no isolated ones
  const size_t degree = std::abs(u) > 0.0 ? n : n - 1;
  if (degree == 0) return {};

  std::vector<Complex> position(n);
  double typicalSpeed = std::abs(u);
  for (size_t w = 0; w < n; ++w) {
    position[w] = Complex(wells[w].x, wells[w].y);
    typicalSpeed += std::fabs(wells[w].strength) / scale;
  }
  // Each root starts where its well's stagnation point would be without the other
  // wells; without a uniform flow, where it would be with only its nearest
  // neighbour, (c_k z_j + c_j z_k) / (c_k + c_j). Nudged off the wells.
  std::vector<Complex> roots(degree);
  for (size_t k = 0; k < degree; ++k) {
    const Complex nudge = std::polar(1e-6 * scale, 0.7 + static_cast<double>(k));
    const double ck = wells[k].strength;
    if (std::abs(u) > 0.0 && ck != 0.0) {
      roots[k] = position[k] - ck / u + nudge;
      continue;
    }
    size_t nearest = (k + 1) % n;
    for (size_t j = 0; j < n; ++j)
      if (j != k && std::abs(position[j] - position[k]) < std::abs(position[nearest] - position[k]))
        nearest = j;
    const double cj = wells[nearest].strength;
    roots[k] = (ck + cj != 0.0 ? (ck * position[nearest] + cj * position[k]) / (ck + cj)
                               : 0.5 * (position[k] + position[nearest])) +
               nudge;
  }

  const auto pOverDerivative = [&](Complex z) {
    Complex ratio = field.complexVelocityDerivative(z) * reciprocal(field.complexVelocity(z));
    for (const Complex& p : position) ratio += reciprocal(z - p);
    return ratio;  // p'/p
  };
  // All roots move together from the last positions (so the result does not
  // depend on how they are shared out); a root whose correction has become
  // negligible stays where it is.
  std::vector<Complex> next(degree);
  std::vector<char> settled(degree, 0);
  for (int iteration = 0; iteration < kAberthIterations; ++iteration) {
    parallelChunks(static_cast<int64_t>(degree), 16, degree > 64 ? threads : 1, nullptr,
                   [&](int64_t begin, int64_t end) {
                     for (int64_t k = begin; k < end; ++k) {
                       const Complex z = roots[k];
                       next[k] = z;
                       if (settled[k]) continue;
                       Complex repulsion(0.0, 0.0);
                       for (size_t m = 0; m < degree; ++m)
                         if (static_cast<int64_t>(m) != k) repulsion += reciprocal(z - roots[m]);
                       const Complex step = reciprocal(pOverDerivative(z) - repulsion);
                       if (!finite(step) || std::abs(step) <= kConverged * scale) {
                         settled[k] = 1;
                         continue;
                       }
                       next[k] = z - step;
                     }
                   });
    roots.swap(next);
    if (std::all_of(settled.begin(), settled.end(), [](char s) { return s != 0; })) break;
  }

  std::vector<Vector2> points;
  for (Complex z : roots) {
    for (int i = 0; i < kNewtonIterations; ++i) {
      const Complex step = field.complexVelocity(z) * reciprocal(field.complexVelocityDerivative(z));
      if (!finite(step)) break;
      z -= step;
      if (std::abs(step) <= kConverged * scale) break;
    }
    if (!finite(z) || !(std::abs(field.complexVelocity(z)) <= kVanishingVelocity * typicalSpeed)) continue;
    const bool onWell = std::any_of(position.begin(), position.end(),
                                    [&](const Complex& p) { return std::abs(z - p) <= kSameRoot * scale; });
    if (onWell || !domain.contains(z.real(), z.imag())) continue;
    points.push_back({z.real(), z.imag()});
  }
  sortAndMerge(points, kSameRoot * scale);
  return points;
}

namespace {

// The flux sampled on nx by nz nodes; every cell over which both components
// change sign seeds Newton's method with the field's Jacobian.
std::vector<Vector2> sampledStagnationPoints(const FlowField& field, int nx, int nz) {
  const Domain& d = field.domain();
  const double dx = d.width() / (nx - 1), dz = d.height() / (nz - 1);
  std::vector<Vector2> flux(static_cast<size_t>(nx) * nz);
  double largest = 0.0;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      const Vector2 q = field.flux(d.xMin + i * dx, d.zMin + j * dz);
      flux[static_cast<size_t>(i) * nz + j] = q;
      if (std::isfinite(q.x) && std::isfinite(q.z)) largest = std::max(largest, std::hypot(q.x, q.z));
    }
  // Without flow anywhere no point is an isolated stagnation point, as in the plan.
  if (!(largest > 0.0)) return {};
  const auto at = [&](int i, int j) { return flux[static_cast<size_t>(i) * nz + j]; };
  const auto changesSign = [](double a, double b, double c, double e) {
    const double low = std::min({a, b, c, e}), high = std::max({a, b, c, e});
    return low <= 0.0 && high >= 0.0;
  };
  const double margin = 1e-6 * d.scale();
  std::vector<Vector2> points;
  for (int i = 0; i + 1 < nx; ++i) {
    for (int j = 0; j + 1 < nz; ++j) {
      const Vector2 a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), e = at(i + 1, j + 1);
      if (!changesSign(a.x, b.x, c.x, e.x) || !changesSign(a.z, b.z, c.z, e.z)) continue;
      double x = d.xMin + (i + 0.5) * dx, z = d.zMin + (j + 0.5) * dz;
      bool converged = false;
      for (int k = 0; k < kNewtonIterations; ++k) {
        const Vector2 q = field.flux(x, z);
        if (std::hypot(q.x, q.z) <= 1e-12 * largest) {
          converged = true;
          break;
        }
        const FluxJacobian jac = field.fluxJacobian(x, z);
        const double det = jac.dqxdx * jac.dqzdz - jac.dqxdz * jac.dqzdx;
        if (!(std::fabs(det) > 0.0)) break;
        const double stepX = (jac.dqzdz * q.x - jac.dqxdz * q.z) / det;
        const double stepZ = (jac.dqxdx * q.z - jac.dqzdx * q.x) / det;
        x -= stepX;
        z -= stepZ;
        if (!std::isfinite(x) || !std::isfinite(z)) break;
      }
      if (!converged) {
        const Vector2 q = field.flux(x, z);
        converged = std::hypot(q.x, q.z) <= 1e-9 * largest;
      }
      // Found near its cell (not run off to a far zero), strictly inside.
      if (!converged || std::fabs(x - (d.xMin + (i + 0.5) * dx)) > 2 * dx ||
          std::fabs(z - (d.zMin + (j + 0.5) * dz)) > 2 * dz)
        continue;
      if (x <= d.xMin + margin || x >= d.xMax - margin || z <= d.zMin + margin || z >= d.zMax - margin)
        continue;
      points.push_back({x, z});
    }
  }
  sortAndMerge(points, kSameRoot * d.scale());
  return points;
}

}  // namespace

std::vector<Vector2> sectionStagnationPoints(const SectionField& field) {
  return sampledStagnationPoints(field, kSectionSamplesX, kSectionSamplesZ);
}

std::vector<Vector2> elementStagnationPoints(const FlowField& field) {
  return sampledStagnationPoints(field, kElementSamples, kElementSamples);
}

std::vector<Vector2> stagnationPoints(const FlowField& field, int threads) {
  if (const WellsField* wells = field.wellsPlan()) return planStagnationPoints(*wells, threads);
  if (field.elementsPlan() != nullptr) return elementStagnationPoints(field);
  if (const SectionField* section = field.section()) return sectionStagnationPoints(*section);
  return {};
}

}  // namespace quorlan::analysis
