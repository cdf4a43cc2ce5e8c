// The early stops of the series against the same series summed to convergence,
// written independently in plain double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include "solver_test_support.h"
#include "support/list_columns.h"

namespace quorlan {
namespace {

using std::numbers::pi;

struct Field {
  std::vector<double> head;
  std::vector<double> psi;
};

double rangeOf(const std::vector<double>& v) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *hi - *lo;
}

// Largest difference between the calculated grid and the reference, as a fraction
// of the reference field's range.
double worstRelativeError(const std::vector<float>& grid, const std::vector<double>& reference) {
  double worst = 0.0;
  for (size_t n = 0; n < reference.size(); ++n) worst = std::max(worst, std::fabs(grid[n] - reference[n]));
  return worst / rangeOf(reference);
}

// cosh(u) / cosh(v) and sinh(u) / cosh(v) for 0 <= u <= v without overflow.
double coshRatio(double u, double v) {
  return std::exp(u - v) * (1 + std::exp(-2 * u)) / (1 + std::exp(-2 * v));
}
double sinhRatio(double u, double v) {
  return std::exp(u - v) * (1 - std::exp(-2 * u)) / (1 + std::exp(-2 * v));
}

// Multiple flow systems, all of its 99 terms.
Field multipleFlowReference(const ProblemState& s) {
  const double amplitude = s.problem.slopeOrAmplitude, rise = s.problem.rightHead,
               waves = s.problem.sineWaveCount;
  const double length = s.problem.domainLength, depth = s.problem.domainDepth;
  const double s1 = rise / length;
  const double b = 2 * pi * waves / length;
  const double h0 = depth + s1 * length / 2 + amplitude * (1 - std::cos(b * length)) / (b * length);
  Field f{std::vector<double>(s.result.headGrid.size(), h0),
          std::vector<double>(s.result.psiGrid.size(), 0.0)};
  for (int k = 1; k <= 99; ++k) {
    const double sign = k % 2 == 0 ? 1.0 : -1.0;
    const double denominator = b * b * length - k * k * pi * pi / length;
    // At k = 2n the relief has no cosine component (0 / 0 in the closed form).
    const double relief = std::fabs(denominator) < 1e-9 * b * b * length
                              ? 0.0
                              : amplitude * b * (1 - sign * std::cos(b * length)) / denominator;
    const double ck = 2 * (relief + (sign - 1) * s1 * length / (k * k * pi * pi));
    const double kappa = k * pi / length;
    for (int i = 0; i < s.result.resultNx; ++i) {
      const double c = std::cos(kappa * s.result.xCoords[i]), sn = std::sin(kappa * s.result.xCoords[i]);
      for (int j = 0; j < s.result.resultNz; ++j) {
        const size_t n = j + static_cast<size_t>(i) * s.result.resultNz;
        f.head[n] += ck * coshRatio(kappa * s.result.zCoords[j], kappa * depth) * c;
        f.psi[n] -= ck * sinhRatio(kappa * s.result.zCoords[j], kappa * depth) * sn;
      }
    }
  }
  return f;
}

// Three layers, all of its 999 terms, with each layer's depth function written
// as e^(kz) (A + C e^(-2k(z - base))), so that nothing overflows or cancels.
Field layeredReference(const ProblemState& s) {
  const double length = s.problem.domainLength;
  const double t1 = s.problem.layerThickness[0], t2 = s.problem.layerThickness[1],
               t3 = s.problem.layerThickness[2];
  const double k1 = s.problem.layerConductivity[0], k2 = s.problem.layerConductivity[1],
               k3 = s.problem.layerConductivity[2];
  const double zb = t3, zm = t3 + t2, top = t3 + t2 + t1;
  const int segments = s.problem.slopeCount();
  const std::vector<float> x = segmentEnds(s);
  const std::vector<float> slope = segmentSlopes(s);
  double mean = slope[segments - 1] * length / 2;
  for (int i = 0; i + 1 < segments; ++i)
    mean += (x[i] * x[i] / (2 * length) - x[i]) * (slope[i + 1] - slope[i]);
  Field f{std::vector<double>(s.result.headGrid.size(), top + mean),
          std::vector<double>(s.result.psiGrid.size(), 0.0)};

  for (int l = 1; l <= 999; ++l) {
    const double a = l * pi;
    double c = std::cos(a) * slope[segments - 1] - slope[0];
    for (int i = 0; i + 1 < segments; ++i) c += std::cos(x[i] * a / length) * (slope[i] - slope[i + 1]);
    const double coefficient = 2 * length * c / (a * a);
    const double k = a / length;
    // Layer 3 from the base: cosh(kz) = e^(kz) (1/2 + 1/2 e^(-2kz)).
    const double a3 = 0.5, c3 = 0.5;
    auto next = [k](double a, double c, double thickness, double ratio, double& aUp, double& cUp) {
      const double e = std::exp(-2 * k * thickness);
      const double value = a + c * e, slopeValue = a - c * e;
      aUp = 0.5 * (value + ratio * slopeValue);
      cUp = 0.5 * (value - ratio * slopeValue);
    };
    double a2, c2, a1, c1;
    next(a3, c3, zb, k3 / k2, a2, c2);
    next(a2, c2, zm - zb, k2 / k1, a1, c1);
    const double topValue = a1 + c1 * std::exp(-2 * k * (top - zm));
    for (int j = 0; j < s.result.resultNz; ++j) {
      const double z = s.result.zCoords[j];
      double layerA = a1, layerC = c1, base = zm;
      if (z <= zb) {
        layerA = a3, layerC = c3, base = 0.0;
      } else if (z <= zm) {
        layerA = a2, layerC = c2, base = zb;
      }
      const double scale = std::exp(k * (z - top)) / topValue;
      const double e = std::exp(-2 * k * (z - base));
      const double headFactor = scale * (layerA + layerC * e);
      const double psiFactor = scale * (layerA - layerC * e);
      for (int i = 0; i < s.result.resultNx; ++i) {
        const size_t n = j + static_cast<size_t>(i) * s.result.resultNz;
        f.head[n] += coefficient * headFactor * std::cos(k * s.result.xCoords[i]);
        f.psi[n] -= coefficient * psiFactor * std::sin(k * s.result.xCoords[i]);
      }
    }
  }
  return f;
}

struct ConvergenceCase {
  const char* name;
  int problemType;
  std::function<void(ProblemState&)> edit;
  double tolerance;  // fraction of each field's range
};

void PrintTo(const ConvergenceCase& c, std::ostream* os) {
  *os << c.name;
}

class SeriesStop : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(SeriesStop, StaysCloseToTheConvergedSeriesAtEveryNode) {
  const ConvergenceCase& c = GetParam();
  const ProblemState s = testing::calculated(c.problemType, c.edit);
  const Field reference = c.problemType == 1 ? multipleFlowReference(s) : layeredReference(s);
  EXPECT_LT(worstRelativeError(s.result.headGrid, reference.head), c.tolerance);
  EXPECT_LT(worstRelativeError(s.result.psiGrid, reference.psi), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, SeriesStop,
    ::testing::Values(ConvergenceCase{"MultipleStart", 1, {}, 0.005},
                      ConvergenceCase{"MultiplePureRelief", 1,
                                      [](ProblemState& s) {
                                        s.problem.rightHead = 0.0f;
                                        s.problem.slopeOrAmplitude = 5.0f;
                                      },
                                      0.005},
                      ConvergenceCase{"MultipleFractionalWaves", 1,
                                      [](ProblemState& s) {
                                        s.problem.sineWaveCount = 2.7f;
                                        s.problem.slopeOrAmplitude = 3.0f;
                                      },
                                      0.005},
                      ConvergenceCase{"LayeredStart", 2, {}, 0.015},
                      ConvergenceCase{"LayeredThickLayers", 2,
                                      [](ProblemState& s) {
                                        s.problem.layerThickness = {30.0f, 30.0f, 30.0f};
                                      },
                                      0.015},
                      ConvergenceCase{"LayeredFallingTable", 2,
                                      [](ProblemState& s) {
                                        testing::setSegments(s, {{{200.0f, -0.3f}}});
                                      },
                                      0.015},
                      ConvergenceCase{
                          "LayeredSeveralSegments", 2,
                          [](ProblemState& s) {
                            testing::setSegments(s, {{{50.0f, 0.4f}}, {{120.0f, -0.2f}}, {{200.0f, 0.1f}}});
                            s.problem.layerConductivity = {2.0f, 8.0f, 0.5f};
                          },
                          // The stop at a thousandth of the head (about 50 here) leaves a
                          // tail of about 0.7 near the top against a range of only 20.
                          0.04}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan
