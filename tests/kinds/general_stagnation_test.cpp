// The general section's stagnation points under conductivity that decays with
// depth, against the closed form of Jiang et al. (2009): one layer, K(d) =
// K_top e^(-A d), whose head is h0 + sum c_l F_l(z) cos(k x) with
//   F_l(z) = e^(A (D - z) / 2) (cosh w z + a sinh w z) / (cosh w D + a sinh w D),
//   F_l'(z) = e^(A (D - z) / 2) (mu^2 / w) sinh(w z) / (cosh w D + a sinh w D),
// w = sqrt(A^2 / 4 + mu^2), mu^2 = (Kx / Kz) k^2, a = A / (2 w). The flux vanishes
// where both sum c k F sin(k x) and sum c F' cos(k x) do; those zeros are found
// here by their own scan and Newton steps, and the kind's stagnation points (from
// its flux field) must be the same points. Jiang et al. report that the
// stagnation points move with the decay exponent: so they do here, and the
// kind's follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/flow_field.h"
#include "analysis/stagnation_points.h"
#include "kinds/general/model/general_water_table.h"
#include "model/problem_kind.h"

namespace quorlan {
namespace {

struct JiangSection {
  double length, depth, kx, kz, decay;
  std::vector<double> c;  // the water table's cosine coefficients
};

// Both sums and their derivatives at (x, z), from the closed-form depth functions.
struct JiangSums {
  double across = 0.0, up = 0.0;  // sum c k F sin, sum c F' cos
  double acrossDx = 0.0, acrossDz = 0.0, upDx = 0.0, upDz = 0.0;
};

// F, F' and F'' of term l (1-based) at height z.
struct JiangDepth {
  double k, f, fz, fzz;
};
JiangDepth jiangDepth(const JiangSection& s, int l, double z) {
  const double k = l * std::numbers::pi / s.length;
  const double mu2 = s.kx / s.kz * k * k;
  const double w = std::sqrt(s.decay * s.decay / 4 + mu2), a = s.decay / (2 * w);
  const double grow = std::exp(s.decay * (s.depth - z) / 2);
  // cosh and sinh over e^(w D), which keeps them finite however deep.
  const double up = std::exp(w * (z - s.depth)), down = std::exp(-w * (z + s.depth));
  const double below = (1 + std::exp(-2 * w * s.depth)) / 2 + a * (1 - std::exp(-2 * w * s.depth)) / 2;
  const double f = grow * ((up + down) / 2 + a * (up - down) / 2) / below;
  const double fz = grow * mu2 / w * (up - down) / 2 / below;
  return {k, f, fz, mu2 * f - s.decay * fz};  // F'' + A F' - mu^2 F = 0
}

// Terms whose F has fallen below this at a height add nothing there.
constexpr double kJiangNegligible = 1e-18;

JiangSums jiangSums(const JiangSection& s, double x, double z) {
  JiangSums out;
  for (size_t i = 0; i < s.c.size(); ++i) {
    const JiangDepth d = jiangDepth(s, static_cast<int>(i + 1), z);
    if (d.f < kJiangNegligible) break;
    const double cs = std::cos(d.k * x), sn = std::sin(d.k * x), c = s.c[i];
    out.across += c * d.k * d.f * sn;
    out.acrossDx += c * d.k * d.k * d.f * cs;
    out.acrossDz += c * d.k * d.fz * sn;
    out.up += c * d.fz * cs;
    out.upDx -= c * d.k * d.fz * sn;
    out.upDz += c * d.fzz * cs;
  }
  return out;
}

// The zeros of both sums strictly inside: a scan for cells over which both change
// sign, each polished by Newton's method on the closed form.
std::vector<analysis::Vector2> jiangStagnationPoints(const JiangSection& s) {
  // Below 0.9 of the depth, where 400 terms have converged (the terms fall as
  // e^(-sqrt(Kx / Kz) k d) at a depth d below the top).
  const int nx = 121, nz = 55;
  std::vector<JiangSums> grid(static_cast<size_t>(nx) * nz);
  const auto xOf = [&](int i) { return s.length * i / (nx - 1); };
  const auto zOf = [&](int j) { return 0.9 * s.depth * j / (nz - 1); };
  // Each column's cosines and sines once, then row by row each term's depth factors.
  std::vector<double> cosines(static_cast<size_t>(nx) * s.c.size()), sines(cosines.size());
  for (int i = 0; i < nx; ++i)
    for (size_t l = 0; l < s.c.size(); ++l) {
      const double angle = static_cast<double>(l + 1) * std::numbers::pi * i / (nx - 1);
      cosines[static_cast<size_t>(i) * s.c.size() + l] = std::cos(angle);
      sines[static_cast<size_t>(i) * s.c.size() + l] = std::sin(angle);
    }
  for (int j = 0; j < nz; ++j) {
    std::vector<JiangDepth> terms;
    for (size_t l = 1; l <= s.c.size(); ++l) {
      terms.push_back(jiangDepth(s, static_cast<int>(l), zOf(j)));
      if (terms.back().f < kJiangNegligible) break;
    }
    for (int i = 0; i < nx; ++i) {
      JiangSums& g = grid[static_cast<size_t>(i) * nz + j];
      const double* cosine = &cosines[static_cast<size_t>(i) * s.c.size()];
      const double* sine = &sines[static_cast<size_t>(i) * s.c.size()];
      for (size_t l = 0; l + 1 < terms.size(); ++l) {
        g.across += s.c[l] * terms[l].k * terms[l].f * sine[l];
        g.up += s.c[l] * terms[l].fz * cosine[l];
      }
    }
  }
  const auto changes = [](double a, double b, double c, double d) {
    const double low = std::min({a, b, c, d}), high = std::max({a, b, c, d});
    return low < 0 && high > 0;
  };
  std::vector<analysis::Vector2> points;
  for (int i = 1; i + 2 < nx; ++i)
    for (int j = 1; j + 2 < nz; ++j) {
      const JiangSums* g[4] = {&grid[static_cast<size_t>(i) * nz + j], &grid[static_cast<size_t>(i + 1) * nz + j],
                               &grid[static_cast<size_t>(i) * nz + j + 1],
                               &grid[static_cast<size_t>(i + 1) * nz + j + 1]};
      if (!changes(g[0]->across, g[1]->across, g[2]->across, g[3]->across) ||
          !changes(g[0]->up, g[1]->up, g[2]->up, g[3]->up))
        continue;
      double x = (xOf(i) + xOf(i + 1)) / 2, z = (zOf(j) + zOf(j + 1)) / 2;
      for (int step = 0; step < 50; ++step) {
        const JiangSums v = jiangSums(s, x, z);
        const double det = v.acrossDx * v.upDz - v.acrossDz * v.upDx;
        const double dx = (v.across * v.upDz - v.up * v.acrossDz) / det;
        const double dz = (v.acrossDx * v.up - v.upDx * v.across) / det;
        x -= dx, z -= dz;
        if (std::hypot(dx, dz) < 1e-12 * s.length) break;
      }
      const bool inside = x > 0 && x < s.length && z > 0 && z < s.depth;
      const bool seen = std::any_of(points.begin(), points.end(), [&](const analysis::Vector2& p) {
        return std::hypot(p.x - x, p.z - z) < 1e-6 * s.length;
      });
      if (inside && !seen) points.push_back({x, z});
    }
  std::sort(points.begin(), points.end(),
            [](const analysis::Vector2& a, const analysis::Vector2& b) { return a.x < b.x; });
  return points;
}

TEST(GeneralStagnation, DecayingConductivitysStagnationPointsAreJiangsAndMoveWithTheDecay) {
  // Toth's basin: a regional slope with local hills, 2000 m long and 300 m deep.
  ProblemDefinition p;
  p.problemType = storedType(ProblemKind::general);
  p.domainLength = 2000.0f;
  p.general.waterTable = WaterTableForm::multiple;
  p.rightHead = 20.0f;
  p.slopeOrAmplitude = 10.0f;
  p.sineWaveCount = 3.0f;
  std::vector<double> heights;  // of the first stagnation point, by decay
  for (const float decay : {0.0f, 0.005f, 0.02f}) {
    p.general.layers = {{300.0f, 5.0f, 1.0f, decay, 0.0f}};
    const ProfileCoefficients c = profileCoefficients(topProfile(p), 400);
    const JiangSection section{2000.0, 300.0, 5.0, 1.0, decay, c.cosine};
    const std::vector<analysis::Vector2> expected = jiangStagnationPoints(section);
    const auto field = analysis::prepareFlowField(p);
    ASSERT_NE(field, nullptr) << decay;
    const std::vector<analysis::Vector2> found = analysis::stagnationPoints(*field);
    ASSERT_FALSE(expected.empty()) << decay;
    ASSERT_EQ(found.size(), expected.size()) << decay;
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_NEAR(found[k].x, expected[k].x, 1e-3) << decay << ", point " << k;
      EXPECT_NEAR(found[k].z, expected[k].z, 1e-3) << decay << ", point " << k;
    }
    heights.push_back(expected.front().z);
  }
  // The one under the middle hill sinks as the decay grows (182 m above the base
  // without it, 129 m with A = 0.02 1/m).
  for (size_t k = 1; k < heights.size(); ++k) EXPECT_LT(heights[k], heights[k - 1] - 5.0) << k;
}

}  // namespace
}  // namespace quorlan
