// The flux at any point from the analytic solutions: consistent with the grid the
// calculation evaluates, with the head it is the gradient of, with the boundary
// conditions of each section and across the layers' interfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/section_field.h"
#include "analysis/wells_field.h"
#include "analysis_test_support.h"
#include "kinds/general/solvers/general_terms.h"
#include "solvers/calculate.h"
#include "solvers/hyperbolic.h"
#include "support/registered_kinds.h"

namespace quorlan::analysis {
namespace {

using testing::largestFlux;
using testing::startProblem;

class EachKind : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(StartProblems, EachKind,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()));

// Head and stream function of the analysis at a point.
std::pair<double, double> headAndStream(const FlowField& field, double x, double z) {
  if (const auto* s = dynamic_cast<const SectionField*>(&field)) {
    const SeriesPoint p = s->seriesAt(x, z);
    return {p.head, p.stream};
  }
  const auto& w = dynamic_cast<const WellsField&>(field);
  return {w.potential(x, z), w.streamFunction(x, z)};
}

TEST_P(EachKind, MatchesTheCalculatedGridAtItsNodes) {
  // The grid sums each node's series until its own stop rule is met, the analysis
  // the converged series (the layered one its 999 terms); they agree to the grid's
  // truncation, which is largest at the corners of the top (there the multiple
  // flow systems' rest, 4 H / (pi^2 198), is 2.1e-3 of the start problem's head
  // range, and its stream function's next to a corner 3e-3 of its range). The
  // wells problem has no series: there they agree to 1e-6 of each field's range,
  // except within sqrt(0.001) of a well, where the grid holds the logarithm.
  // The general section's stop leaves at most 0.2 % of the head's range and 0.5 %
  // of psi's.
  const double tolerance[5] = {2e-3, 5e-3, 2e-3, 1e-6, 5e-3};
  ProblemState s;
  s.problem.problemType = GetParam();
  ASSERT_FALSE(calculate(s));
  const std::unique_ptr<FlowField> field = prepareFlowField(s.problem);
  ASSERT_TRUE(field);
  const FlowResult& r = s.result;
  const double headRange = r.headMax - r.headMin, psiRange = r.psiMax - r.psiMin;
  for (int i = 0; i < r.resultNx; ++i) {
    for (int j = 0; j < r.resultNz; ++j) {
      const double x = r.xCoords[i], z = r.zCoords[j];
      bool nearWell = false;
      for (const Well& w : s.problem.wells)
        nearWell = nearWell || std::hypot(x - w.x, z - w.y) < std::sqrt(0.001);
      if (GetParam() == 3 && nearWell) continue;
      const auto [head, psi] = headAndStream(*field, x, z);
      ASSERT_NEAR(head, r.head(i, j), tolerance[GetParam()] * headRange) << "node " << i << ", " << j;
      ASSERT_NEAR(psi, r.psi(i, j), tolerance[GetParam()] * psiRange) << "node " << i << ", " << j;
    }
  }
}

TEST_P(EachKind, FluxIsMinusConductivityTimesTheCentralDifferencesOfTheHead) {
  const ProblemDefinition p = startProblem(GetParam());
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  const Domain& d = field->domain();
  const double step = 1e-3 * d.scale();
  const double largest = largestFlux(*field);
  const auto* section = dynamic_cast<const SectionField*>(field.get());
  const auto head = [&](double x, double z) { return headAndStream(*field, x, z).first; };
  for (int i = 1; i < 40; ++i) {
    for (int j = 1; j < 20; ++j) {
      const double x = d.xMin + d.width() * i / 40, z = d.zMin + d.height() * j / 20;
      // Near a well the difference itself errs by (step / r)^2 of the flux there.
      bool nearWell = false;
      for (const Well& w : p.wells) nearWell = nearWell || std::hypot(x - w.x, z - w.y) < 50 * step;
      if (field->plan() && nearWell) continue;
      double k = 1.0, kz = 1.0;
      if (p.problemType == 4) {
        // The general section: each layer's Kx and Kz, away from its interfaces.
        const GeneralGeometry g = generalGeometry(p);
        bool nearInterface = false;
        for (const GeneralLayerShape& layer : g.layers)
          nearInterface = nearInterface || std::fabs(z - layer.base) <= step;
        if (nearInterface) continue;
        k = generalConductivity(g, z).kx;
        kz = generalConductivity(g, z).kz;
      } else if (section != nullptr) {
        // A difference across an interface would mix two layers' heads.
        const LayeredGeometry g = layeredGeometry(p);
        if (p.problemType == 2 &&
            (std::fabs(z - g.lowerInterface) <= step || std::fabs(z - g.upperInterface) <= step))
          continue;
        k = kz = section->conductivity(z);
      }
      const Vector2 q = field->flux(x, z);
      const double qx = -k * (head(x + step, z) - head(x - step, z)) / (2 * step);
      const double qz = -kz * (head(x, z + step) - head(x, z - step)) / (2 * step);
      ASSERT_NEAR(q.x, qx, 1e-4 * largest) << x << ", " << z;
      ASSERT_NEAR(q.z, qz, 1e-4 * largest) << x << ", " << z;
    }
  }
}

class EachSection : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(StartProblems, EachSection,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes(false)));

TEST_P(EachSection, NoWaterCrossesTheBaseOrTheSides) {
  const ProblemDefinition p = startProblem(GetParam());
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  const Domain& d = field->domain();
  const double largest = largestFlux(*field);
  // The layered series runs with its solution's own pi, which puts the mirror line
  // of its cosines a hair beyond x = L, at L pi / pi_layered, so at x = L itself
  // the flux is the first-order step to it; the converged series of the single and
  // multiple flow systems have theirs at x = L.
  const double pi = GetParam() == 2 ? kLayeredPi : 3.14159265358979323846;
  const double mirror = d.xMax * (3.14159265358979323846 / pi);
  for (int i = 0; i <= 200; ++i) {
    const double x = d.xMin + d.width() * i / 200, z = d.zMin + d.height() * i / 200;
    EXPECT_LE(std::fabs(field->flux(x, d.zMin).z), 1e-6 * largest) << "base at " << x;
    EXPECT_LE(std::fabs(field->flux(d.xMin, z).x), 1e-6 * largest) << "left side at " << z;
    const FluxJacobian jacobian = field->fluxJacobian(d.xMax, z);
    const double offset = field->flux(d.xMax, z).x - (d.xMax - mirror) * jacobian.dqxdx;
    EXPECT_LE(std::fabs(offset), 1e-6 * largest) << "right side at " << z;
  }
}

TEST_P(EachSection, HeadAlongTheTopIsTheWaterTable) {
  const ProblemDefinition p = startProblem(GetParam());
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  const auto& section = dynamic_cast<const SectionField&>(*field);
  const Domain& d = field->domain();
  const double length = p.domainLength;
  const auto waterTable = [&](double x) {
    switch (GetParam()) {
      case 0:  // falls from D + s L at the left end to D
        return p.domainDepth + p.slopeOrAmplitude * (length - x);
      case 1: {  // rises by H with a relief of n waves
        const double b = 2 * testing::kPi * p.sineWaveCount / length;
        return p.domainDepth + p.rightHead / length * x + p.slopeOrAmplitude * std::sin(b * x);
      }
      case 4: {  // the general section's start: the top, its slope and one sine
        const SineTerm& sine = p.general.sines[0];
        return d.zMax + p.general.slope * x + sine.amplitude * std::sin(2 * testing::kPi * sine.waves * x / length);
      }
      default:  // the top plus the rise of the one segment
        return d.zMax + p.segments[0].slope * x;
    }
  };
  const double rise = std::fabs(waterTable(d.xMax) - waterTable(d.xMin));
  // The series' water table converges like its coefficients, 1/k^2; its error is
  // largest at the ends, where the even extension has kinks.
  for (int i = 1; i < 100; ++i) {
    const double x = d.xMin + d.width() * i / 100;
    EXPECT_NEAR(section.seriesAt(x, d.zMax).head, waterTable(x), 2e-3 * rise) << x;
  }
}

TEST(LayeredFlux, NormalFluxAndHeadAreContinuousAcrossTheInterfaces) {
  for (const std::array<float, 3> conductivity :
       {std::array{1.0f, 10.0f, 1.0f}, std::array{5.0f, 0.2f, 50.0f}}) {
    ProblemDefinition p = startProblem(2);
    p.layerConductivity = conductivity;
    p.segments = {{80.0f, 0.3f}, {200.0f, -0.1f}};
    const std::unique_ptr<FlowField> field = prepareFlowField(p);
    const auto& section = dynamic_cast<const SectionField&>(*field);
    const LayeredGeometry g = layeredGeometry(p);
    const double largest = largestFlux(*field);
    for (double interface : {g.lowerInterface, g.upperInterface}) {
      const double above = std::nextafter(interface, INFINITY);
      for (int i = 1; i < 50; ++i) {
        const double x = p.domainLength * i / 50;
        // The interface itself belongs to the layer below.
        EXPECT_NEAR(field->flux(x, interface).z, field->flux(x, above).z, 1e-6 * largest)
            << x << ", " << interface;
        EXPECT_NEAR(section.seriesAt(x, interface).head, section.seriesAt(x, above).head, 1e-9 * g.h0);
      }
    }
  }
}

TEST(WellsFlux, IsTheUniformFlowAndEachWellsRadialFlow) {
  // One well alone: q - U e_a points from the well, of size Q / (2 pi b r).
  const ProblemDefinition p = testing::oneWell(100.0f, 30.0f);
  const WellsField field(p);
  const Vector2 u = field.uniformFlux();
  EXPECT_NEAR(u.x, 0.02 * std::cos(testing::kPi / 6), 1e-8);
  EXPECT_NEAR(u.z, 0.02 * std::sin(testing::kPi / 6), 1e-8);
  for (double angle : {0.0, 1.0, 2.5, 4.0}) {
    const double r = 37.0;
    const Vector2 q = field.flux(500 + r * std::cos(angle), 500 + r * std::sin(angle));
    const double radial = (q.x - u.x) * std::cos(angle) + (q.z - u.z) * std::sin(angle);
    const double across = -(q.x - u.x) * std::sin(angle) + (q.z - u.z) * std::cos(angle);
    EXPECT_NEAR(radial, -100.0 / (2 * testing::kPi * 10 * r), 1e-7);
    EXPECT_NEAR(across, 0.0, 1e-12);
  }
  // At the centre the well's own term is left out.
  EXPECT_EQ(field.flux(500, 500), u);
}

TEST(FlowFieldRefusal, NamesTheParameter) {
  struct Case {
    int type;
    void (*change)(ProblemDefinition&);
    const char* field;
  };
  const Case cases[] = {
      {3, [](ProblemDefinition& p) { p.porosity = 0.0f; }, "porosity"},
      {0, [](ProblemDefinition& p) { p.porosity = 1.5f; }, "porosity"},
      {1, [](ProblemDefinition& p) { p.hydraulicConductivity = -1.0f; }, "hydraulicConductivity"},
      {2, [](ProblemDefinition& p) { p.layerConductivity[1] = 0.0f; }, "layerConductivity[1]"},
      {0, [](ProblemDefinition& p) { p.domainLength = -200.0f; }, "domainLength"},
      {3, [](ProblemDefinition& p) { p.aquiferThickness = 0.0f; }, "aquiferThickness"},
      {3, [](ProblemDefinition& p) { p.wellDomainXMax = -5.0f; }, "wellDomainXMax"},
      {7, [](ProblemDefinition&) {}, "Problem type 7"},
  };
  for (const Case& c : cases) {
    ProblemDefinition p = startProblem(c.type);
    c.change(p);
    const std::optional<std::string> refusal = analysisRefusal(p);
    ASSERT_TRUE(refusal) << c.field;
    EXPECT_NE(refusal->find(c.field), std::string::npos) << *refusal;
    EXPECT_FALSE(prepareFlowField(p));
  }
  // The layered section needs no hydraulicConductivity, the plan none at all.
  ProblemDefinition layered = startProblem(2);
  layered.hydraulicConductivity = 0.0f;
  EXPECT_FALSE(analysisRefusal(layered));
}

}  // namespace
}  // namespace quorlan::analysis
