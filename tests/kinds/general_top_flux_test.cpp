// The general section's flux near the top, where its series converges slowly,
// against the same series summed by brute force over 40 000 terms (each term's
// depth factors and closed-form coefficient as the kind has them, checked against
// quadratures and closed forms in general_section_test.cpp); and the budget
// through the water table, now taken from the flux at the top itself, against
// the brute-force stream function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/flow_field.h"
#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "kinds/general/analysis/general_top_tail.h"
#include "kinds/general/model/general_water_table.h"
#include "kinds/general/solvers/general_terms.h"
#include "model/problem_kind.h"

namespace quorlan {
namespace {

// The series of a problem term by term, `count` terms, for sums at chosen points.
class BruteForceSeries {
 public:
  BruteForceSeries(const ProblemDefinition& p, int count) : geometry_(generalGeometry(p)) {
    const ProfileCoefficients c = profileCoefficients(topProfile(p), count);
    for (int l = 1; l <= count; ++l) terms_.push_back(generalTerm(geometry_, c.cosine[static_cast<size_t>(l - 1)], l));
  }
  // The flux (qx, qz) and psi at (x, z).
  struct Values {
    double qx = 0.0, qz = 0.0, psi = 0.0;
  };
  Values at(double x, double z) const {
    const int layer = generalLayerAt(geometry_, z);
    Values v;
    for (const GeneralTerm& term : terms_) {
      const GeneralDepthFactors d = generalDepthFactors(term, geometry_, z, layer);
      v.qx += term.c * term.k * d.head * std::sin(term.k * x);
      v.qz -= term.c * term.k * d.psi * std::cos(term.k * x);
      v.psi -= term.c * d.psi * std::sin(term.k * x);
    }
    v.qx *= generalConductivity(geometry_, z).kx;
    return v;
  }

 private:
  GeneralGeometry geometry_;
  std::vector<GeneralTerm> terms_;
};

constexpr int kBruteForceTerms = 40000;

struct TopCase {
  const char* name;
  std::vector<GeneralLayer> layers;
  WaterTableForm form;
  double tolerance;  // of the largest flux among the points
};

ProblemDefinition topCaseProblem(const TopCase& c) {
  ProblemDefinition p;
  p.problemType = storedType(ProblemKind::general);
  p.domainLength = 1000.0f;
  p.general.layers = c.layers;
  p.general.waterTable = c.form;
  p.general.points = {{0.0f, 80.0f}, {180.0f, 83.0f}, {420.0f, 78.5f}, {700.0f, 81.0f}, {1000.0f, 76.0f}};
  p.general.slope = -0.004f;
  p.general.sines = {{1.5f, 3.0f}};
  return p;
}

TEST(GeneralTopFlux, TheTailsSumsAreTheirSeries) {
  // sum over l of q^l {cos(l p) / l, sin(l p) / l, cos(l p), sin(l p)}, q = e^(-eps),
  // summed directly until q^l is below 1e-17.
  const struct {
    double eps, p;
  } cases[] = {{0.3, 0.0}, {0.05, 1.0}, {0.01, -2.5}, {0.002, 3.1}, {0.02, 6.0}, {1e-3, 1e-3}};
  for (const auto& c : cases) {
    double cosOverL = 0, sinOverL = 0, cosines = 0, sines = 0;
    for (int l = 1; l * c.eps < 40; ++l) {
      const double ql = std::exp(-l * c.eps);
      cosOverL += ql * std::cos(l * c.p) / l, sinOverL += ql * std::sin(l * c.p) / l;
      cosines += ql * std::cos(l * c.p), sines += ql * std::sin(l * c.p);
    }
    const kinds::general::HarmonicSums s = kinds::general::harmonicSums(c.eps, c.p);
    const double scale = 1 + std::fabs(cosines) + std::fabs(sines);
    EXPECT_NEAR(s.cosOverL, cosOverL, 1e-10) << c.eps << ", " << c.p;
    EXPECT_NEAR(s.sinOverL, sinOverL, 1e-10) << c.eps << ", " << c.p;
    EXPECT_NEAR(s.cos, cosines, 1e-9 * scale) << c.eps << ", " << c.p;
    EXPECT_NEAR(s.sin, sines, 1e-9 * scale) << c.eps << ", " << c.p;
  }
}

TEST(GeneralTopFlux, NearTheTopIsTheConvergedSeries) {
  const TopCase cases[] = {
      // Exact kink coefficients: the series to rounding (without the tail 8 % off).
      {"points over two layers",
       {{30.0f, 10.0f, 1.0f, 0.0f, 0.0f}, {50.0f, 2.0f, 2.0f, 0.0f, 0.0f}},
       WaterTableForm::points,
       1e-10},
      // A sine's coefficients are the kinks' up to (m / l)^2 (measured 1e-8).
      {"a slope and a sine", {{80.0f, 4.0f, 1.0f, 0.0f, 0.0f}}, WaterTableForm::sines, 1e-6},
      // The decay's part of the depth factors is left to the kept terms, A L / (r N)
      // (measured 5e-6; without the tail 12 % off).
      {"points over a decaying layer", {{80.0f, 4.0f, 1.0f, 0.004f, 0.0f}}, WaterTableForm::points, 5e-5},
  };
  for (const TopCase& c : cases) {
    const ProblemDefinition p = topCaseProblem(c);
    const BruteForceSeries brute(p, kBruteForceTerms);
    const auto field = analysis::prepareFlowField(p);
    ASSERT_NE(field, nullptr) << c.name;
    const double top = p.general.depth();
    // Depths where the brute-force sum has converged and the kept terms have not;
    // x at a kink (180 m) and between.
    struct Point {
      double x, depth;
    };
    std::vector<Point> points;
    for (double x : {60.0, 180.0, 333.0, 555.5, 940.0})
      for (double depth : {0.2, 0.6, 3.0}) points.push_back({x, depth});
    double largest = 0.0, worst = 0.0;
    std::vector<BruteForceSeries::Values> expected;
    for (const Point& at : points) {
      expected.push_back(brute.at(at.x, top - at.depth));
      largest = std::max({largest, std::fabs(expected.back().qx), std::fabs(expected.back().qz)});
    }
    for (size_t k = 0; k < points.size(); ++k) {
      const analysis::Vector2 q = field->flux(points[k].x, top - points[k].depth);
      worst = std::max({worst, std::fabs(q.x - expected[k].qx), std::fabs(q.z - expected[k].qz)});
    }
      EXPECT_LE(worst, c.tolerance * largest) << c.name;
    // At the top itself the flux is infinite at a kink, and finite beside it.
    EXPECT_TRUE(std::isfinite(field->flux(180.0, top).z)) << c.name;
    EXPECT_TRUE(std::isfinite(field->flux(181.0, top).z)) << c.name;
  }
}

TEST(GeneralTopFlux, TheBudgetsHingesAndRechargeAreTheConvergedSeries) {
  const TopCase c{"points over two layers",
                  {{30.0f, 10.0f, 1.0f, 0.0f, 0.0f}, {50.0f, 2.0f, 2.0f, 0.0f, 0.0f}},
                  WaterTableForm::points,
                  0.0};
  const ProblemDefinition p = topCaseProblem(c);
  const auto field = analysis::prepareFlowField(p);
  ASSERT_NE(field, nullptr);
  const analysis::SectionBudget budget = analysis::waterTableBudget(*field->section());
  // Along the top psi converges absolutely (its terms fall as 1 / l^2), and the
  // recharge is its fall over the recharge areas, between the hinges, where psi
  // turns (so it does not move at first order with them).
  const GeneralGeometry g = generalGeometry(p);
  const ProfileCoefficients coefficients = profileCoefficients(topProfile(p), kBruteForceTerms);
  std::vector<double> topPsi;  // c G at the top, term by term
  for (int l = 1; l <= kBruteForceTerms; ++l) {
    const GeneralTerm term = generalTerm(g, coefficients.cosine[static_cast<size_t>(l - 1)], l);
    topPsi.push_back(term.c * generalDepthFactors(term, g, g.top, 0).psi);
  }
  const auto psi = [&](double x) {
    double sum = 0.0;
    for (size_t t = 0; t < topPsi.size(); ++t) sum -= topPsi[t] * std::sin(static_cast<double>(t + 1) * g.wave * x);
    return sum;
  };
  ASSERT_GE(budget.hingePoints.size(), 3u);
  double recharge = 0.0, before = 0.0;  // psi is 0 at both sides, and falls where water goes down
  for (const float hinge : budget.hingePoints) {
    const double at = psi(hinge);
    // A hinge is a turning point of psi: the brute-force psi does not change there
    // at first order (1 mm aside it differs by a part in 10^8 of its range).
    EXPECT_NEAR(psi(hinge + 1e-3), at, 1e-8 * budget.recharge) << hinge;
    EXPECT_NEAR(psi(hinge - 1e-3), at, 1e-8 * budget.recharge) << hinge;
    recharge += std::max(0.0, before - at);
    before = at;
  }
  recharge += std::max(0.0, before);
  EXPECT_NEAR(budget.recharge, recharge, 1e-6 * recharge);
  EXPECT_NEAR(budget.discharge, budget.recharge, 1e-6 * budget.recharge);
}

}  // namespace
}  // namespace quorlan
