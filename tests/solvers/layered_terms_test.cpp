// The scaled depth functions of the layered series against closed forms and the
// conditions that define them, for depths and contrasts far beyond the start values.
#include "kinds/layered/solvers/layered_terms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

#include "model/problem_definition.h"

namespace quorlan {
namespace {

struct Section {
  const char* name;
  float length;
  std::array<float, 3> thickness;     // top layer first
  std::array<float, 3> conductivity;  // top layer first
};

void PrintTo(const Section& c, std::ostream* os) {
  *os << c.name;
}

ProblemDefinition problemOf(const Section& c) {
  ProblemDefinition p;
  p.problemType = 2;
  p.domainLength = c.length;
  p.layerThickness = c.thickness;
  p.layerConductivity = c.conductivity;
  p.segments = {Segment{c.length, 0.5f}};
  return p;
}

// a and b equal to a few units in the last place, or both far below the smallest
// value a picture could show.
void expectClose(double a, double b, const char* what, int l) {
  EXPECT_LE(std::fabs(a - b), 1e-12 * std::max(std::fabs(a), std::fabs(b)) + 1e-300)
      << what << " at l = " << l << ": " << a << " against " << b;
}

constexpr int kTermsChecked[] = {1, 2, 7, 40, 300, 999};

class LayeredDepthFunctions : public ::testing::TestWithParam<Section> {};

TEST_P(LayeredDepthFunctions, MeetTheBaseTheInterfacesAndTheTopAsTheSeriesRequires) {
  const Section& c = GetParam();
  const ProblemDefinition p = problemOf(c);
  const LayeredGeometry g = layeredGeometry(p);
  const double k1 = c.conductivity[0], k2 = c.conductivity[1], k3 = c.conductivity[2];
  for (int l : kTermsChecked) {
    const LayeredTerm t = layeredTerm(p, g, l);
    auto at = [&](double z, int layer) { return layeredDepthFactors(t, g, z, layer); };
    // No flow through the base, 1 at the top.
    EXPECT_EQ(at(0.0, 3).psi, 0.0) << l;
    expectClose(at(g.top, 1).head, 1.0, "top", l);
    // Head and K times the vertical gradient continuous across both interfaces.
    expectClose(at(g.lowerInterface, 3).head, at(g.lowerInterface, 2).head, "head at z_b", l);
    expectClose(k3 * at(g.lowerInterface, 3).psi, k2 * at(g.lowerInterface, 2).psi, "flux at z_b", l);
    expectClose(at(g.upperInterface, 2).head, at(g.upperInterface, 1).head, "head at z_m", l);
    expectClose(k2 * at(g.upperInterface, 2).psi, k1 * at(g.upperInterface, 1).psi, "flux at z_m", l);
    // Finite, and no larger than at the top, at every height of every layer.
    const double bases[3] = {g.upperInterface, g.lowerInterface, 0.0};
    const double tops[3] = {g.top, g.upperInterface, g.lowerInterface};
    for (int layer = 1; layer <= 3; ++layer)
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const LayeredDepthFactors d = at(bases[layer - 1] + f * (tops[layer - 1] - bases[layer - 1]), layer);
        EXPECT_TRUE(std::isfinite(d.psi)) << "layer " << layer << " l = " << l;
        EXPECT_GE(d.head, 0.0) << "layer " << layer << " l = " << l;
        EXPECT_LE(d.head, 1.0 + 1e-15) << "layer " << layer << " l = " << l;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, LayeredDepthFunctions,
    ::testing::Values(Section{"Start", 200.0f, {10.0f, 10.0f, 10.0f}, {1.0f, 10.0f, 1.0f}},
                      // k D' reaches 1.5e6: every cosh of the old form overflowed.
                      Section{"Deep", 20.0f, {1e4f, 1e4f, 1e4f}, {1.0f, 10.0f, 1.0f}},
                      Section{"ThinBesideTheLength", 1e15f, {1.0f, 2.0f, 3.0f}, {3.0f, 1.0f, 2.0f}},
                      Section{"ConductiveTop", 200.0f, {10.0f, 10.0f, 10.0f}, {1e6f, 1.0f, 1.0f}},
                      Section{"ConductiveBase", 200.0f, {10.0f, 10.0f, 10.0f}, {1e-6f, 1.0f, 1e6f}},
                      Section{"ExtremeContrasts", 50.0f, {0.5f, 300.0f, 2.0f}, {1e30f, 1e-30f, 1e30f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayeredDepthFunctions, OfEqualConductivitiesAreTheHomogeneousSections) {
  // cosh(kz) / cosh(kD') and sinh(kz) / cosh(kD'), written without overflow.
  for (float length : {200.0f, 0.5f}) {
    const ProblemDefinition p =
        problemOf(Section{"Homogeneous", length, {10.0f, 5.0f, 15.0f}, {2.5f, 2.5f, 2.5f}});
    const LayeredGeometry g = layeredGeometry(p);
    for (int l : kTermsChecked) {
      const LayeredTerm t = layeredTerm(p, g, l);
      const double k = l * kLayeredPi / length;
      for (double z : {0.0, 3.0, 15.0, 17.5, 20.0, 26.0, 30.0}) {
        const int layer = z <= g.lowerInterface ? 3 : z <= g.upperInterface ? 2 : 1;
        const LayeredDepthFactors d = layeredDepthFactors(t, g, z, layer);
        const double scale = std::exp(k * (z - g.top)) / (1 + std::exp(-2 * k * g.top));
        expectClose(d.head, scale * (1 + std::exp(-2 * k * z)), "cosh", l);
        expectClose(d.psi, scale * -std::expm1(-2 * k * z), "sinh", l);
      }
    }
  }
}

}  // namespace
}  // namespace quorlan
