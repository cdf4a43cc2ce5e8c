// The plan model with elements against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

#include "kinds/wells/solvers/plan_aquifer.h"
#include "kinds/wells/solvers/plan_model.h"
#include "solver_test_support.h"

namespace quorlan {
namespace {

constexpr double kPi = std::numbers::pi;

// A plan of no uniform flow and no wells of given rate, K = 5, b = 20.
ProblemDefinition quietPlan() {
  ProblemDefinition p;
  p.wells.clear();
  p.uniformVelocity = 0.0f;
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  return p;
}

PlanModel solved(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  if (auto* refusal = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << *refusal;
    throw std::runtime_error(*refusal);
  }
  return std::get<PlanModel>(std::move(outcome));
}

std::string refusal(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  auto* text = std::get_if<std::string>(&outcome);
  return text != nullptr ? *text : std::string("(solved)");
}

TEST(PlanAquiferModel, PotentialAndHeadInvertEachOtherAcrossTheTop) {
  // Strack's combined potential: confined above the top, Dupuit below, meeting at
  // Phi = K H² / 2 with slope K H.
  const PlanAquiferModel confined(AquiferType::confined, 2.0, 10.0, 5.0);
  const PlanAquiferModel unconfined(AquiferType::unconfined, 2.0, 10.0, 5.0);
  EXPECT_DOUBLE_EQ(confined.potential(15.0), 25.0);
  EXPECT_DOUBLE_EQ(confined.potential(20.0), 2.0 * 5.0 * 10.0 - 25.0);
  EXPECT_DOUBLE_EQ(confined.potential(12.0), 4.0);
  EXPECT_DOUBLE_EQ(unconfined.potential(20.0), 100.0);
  for (const double h : {10.5, 12.0, 14.999, 15.0, 15.001, 30.0}) {
    EXPECT_NEAR(confined.head(confined.potential(h)), h, 1e-12) << h;
    EXPECT_NEAR(unconfined.head(unconfined.potential(h)), h, 1e-12) << h;
  }
  const double dh = 1e-6;
  for (const double h : {12.0, 15.0 - 1e-3, 15.0 + 1e-3, 18.0})
    EXPECT_NEAR((confined.potential(h + dh) - confined.potential(h - dh)) / (2 * dh), confined.transmissivity(h),
                1e-6)
        << h;
  EXPECT_EQ(confined.head(-1.0), 10.0);  // dry
  EXPECT_EQ(confined.saturatedThickness(30.0), 5.0);
  EXPECT_EQ(unconfined.saturatedThickness(30.0), 20.0);
}

TEST(PlanModel, HeadWellDrawsThiemsRateFromTheReferenceHead) {
  // Thiem (1906): Q = 2 pi T (h_R - h_w) / ln(R / r_w), confined T = K b;
  // unconfined Q = pi K ((h_R - base)² - (h_w - base)²) / ln(R / r_w).
  for (const AquiferType type : {AquiferType::confined, AquiferType::unconfined}) {
    ProblemDefinition p = quietPlan();
    p.elements.aquifer.type = type;
    if (type == AquiferType::confined) p.elements.aquifer.base = -10.0f;  // top at 10: confined throughout
    p.elements.headWells.push_back({500.0f, 500.0f, 0.2f, 12.0f, "W"});
    p.elements.reference = {true, 500.0f + 300.0f, 500.0f, 15.0f};
    const PlanModel model = solved(p);
    const double rw = 0.2f;
    const double q = type == AquiferType::confined ? 2 * kPi * 5.0 * 20.0 * (15.0 - 12.0) / std::log(300.0 / rw)
                                                   : kPi * 5.0 * (15.0 * 15.0 - 12.0 * 12.0) / std::log(300.0 / rw);
    double discharge = 0.0;
    for (const auto& e : model.elements())
      if (std::string(e->kindName()) == "headWell") discharge = e->discharge();
    EXPECT_NEAR(discharge, q, 1e-9 * q);
    EXPECT_NEAR(model.at(500.0 + rw, 500.0).head, 12.0, 1e-9);
    EXPECT_NEAR(model.at(500.0, 800.0).head, 15.0, 1e-9);  // the circle of radius R
  }
}

TEST(PlanModel, ClassicWellsWithReferenceMatchTheWellsPotential) {
  // The wells of given rate and the uniform flow, Phi = b times the wells
  // solution's potential, plus the constant the reference fixes.
  ProblemDefinition p;
  p.hydraulicConductivity = 2.0f;
  p.flowAngle = 30.0f;
  p.elements.reference = {true, 0.0f, 0.0f, 40.0f};
  const PlanModel model = solved(p);
  const auto potential = [&p](double x, double y) {
    const double a = p.flowAngle * kPi / 180;
    double phi = -p.uniformVelocity * (x * std::cos(a) + y * std::sin(a));
    for (const Well& w : p.wells) phi -= w.rate / (4 * kPi * p.aquiferThickness) * std::log(std::pow(x - w.x, 2) + std::pow(y - w.y, 2));
    return phi * p.aquiferThickness;
  };
  const double c = 2.0 * 10.0 * 40.0 - 0.5 * 2.0 * 100.0 - potential(0.0, 0.0);
  for (const auto& [x, y] : {std::pair{100.0, 300.0}, {700.0, 520.0}, {950.0, 20.0}}) {
    const PlanPointValue v = model.at(x, y);
    EXPECT_NEAR(v.phi, potential(x, y) + c, 1e-6 * std::fabs(c)) << x << "," << y;
    // Q = -grad Phi, by central differences of the closed form.
    const double d = 1e-3;
    EXPECT_NEAR(v.qx, -(potential(x + d, y) - potential(x - d, y)) / (2 * d), 1e-6);
    EXPECT_NEAR(v.qy, -(potential(x, y + d) - potential(x, y - d)) / (2 * d), 1e-6);
  }
}

TEST(PlanModel, RefusesWhatItCannotSolveNamingIt) {
  ProblemDefinition p = quietPlan();
  p.elements.headWells.push_back({500.0f, 500.0f, 0.2f, 12.0f, "W"});
  EXPECT_NE(refusal(p).find("need a reference point"), std::string::npos) << refusal(p);
  p.elements.reference = {true, 0.0f, 0.0f, 15.0f};
  p.elements.headWells.push_back({500.0f, 500.0f, 0.2f, 13.0f, ""});
  EXPECT_NE(refusal(p).find("cannot be solved together"), std::string::npos) << refusal(p);
  p.elements.headWells.back() = {500.0f, 600.0f, 0.0f, 13.0f, "East"};
  EXPECT_EQ(refusal(p), "head well 2 (East): its radius must be above 0.");
}

TEST(PlanModel, GridHoldsHeadsInMetresWhenThePlanHasElements) {
  ProblemState s = testing::calculated(3);
  s.problem.elements.reference = {true, 500.0f, 500.0f, 30.0f};
  ASSERT_EQ(calculate(s), std::nullopt);
  const PlanModel model = solved(s.problem);
  for (const int i : {0, 7, 25}) {
    for (const int j : {0, 13, 40}) {
      const PlanPointValue v = model.at(s.result.xCoords[i], s.result.zCoords[j]);
      EXPECT_EQ(testing::headAt(s, i, j), static_cast<float>(v.head));
      EXPECT_EQ(testing::psiAt(s, i, j), static_cast<float>(v.psi));
    }
  }
}

}  // namespace
}  // namespace quorlan
