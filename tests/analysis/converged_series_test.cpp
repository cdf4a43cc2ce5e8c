// The converged series of the homogeneous sections: its closed forms against
// their power series, and the analysis built on it (hinges, recharge, flow
// systems, water-table pathlines) against an independent converged reference,
// over shallow and deep sections.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "analysis/analysis_run.h"
#include "analysis/section_budget.h"
#include "analysis/series_closed_forms.h"
#include "analysis_test_support.h"
#include "section_reference.h"

namespace quorlan::analysis {
namespace {

using testing::kPi;
using testing::SectionReference;

// sum c_k w^k, k c_k w^k and k^2 c_k w^k over k = 1 .. 4000 of the family.
PowerSums directSums(Complex w, double (*coefficient)(int, int), int m) {
  PowerSums sums;
  Complex power = 1.0;
  for (int k = 1; k <= 4000; ++k) {
    power *= w;
    const double c = coefficient(k, m);
    sums.value += c * power;
    sums.first += c * static_cast<double>(k) * power;
    sums.second += c * static_cast<double>(k) * k * power;
  }
  return sums;
}

double oddSquares(int k, int) { return k % 2 == 1 ? 1.0 / (static_cast<double>(k) * k) : 0.0; }
double evenSquares(int k, int) { return k % 2 == 0 ? 1.0 / (static_cast<double>(k) * k) : 0.0; }
double shifted(int k, int m) { return (k + m) % 2 == 1 ? 1.0 / (static_cast<double>(m) * m - static_cast<double>(k) * k) : 0.0; }

TEST(ClosedForms, AgreeWithTheirPowerSeriesInsideTheUnitDisc) {
  // |w| up to 0.98, where 4000 terms leave 1e-35; arguments round the disc,
  // near 1 and -1 (the corners of the top) and in between.
  const Complex points[] = {{-0.5, 0.3}, {-0.1, 2.9}, {-0.02, 0.05}, {-0.02, 3.1}, {-0.2, 1.5}, {-1.5, 0.7}, {-3.0, 2.0}};
  for (const Complex s : points) {
    const UnitDiscPoint p = unitDiscPoint(s);
    const Complex w = std::exp(s);
    ASSERT_LT(std::abs(p.w - w), 1e-15);
    EXPECT_LT(std::abs(p.oneMinusW - (1.0 - w)), 1e-15);
    EXPECT_LT(std::abs(p.onePlusW - (1.0 + w)), 1e-15);
    struct Family {
      PowerSums closed;
      PowerSums direct;
    };
    std::vector<Family> families = {{oddInverseSquares(p, true), directSums(w, oddSquares, 0)},
                                    {evenInverseSquares(p, true), directSums(w, evenSquares, 0)}};
    for (int m : {1, 2, 5, 8, 10, 13})
      families.push_back({shiftedInverseSquares(p, m, true), directSums(w, shifted, m)});
    for (size_t f = 0; f < families.size(); ++f) {
      const PowerSums& c = families[f].closed;
      const PowerSums& d = families[f].direct;
      EXPECT_LT(std::abs(c.value - d.value), 1e-12 * (1 + std::abs(d.value))) << "family " << f << " at " << s;
      EXPECT_LT(std::abs(c.first - d.first), 1e-11 * (1 + std::abs(d.first))) << "family " << f << " at " << s;
      EXPECT_LT(std::abs(c.second - d.second), 1e-10 * (1 + std::abs(d.second))) << "family " << f << " at " << s;
      // The flux asks for the first sums alone; they must be the same.
      const PowerSums firstOnly = f == 0   ? oddInverseSquares(p, false)
                                  : f == 1 ? evenInverseSquares(p, false)
                                           : shiftedInverseSquares(p, std::vector<int>{1, 2, 5, 8, 10, 13}[f - 2], false);
      EXPECT_EQ(firstOnly.first, c.first);
    }
  }
}

TEST(ClosedForms, DilogarithmOnTheUnitCircleHasItsKnownValues) {
  // Li2(-1) = -pi^2/12, Li2(1/2) = pi^2/12 - ln^2(2)/2, Li2(i) = -pi^2/48 + i G
  // (Catalan's constant), Li2(e^(i pi/3)) = pi^2/36 + i Cl2(pi/3).
  const double catalan = 0.915965594177219015, clausen = 1.014941606409653625;
  const struct {
    Complex w;
    Complex expected;
  } cases[] = {{-1.0, -kPi * kPi / 12},
               {0.5, kPi * kPi / 12 - 0.5 * std::log(2.0) * std::log(2.0)},
               {Complex(0.0, 1.0), Complex(-kPi * kPi / 48, catalan)},
               {std::polar(1.0, kPi / 3), Complex(kPi * kPi / 36, clausen)},
               {1.0, kPi * kPi / 6}};
  for (const auto& c : cases) {
    const Complex li2 = dilogarithm(c.w, 1.0 - c.w, std::log(c.w));
    EXPECT_LT(std::abs(li2 - c.expected), 1e-14) << c.w;
  }
}

// Sections of depth to length 0.01 to 0.3: the single flow system and Toth's
// water table (a rise of 20 m over 2000 m with four hills of 5 m, or a part of a
// hill more, whose relief has no closed form and leaves a bounded rest).
struct SectionCase {
  const char* name;
  int type;
  float length, depth;
  float waves = 4.0f;
};

ProblemDefinition problemOf(const SectionCase& c) {
  ProblemDefinition p;
  p.problemType = c.type;
  p.domainLength = c.length;
  p.domainDepth = c.depth;
  p.hydraulicConductivity = 10.0f;
  p.porosity = 0.2f;
  if (c.type == 0) {
    p.slopeOrAmplitude = 0.005f;
  } else {
    p.rightHead = 20.0f;
    p.slopeOrAmplitude = 5.0f;
    p.sineWaveCount = c.waves;
  }
  return p;
}

const SectionCase kSections[] = {
    {"SingleShallow", 0, 2000.0f, 20.0f},  {"SingleIssue", 0, 2000.0f, 50.0f},
    {"SingleShort", 0, 1000.0f, 30.0f},    {"SingleDeep", 0, 1000.0f, 300.0f},
    {"TothShallow", 1, 2000.0f, 20.0f},    {"TothLocal", 1, 2000.0f, 150.0f},
    {"TothDeep", 1, 2000.0f, 600.0f},      {"TothPartWave", 1, 2000.0f, 150.0f, 4.3f},
};

class ConvergedSection : public ::testing::TestWithParam<SectionCase> {};
INSTANTIATE_TEST_SUITE_P(DepthToLength, ConvergedSection, ::testing::ValuesIn(kSections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConvergedSection, HingesAndRechargeAreTheReferences) {
  const ProblemDefinition p = problemOf(GetParam());
  const SectionReference reference(p);
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  const SectionBudget budget = waterTableBudget(dynamic_cast<const SectionField&>(*field));
  std::vector<double> hinges = reference.hinges();
  // The single flow system is antisymmetric about the middle: one hinge there.
  if (p.problemType == 0) {
    ASSERT_EQ(hinges.size(), 1u);
    EXPECT_NEAR(hinges[0], 0.5 * p.domainLength, 1e-9 * p.domainLength);
  }
  ASSERT_EQ(budget.hingePoints.size(), hinges.size());
  for (size_t i = 0; i < hinges.size(); ++i) EXPECT_NEAR(budget.hingePoints[i], hinges[i], 1e-4 * p.domainLength);

  // The recharge: K psi's fall over the areas between the reference hinges.
  std::vector<double> ends{0.0};
  ends.insert(ends.end(), hinges.begin(), hinges.end());
  ends.push_back(p.domainLength);
  double recharge = 0.0;
  for (size_t a = 0; a + 1 < ends.size(); ++a)
    recharge += std::max(0.0, reference.topStream(ends[a]) - reference.topStream(ends[a + 1]));
  EXPECT_NEAR(budget.recharge, recharge, 1e-3 * recharge);
  EXPECT_NEAR(budget.discharge, recharge, 1e-3 * recharge);
}

TEST_P(ConvergedSection, WaterTablePathlinesTakeTheReferenceTimes) {
  const ProblemDefinition p = problemOf(GetParam());
  const SectionReference reference(p);
  AnalysisRequest request;
  request.waterTablePathlines = 3;
  const AnalysisResult result = runAnalysis(p, request);
  ASSERT_EQ(result.pathlines.size(), 3u);
  for (const Pathline& line : result.pathlines) {
    ASSERT_EQ(line.endReason, EndReason::waterTable);
    const SectionReference::Trace expected =
        reference.trace(line.start.x, line.start.z, 10 * line.travelTime());
    ASSERT_TRUE(expected.surfaced) << "from " << line.start.x;
    EXPECT_NEAR(line.travelTime(), expected.time, 5e-3 * expected.time) << "from " << line.start.x;
    EXPECT_NEAR(line.end().x, expected.x, 1e-3 * p.domainLength) << "from " << line.start.x;
  }
}

// The reference lines of the flow systems are the costliest: a shallow, a deep
// and the single flow system's sections suffice.
class ConvergedSystems : public ConvergedSection {};
INSTANTIATE_TEST_SUITE_P(DepthToLength, ConvergedSystems,
                         ::testing::Values(kSections[1], kSections[4], kSections[6], kSections[7]),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ConvergedSystems, SplitWhereTheReferenceLinesPart) {
  // Each system's flux is K psi's fall over its recharge sub-interval. Between two
  // systems of one recharge area the reference lines from just inside each, where
  // psi differs by 0.5 % of the smaller flux, end in the discharge areas of their
  // own systems: so every flux is within 0.5 % of the converged solution's.
  const ProblemDefinition p = problemOf(GetParam());
  const SectionReference reference(p);
  const std::unique_ptr<FlowField> field = prepareFlowField(p);
  const auto& section = dynamic_cast<const SectionField&>(*field);
  const SectionBudget budget = sectionBudget(section, PathlineTracer(*field), 0);
  ASSERT_FALSE(budget.flowSystems.empty());
  double total = 0.0;
  for (const FlowSystem& s : budget.flowSystems) {
    const double flux = std::fabs(reference.topStream(s.recharge.x0) - reference.topStream(s.recharge.x1));
    EXPECT_NEAR(s.flux, flux, 1e-3 * flux);
    total += s.flux;
  }
  EXPECT_NEAR(total, budget.recharge, 1e-3 * budget.recharge);
  const double startZ = section.top() - belowWaterTable(section);
  const auto within = [](const Interval& area, double x) { return x >= area.x0 - 1e-3 && x <= area.x1 + 1e-3; };
  for (size_t i = 0; i + 1 < budget.flowSystems.size(); ++i) {
    const FlowSystem& left = budget.flowSystems[i];
    const FlowSystem& right = budget.flowSystems[i + 1];
    if (left.recharge.x1 != right.recharge.x0) continue;  // different recharge areas
    const double boundary = left.recharge.x1;
    const double shift = 5e-3 * std::min(left.flux, right.flux);
    const double psi = reference.topStream(boundary);
    // psi falls along a recharge area: the points where it is shift higher and lower.
    const auto at = [&](double value, double from, double to) {
      for (int k = 0; k < 60; ++k) {
        const double middle = 0.5 * (from + to);
        (reference.topStream(middle) > value ? from : to) = middle;
      }
      return 0.5 * (from + to);
    };
    const double inLeft = at(psi + shift, left.recharge.x0, boundary);
    const double inRight = at(psi - shift, boundary, right.recharge.x1);
    const SectionReference::Trace a = reference.trace(inLeft, startZ, 1e9, 1e-5);
    const SectionReference::Trace b = reference.trace(inRight, startZ, 1e9, 1e-5);
    ASSERT_TRUE(a.surfaced && b.surfaced) << "at " << boundary;
    EXPECT_TRUE(within(left.discharge, a.x)) << "left of " << boundary << " surfaces at " << a.x;
    EXPECT_TRUE(within(right.discharge, b.x)) << "right of " << boundary << " surfaces at " << b.x;
  }
}

}  // namespace
}  // namespace quorlan::analysis
