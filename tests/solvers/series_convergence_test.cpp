// The early stops of the series against the same series summed to convergence,
// written independently in plain double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include "kinds/layered/solvers/layered_flow.h"
#include "solver_test_support.h"
#include "support/list_columns.h"

namespace quorlan {
namespace {

using std::numbers::pi;

// Sums the cosine series of problem types 1 and 2 in plain double precision and holds the
// calculated grids against the sums. Each test lets testing::calculated edit and solve a problem,
// then hands the finished state to a reference function, which reads the inputs and node
// coordinates back from it. The reference comes back as two vectors indexed like headGrid and
// psiGrid, and the worst difference is judged as a share of the reference's range. Type 1 is
// compared at every node. For type 2 the top row is never summed, so its comparison has to skip
// that row as well.
struct Field {
  std::vector<double> head;
  std::vector<double> psi;
};

// Needs a non-empty vector, because both iterators are dereferenced. A constant field gives 0,
// which cannot serve as the divisor in worstRelativeError.
double rangeOf(const std::vector<double>& v) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  return *hi - *lo;
}

// Largest difference between the calculated grid and the reference, as a fraction
// of the reference field's range.
double worstRelativeError(const std::vector<float>& grid, const std::vector<double>& reference) {
  double worst = 0.0;
  // The reference sets the loop length, so the grid must hold at least as many values in the same
  // node order. The subtraction runs in double, since the float is widened first.
  for (size_t n = 0; n < reference.size(); ++n) worst = std::max(worst, std::fabs(grid[n] - reference[n]));
  return worst / rangeOf(reference);
}

// cosh(u) / cosh(v) and sinh(u) / cosh(v) for 0 <= u <= v without overflow.
double coshRatio(double u, double v) {
  // Takes e^u out of the numerator and e^v out of the denominator; the halves cancel. With u <= v
  // no exponent is positive. At u = v = 800 cosh itself exceeds the double range, while this gives
  // exactly 1.
  return std::exp(u - v) * (1 + std::exp(-2 * u)) / (1 + std::exp(-2 * v));
}
double sinhRatio(double u, double v) {
  // Gives 0 at u = 0, which makes the base of the section a streamline, and tanh(v) at u = v.
  return std::exp(u - v) * (1 - std::exp(-2 * u)) / (1 + std::exp(-2 * v));
}

// Multiple flow systems, all of its 99 terms.
Field multipleFlowReference(const ProblemState& s) {
  const double amplitude = s.problem.slopeOrAmplitude, rise = s.problem.rightHead,
               waves = s.problem.sineWaveCount;
  const double length = s.problem.domainLength, depth = s.problem.domainDepth;
  const double s1 = rise / length;
  const double b = 2 * pi * waves / length;
  // Mean over the length of the water table depth + s1 x + amplitude sin(b x), the constant term
  // of its cosine series. The wave count must not be zero, since b length is a divisor here.
  const double h0 = depth + s1 * length / 2 + amplitude * (1 - std::cos(b * length)) / (b * length);
  Field f{std::vector<double>(s.result.headGrid.size(), h0),
          std::vector<double>(s.result.psiGrid.size(), 0.0)};
  for (int k = 1; k <= 99; ++k) {
    // This is (-1)^k, the value of cos(k pi) at the right edge.
    const double sign = k % 2 == 0 ? 1.0 : -1.0;
    // Vanishes where b length = k pi, that is at k = 2n for n waves. The test below is relative to
    // b^2 length because rounding rarely leaves an exact zero, and a rounding residue divided by
    // another would add a false term. With 2.7 waves 2n is 5.4, so no k meets it.
    const double denominator = b * b * length - k * k * pi * pi / length;
    // At k = 2n the relief has no cosine component (0 / 0 in the closed form).
    const double relief = std::fabs(denominator) < 1e-9 * b * b * length
                              ? 0.0
                              : amplitude * b * (1 - sign * std::cos(b * length)) / denominator;
    // Cosine coefficient of relief plus regional slope. The slope part is 0 for even k and -4 s1
    // length / (k^2 pi^2) for odd k.
    const double ck = 2 * (relief + (sign - 1) * s1 * length / (k * k * pi * pi));
    const double kappa = k * pi / length;
    for (int i = 0; i < s.result.resultNx; ++i) {
      const double c = std::cos(kappa * s.result.xCoords[i]), sn = std::sin(kappa * s.result.xCoords[i]);
      for (int j = 0; j < s.result.resultNz; ++j) {
        // Nodes are stored column by column: the rows j of one x are adjacent, and the next x
        // starts resultNz further on.
        const size_t n = j + static_cast<size_t>(i) * s.result.resultNz;
        f.head[n] += ck * coshRatio(kappa * s.result.zCoords[j], kappa * depth) * c;
        // The minus sign and the swap of cosh for sinh and cos for sin make psi the conjugate of
        // the head: d psi / dz equals d head / dx. The sine keeps psi at 0 on both vertical edges.
        f.psi[n] -= ck * sinhRatio(kappa * s.result.zCoords[j], kappa * depth) * sn;
      }
    }
  }
  return f;
}

// Three layers summed until the terms vanish, with each layer's depth function
// written as e^(kz) (alpha + gamma e^(-2k(z - base))) and divided by its top value
// written the same way, so that nothing overflows however many terms a row needs.
// The top row is left out: there the terms fall only like 1 / l^2.
Field layeredReference(const ProblemState& s) {
  const double length = s.problem.domainLength;
  const double t1 = s.problem.layerThickness[0], t2 = s.problem.layerThickness[1],
               t3 = s.problem.layerThickness[2];
  const double k1 = s.problem.layerConductivity[0], k2 = s.problem.layerConductivity[1],
               k3 = s.problem.layerConductivity[2];
  // Elevations from the base up, while the layers are numbered from the top down: three layers of
  // 100 give zb = 100, zm = 200 and top = 300.
  const double zb = t3, zm = t3 + t2, top = t3 + t2 + t1;
  const int segments = s.problem.slopeCount();
  const std::vector<float> x = segmentEnds(s);
  const std::vector<float> slope = segmentSlopes(s);
  // Mean height of the piecewise linear water table over its left end. One slope m leaves m length
  // / 2, and each kink corrects that by its change of slope. For slopes 0.4 up to x = 50 and -0.2
  // up to 200: -20 + (6.25 - 50) * (-0.6) = 6.25.
  double mean = slope[segments - 1] * length / 2;
  for (int i = 0; i + 1 < segments; ++i)
    mean += (x[i] * x[i] / (2 * length) - x[i]) * (slope[i + 1] - slope[i]);
  const int nx = s.result.resultNx, nz = s.result.resultNz;
  Field f{std::vector<double>(s.result.headGrid.size(), top + mean),
          std::vector<double>(s.result.psiGrid.size(), 0.0)};

  // A layer above an interface takes the value and ratio times the slope of the one below.
  auto next = [](double a, double c, double e, double ratio, double& aUp, double& cUp) {
    // Value and slope of the lower layer at the interface, both without the common factor e^(kz).
    // The ratio of lower to upper conductivity keeps the vertical flux equal on both sides. With
    // ratio 1 this yields aUp = a and cUp = c e, so the interface has no effect.
    const double value = a + c * e, slopeValue = a - c * e;
    aUp = 0.5 * (value + ratio * slopeValue);
    cUp = 0.5 * (value - ratio * slopeValue);
  };
  // The layer of each row is taken from the solver's own assignment. The head factor is continuous
  // across an interface, but the psi factor jumps there by the conductivity ratio, so a row given
  // to the other layer would differ in psi.
  const std::vector<int8_t> layers = layeredRowLayers(nz);
  for (int j = 0; j + 1 < nz; ++j) {
    const double z = s.result.zCoords[j];
    for (int l = 1; l <= 1000000; ++l) {
      const double a = l * pi;
      // Sum of the slope changes weighted by cosines, from integrating the water table by parts. A
      // single slope m gives m (cos(a) - 1): -2m for odd l and 0 for even l.
      double c = std::cos(a) * slope[segments - 1] - slope[0];
      for (int i = 0; i + 1 < segments; ++i) c += std::cos(x[i] * a / length) * (slope[i] - slope[i + 1]);
      const double coefficient = 2 * length * c / (a * a);
      const double k = a / length;
      // Layer 3 from the base: cosh(kz) = e^(kz) (1/2 + 1/2 e^(-2kz)).
      const double a3 = 0.5, c3 = 0.5;
      double a2, c2, a1, c1;
      next(a3, c3, std::exp(-2 * k * zb), k3 / k2, a2, c2);
      next(a2, c2, std::exp(-2 * k * (zm - zb)), k2 / k1, a1, c1);
      // Depth function at the water table without its factor e^(k top). That factor is joined with
      // e^(kz) in scale, where the exponent k (z - top) is never positive below the top.
      const double topValue = a1 + c1 * std::exp(-2 * k * (top - zm));
      double layerA = a1, layerC = c1, base = zm;
      if (layers[j] == 3) {
        layerA = a3, layerC = c3, base = 0.0;
      } else if (layers[j] == 2) {
        layerA = a2, layerC = c2, base = zb;
      }
      const double scale = std::exp(k * (z - top)) / topValue;
      const double e = std::exp(-2 * k * (z - base));
      const double headFactor = scale * (layerA + layerC * e);
      // The derivative turns the sign of the decaying part. At z = 0 in layer 3 this is 1/2 - 1/2
      // = 0, the impervious base.
      const double psiFactor = scale * (layerA - layerC * e);
      for (int i = 0; i < nx; ++i) {
        const size_t n = j + static_cast<size_t>(i) * nz;
        f.head[n] += coefficient * headFactor * std::cos(k * s.result.xCoords[i]);
        f.psi[n] -= coefficient * psiFactor * std::sin(k * s.result.xCoords[i]);
      }
      // The coefficients fall like 1 / l^2 and the depth factors with l, so what is
      // left is below max(F, G) / l of the coefficients' scale.
      if (std::max(std::fabs(headFactor), std::fabs(psiFactor)) < 1e-13 * l) break;
    }
  }
  return f;
}

// Largest difference below the top row as a fraction of the reference's range there.
double worstRelativeErrorBelowTheTop(const std::vector<float>& grid, const std::vector<double>& reference,
                                     int nx, int nz) {
  // The range leaves out the top row too, since the reference holds only its starting constants
  // there. At least two rows are needed for a node to count.
  double low = INFINITY, high = -INFINITY, worst = 0.0;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j + 1 < nz; ++j) {
      const size_t n = j + static_cast<size_t>(i) * nz;
      low = std::min(low, reference[n]);
      high = std::max(high, reference[n]);
      worst = std::max(worst, std::fabs(grid[n] - reference[n]));
    }
  return worst / (high - low);
}

// An empty edit leaves the start problem as it is. The name becomes part of the test name, so it
// must be unique within its suite and free of spaces and punctuation.
struct ConvergenceCase {
  const char* name;
  std::function<void(ProblemState&)> edit;
};

void PrintTo(const ConvergenceCase& c, std::ostream* os) {
  *os << c.name;
}

class MultipleFlowSeriesStop : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(MultipleFlowSeriesStop, StaysWithinHalfAPercentOfTheFullSeriesAtEveryNode) {
  const ProblemState s = testing::calculated(1, GetParam().edit);
  const Field reference = multipleFlowReference(s);
  // The bound is a share of the range: heads spanning 10 may be off by less than 0.05 at the worst
  // node.
  EXPECT_LT(worstRelativeError(s.result.headGrid, reference.head), 0.005);
  EXPECT_LT(worstRelativeError(s.result.psiGrid, reference.psi), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Problems, MultipleFlowSeriesStop,
                         ::testing::Values(ConvergenceCase{"Start", {}},
                                           ConvergenceCase{"PureRelief",
                                                           [](ProblemState& s) {
                                                             // Without a rise s1 is 0, so only the relief part of
                                                             // each coefficient remains.
                                                             s.problem.rightHead = 0.0f;
                                                             s.problem.slopeOrAmplitude = 5.0f;
                                                           }},
                                           ConvergenceCase{"FractionalWaves",
                                                           [](ProblemState& s) {
                                                             s.problem.sineWaveCount = 2.7f;
                                                             s.problem.slopeOrAmplitude = 3.0f;
                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

class LayeredSeriesStop : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(LayeredSeriesStop, KeepsEveryNodeBelowTheTopWithinItsShareOfEachRange) {
  const ProblemState s = testing::calculated(2, GetParam().edit);
  const Field reference = layeredReference(s);
  const int nx = s.result.resultNx, nz = s.result.resultNz;
  EXPECT_LT(worstRelativeErrorBelowTheTop(s.result.headGrid, reference.head, nx, nz), 0.002);
  EXPECT_LT(worstRelativeErrorBelowTheTop(s.result.psiGrid, reference.psi, nx, nz), 0.005);
}

void setConductivities(ProblemState& s, float k1, float k2, float k3) {
  // Order is top, middle, base, as layeredReference reads them.
  s.problem.layerConductivity = {k1, k2, k3};
}

// Thicknesses t, t, t under the start water table stretched over the length.
void setSection(ProblemState& s, float thickness, float length) {
  s.problem.layerThickness = {thickness, thickness, thickness};
  s.problem.domainLength = length;
  // The single segment has to end at the new length, so length and segment are changed together.
  testing::setSegments(s, {{{length, 0.5f}}});
}

// The sections vary how fast the terms die out. DeepAndShort is 300 deep over 20, where k top
// reaches 754 at l = 16 and a plain cosh would overflow; Shallow is 3 deep over 200, so its terms
// fade slowly and the early stop has more left to cut off.
INSTANTIATE_TEST_SUITE_P(
    Sections, LayeredSeriesStop,
    ::testing::Values(
        ConvergenceCase{"Start", {}},
        ConvergenceCase{"ConductiveTop", [](ProblemState& s) { setConductivities(s, 10.0f, 1.0f, 1.0f); }},
        ConvergenceCase{"VeryConductiveTop",
                        [](ProblemState& s) { setConductivities(s, 100.0f, 1.0f, 1.0f); }},
        ConvergenceCase{"VeryConductiveMiddle",
                        [](ProblemState& s) { setConductivities(s, 1.0f, 100.0f, 1.0f); }},
        ConvergenceCase{"ConductiveBase", [](ProblemState& s) { setConductivities(s, 5.0f, 0.5f, 20.0f); }},
        ConvergenceCase{"Homogeneous", [](ProblemState& s) { setConductivities(s, 1.0f, 1.0f, 1.0f); }},
        ConvergenceCase{"Deep", [](ProblemState& s) { setSection(s, 100.0f, 200.0f); }},
        ConvergenceCase{"DeepAndShort", [](ProblemState& s) { setSection(s, 100.0f, 20.0f); }},
        ConvergenceCase{"Shallow", [](ProblemState& s) { setSection(s, 1.0f, 200.0f); }},
        ConvergenceCase{"ShallowAndShort", [](ProblemState& s) { setSection(s, 1.0f, 20.0f); }},
        ConvergenceCase{"ThreeSegments",
                        [](ProblemState& s) {
                          // Segments are given by their end x and not by their width, so the
                          // values ascend up to the right edge. Two kinks bring the inner sums of
                          // layeredReference into play.
                          testing::setSegments(s, {{{50.0f, 0.4f}}, {{120.0f, -0.2f}}, {{200.0f, 0.1f}}});
                        }},
        ConvergenceCase{"ThreeSegmentsAndContrasts",
                        [](ProblemState& s) {
                          testing::setSegments(s, {{{50.0f, 0.4f}}, {{120.0f, -0.2f}}, {{200.0f, 0.1f}}});
                          setConductivities(s, 2.0f, 8.0f, 0.5f);
                        }},
        ConvergenceCase{"ThickLayers", [](ProblemState& s) { setSection(s, 30.0f, 200.0f); }},
        ConvergenceCase{"ThinLayers", [](ProblemState& s) { setSection(s, 3.0f, 200.0f); }},
        ConvergenceCase{"FallingTable",
                        [](ProblemState& s) {
                          testing::setSegments(s, {{{200.0f, -0.3f}}});
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan
