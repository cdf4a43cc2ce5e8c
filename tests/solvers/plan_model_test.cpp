// The plan model with elements against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <variant>

#include "kinds/wells/solvers/plan_aquifer.h"
#include "kinds/wells/solvers/plan_elements_solution.h"
#include "kinds/wells/solvers/plan_model.h"
#include "solver_test_support.h"

namespace quorlan {
namespace {

constexpr double kModelPi = std::numbers::pi;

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
    const double q = type == AquiferType::confined ? 2 * kModelPi * 5.0 * 20.0 * (15.0 - 12.0) / std::log(300.0 / rw)
                                                   : kModelPi * 5.0 * (15.0 * 15.0 - 12.0 * 12.0) / std::log(300.0 / rw);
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
    const double a = p.flowAngle * kModelPi / 180;
    double phi = -p.uniformVelocity * (x * std::cos(a) + y * std::sin(a));
    for (const Well& w : p.wells) phi -= w.rate / (4 * kModelPi * p.aquiferThickness) * std::log(std::pow(x - w.x, 2) + std::pow(y - w.y, 2));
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

// A straight line element along x = x0 from y = -half to half, its segments
// short near y = 0 (first `near` m long) and growing by `growth` outwards.
LineElement straightString(LineElementKind kind, double x0, double half, double near, double growth, float head) {
  std::vector<double> ys{0.0};
  for (double step = near, y = 0.0; y < half; step *= growth) {
    y = std::min(half, y + step);
    ys.push_back(y);
  }
  LineElement line;
  line.kind = kind;
  for (auto it = ys.rbegin(); it != ys.rend(); ++it)
    line.vertices.push_back({static_cast<float>(x0), static_cast<float>(-*it), head});
  for (size_t i = 1; i < ys.size(); ++i) line.vertices.push_back({static_cast<float>(x0), static_cast<float>(ys[i]), head});
  return line;
}

// Every condition of every element holds in the solved model, as a head (m): the
// residual of its equation over the transmissivity at its first point.
double largestConditionResidual(const PlanModel& model) {
  double largest = 0.0;
  for (const auto& element : model.elements()) {
    std::vector<ControlCondition> conditions;
    element->appendConditions(model, conditions);
    for (const ControlCondition& c : conditions) {
      double lhs = 0.0;
      double t = model.aquifer().conductivity() * model.aquifer().thickness();
      for (const ConditionTerm& term : c.terms) {
        const PlanPointValue v = model.at(term.x, term.y);
        lhs += term.phi * v.phi + term.qx * v.qx + term.qy * v.qy;
        t = model.aquiferAt(term.x, term.y).transmissivity(v.head);
      }
      for (const auto& [k, coefficient] : c.own) lhs += coefficient * element->strength(k);
      largest = std::max(largest, std::fabs(lhs - c.rhs) / t);
    }
  }
  return largest;
}

const PlanElement* firstOfKind(const PlanModel& model, const std::string& kind) {
  for (const auto& e : model.elements())
    if (kind == e->kindName()) return e.get();
  return nullptr;
}

// Gauss-Legendre nodes and weights on [-1, 1] by Newton on the Legendre polynomial.
std::vector<std::pair<double, double>> gaussLegendre(int n) {
  std::vector<std::pair<double, double>> nodes;
  for (int i = 1; i <= n; ++i) {
    double x = std::cos(kModelPi * (i - 0.25) / (n + 0.5));
    double dp = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    nodes.push_back({x, 2.0 / ((1 - x * x) * dp * dp)});
  }
  return nodes;
}

TEST(PlanLineSink, SegmentFieldMatchesQuadratureOfItsSinkDensity) {
  // Phi = sigma / (2 pi) integral ln|z - zeta| ds, Q = -grad Phi: by Gauss-Legendre
  // over the segment and central differences of that quadrature.
  ProblemDefinition p = quietPlan();
  LineElement line;
  line.kind = LineElementKind::lineSink;
  line.dischargePerLength = 0.7f;
  line.vertices = {{100.0f, 200.0f, 0.0f}, {160.0f, 280.0f, 0.0f}};
  p.elements.lines.push_back(line);
  p.elements.reference = {true, 1000.0f, 1000.0f, 30.0f};
  const PlanModel model = solved(p);
  const PlanElement* sink = firstOfKind(model, "lineSink");
  ASSERT_NE(sink, nullptr);
  EXPECT_NEAR(sink->discharge(), 0.7 * 100.0, 1e-4);
  const auto nodes = gaussLegendre(400);
  const auto quadrature = [&](double x, double y) {
    double sum = 0.0;
    for (const auto& [t, w] : nodes) {
      const double sx = 130.0 + 30.0 * t, sy = 240.0 + 40.0 * t;
      sum += w * 50.0 * 0.5 * std::log((x - sx) * (x - sx) + (y - sy) * (y - sy));
    }
    return 0.7f / (2 * kModelPi) * sum;
  };
  for (const auto& [x, y] : {std::pair{90.0, 190.0}, {140.0, 240.0}, {300.0, 100.0}, {131.0, 238.0}}) {
    PlanField unit[1];
    sink->addUnitFields(x, y, unit);
    EXPECT_NEAR(unit[0].phi * 0.7f, quadrature(x, y), 1e-9) << x << "," << y;
    const double d = 1e-4;
    EXPECT_NEAR(unit[0].qx * 0.7f, -(quadrature(x + d, y) - quadrature(x - d, y)) / (2 * d), 1e-7);
    EXPECT_NEAR(unit[0].qy * 0.7f, -(quadrature(x, y + d) - quadrature(x, y - d)) / (2 * d), 1e-7);
  }
}

// A well at distance d from a river along x = 0 at stage h_r, a uniform flow Q0
// towards the river: the image solution (Strack 1989)
//   Phi = Q0 x + Q / (4 pi) ln(((x - d)² + y²) / ((x + d)² + y²)) + Phi_r,
// and the well starts drawing river water at Wilson's (1993) critical rate
// Q = pi Q0 d, where the flux at the river's nearest point turns.
struct RiverCase {
  const char* name;
  bool images;  // the river as a constant-head boundary, or as a long string
};

class WellBesideRiver : public ::testing::TestWithParam<RiverCase> {};

ProblemDefinition wellBesideRiver(bool images, double rate) {
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.05f;  // Q0 = 0.05 * 20 = 1 m²/day
  p.flowAngle = 180.0f;
  p.wells.push_back({100.0f, 0.0f, static_cast<float>(-rate)});
  if (images) {
    p.elements.boundaries.push_back({0.0f, 1000.0f, 0.0f, 0.0f, BoundaryCondition::head, 30.0f});
  } else {
    p.elements.lines.push_back(straightString(LineElementKind::river, 0.0, 40000.0, 4.0, 1.15, 30.0f));
    // Beyond the river the uniform flow continues undisturbed: Phi = Q0 x + Phi_r.
    p.elements.reference = {true, -500.0f, 0.0f, 30.0f - 500.0f / (5.0f * 20.0f)};
  }
  return p;
}

TEST_P(WellBesideRiver, MatchesTheImageSolutionAndWilsonsCriticalRate) {
  const double q0 = 0.05f * 20.0, d = 100.0;
  const double critical = kModelPi * q0 * d;
  const PlanModel model = solved(wellBesideRiver(GetParam().images, 200.0));
  const double phiRiver = model.aquifer().potential(30.0);
  // The stage holds along the river; the head matches the image solution.
  for (const double y : {-300.0, -50.0, 0.0, 37.0, 400.0}) EXPECT_NEAR(model.at(0.0, y).head, 30.0, 1e-3) << y;
  for (const auto& [x, y] : {std::pair{50.0, 0.0}, {100.0, 30.0}, {250.0, -120.0}, {600.0, 400.0}}) {
    const double phi = q0 * x + 200.0 / (4 * kModelPi) * std::log((std::pow(x - d, 2) + y * y) / (std::pow(x + d, 2) + y * y)) + phiRiver;
    EXPECT_NEAR(model.at(x, y).head, model.aquifer().head(phi), 1e-3) << x << "," << y;
  }
  EXPECT_LT(largestConditionResidual(model), 1e-3);
  // The flux at the river's nearest point: out of the aquifer below the critical
  // rate, into it above.
  for (const double factor : {0.95, 1.05}) {
    const PlanModel m = solved(wellBesideRiver(GetParam().images, factor * critical));
    const double qx = m.at(GetParam().images ? 0.0 : 0.5, 0.0).qx;
    if (factor < 1.0) EXPECT_LT(qx, 0.0) << factor;
    else EXPECT_GT(qx, 0.0) << factor;
  }
}

INSTANTIATE_TEST_SUITE_P(Rivers, WellBesideRiver,
                         ::testing::Values(RiverCase{"images", true}, RiverCase{"string", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanModel, TwoRiversWithRechargeBetweenThemGiveTheDupuitProfile) {
  // Unconfined, rivers at x = 0 and x = L with heads h1 and h2, recharge N:
  // K h² / 2 = -N x² / 2 + a x + K h1² / 2, a = K (h2² - h1²) / (2 L) + N L / 2,
  // the divide at x = a / N (Dupuit 1863; Strack 1989).
  const double length = 1000.0, h1 = 20.0, h2 = 18.0, n = 0.001, k = 5.0;
  ProblemDefinition p = quietPlan();
  p.elements.aquifer.type = AquiferType::unconfined;
  p.elements.uniformRecharge = static_cast<float>(n);
  p.elements.rechargeCentreX = 500.0f;
  p.elements.lines.push_back(straightString(LineElementKind::river, 0.0, 12000.0, 25.0, 1.12, static_cast<float>(h1)));
  p.elements.lines.push_back(
      straightString(LineElementKind::river, length, 12000.0, 25.0, 1.12, static_cast<float>(h2)));
  p.elements.reference = {true, 500.0f, 40000.0f, 20.0f};
  const PlanModel model = solved(p);
  const double a = k * (h2 * h2 - h1 * h1) / (2 * length) + n * length / 2;
  for (const double x : {100.0, 300.0, 500.0, 700.0, 900.0}) {
    const double h = std::sqrt(2 * (-n * x * x / 2 + a * x + k * h1 * h1 / 2) / k);
    EXPECT_NEAR(model.at(x, 0.0).head, h, 1e-3) << x;
  }
  // The divide: where the flux along x turns, by bisection.
  double lo = 100.0, hi = 900.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (model.at(mid, 0.0).qx < 0.0 ? lo : hi) = mid;
  }
  EXPECT_NEAR(lo, a / n, 0.5);
  EXPECT_LT(largestConditionResidual(model), 1e-3);
}

// Central differences of Phi: Q = -grad Phi and the laplacian.
struct Differences {
  double qx, qy, laplacian;
};
Differences differences(const PlanModel& model, double x, double y, double d) {
  const double c = model.field(x, y).phi;
  const double e = model.field(x + d, y).phi, w = model.field(x - d, y).phi;
  const double n = model.field(x, y + d).phi, s = model.field(x, y - d).phi;
  return {-(e - w) / (2 * d), -(n - s) / (2 * d), (e + w + n + s - 4 * c) / (d * d)};
}

TEST(PlanAreaSink, PolygonsAndCirclesRechargeInsideAndMatchEachOther) {
  // A regular 720-gon of the circle's radius carries the circle's field to within
  // the polygon's own difference in area; both meet laplacian Phi = -N inside and
  // 0 outside, Q = -grad Phi.
  const double radius = 100.0, rate = 0.002f;
  ProblemDefinition circle = quietPlan();
  circle.elements.reference = {true, 2000.0f, 2000.0f, 40.0f};
  circle.elements.areas.push_back({AreaElementKind::recharge, {{500.0f, 500.0f, 0.0f}}, static_cast<float>(radius),
                                   static_cast<float>(rate), 0, 0, 0, 0, "pond"});
  ProblemDefinition polygon = circle;
  polygon.elements.areas[0].radius = 0.0f;
  polygon.elements.areas[0].vertices.clear();
  for (int i = 0; i < 720; ++i)  // clockwise, to check the orientation rule
    polygon.elements.areas[0].vertices.push_back({static_cast<float>(500.0 + radius * std::cos(-2 * kModelPi * i / 720)),
                                                  static_cast<float>(500.0 + radius * std::sin(-2 * kModelPi * i / 720)),
                                                  0.0f});
  const PlanModel a = solved(circle);
  const PlanModel b = solved(polygon);
  EXPECT_NEAR(firstOfKind(a, "recharge")->discharge(), -rate * kModelPi * radius * radius, 1e-9);
  EXPECT_NEAR(firstOfKind(b, "recharge")->discharge(), -rate * kModelPi * radius * radius, 1e-3);
  for (const auto& [x, y] : {std::pair{500.0, 500.0}, {530.0, 470.0}, {590.0, 500.0}, {700.0, 650.0}, {100.0, 900.0}}) {
    const bool inside = std::hypot(x - 500.0, y - 500.0) < radius;
    for (const PlanModel* m : {&a, &b}) {
      const Differences d = differences(*m, x, y, 0.01);
      const PlanField f = m->field(x, y);
      EXPECT_NEAR(d.qx, f.qx, 1e-6) << x << "," << y;
      EXPECT_NEAR(d.qy, f.qy, 1e-6) << x << "," << y;
      EXPECT_NEAR(d.laplacian, inside ? -rate : 0.0, 2e-5) << x << "," << y;
    }
    EXPECT_NEAR(a.at(x, y).head, b.at(x, y).head, 1e-4) << x << "," << y;
  }
}

TEST(PlanAreaSink, SelfCrossingAndDegeneratePolygonsAreRefusedNamingThem) {
  ProblemDefinition p = quietPlan();
  p.elements.reference = {true, 0.0f, 0.0f, 40.0f};
  AreaElement bow{AreaElementKind::recharge, {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, 0, 0.001f, 0, 0, 0, 0, "bow"};
  p.elements.areas.push_back(bow);
  EXPECT_EQ(refusal(p), "recharge area 1 (bow): its edges 1 and 3 cross; a polygon must not cross itself.");
  p.elements.areas[0].vertices = {{0, 0, 0}, {10, 0, 0}};
  EXPECT_EQ(refusal(p), "recharge area 1 (bow): a polygon needs at least three vertices.");
  p.elements.areas[0].vertices = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  EXPECT_EQ(refusal(p), "recharge area 1 (bow): its polygon has no area.");
}

// Straight boundaries: on each line the condition holds for every element,
// including the uniform flow and the uniform recharge.
struct BoundaryCase {
  const char* name;
  std::vector<StraightBoundary> lines;
};

class StraightBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(StraightBoundaries, HoldTheirConditionForEveryElement) {
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.01f;
  p.flowAngle = 25.0f;
  p.wells = {{300.0f, 400.0f, -150.0f}};
  p.elements.headWells.push_back({600.0f, 250.0f, 0.15f, 24.0f, ""});
  p.elements.lines.push_back({LineElementKind::river, {{700, 700, 26}, {800, 760, 25.5f}, {900, 900, 25}}, 0, 0, 0, ""});
  p.elements.areas.push_back({AreaElementKind::recharge, {{400, 600, 0}, {500, 600, 0}, {450, 700, 0}}, 0, 0.003f, 0, 0, 0, 0, ""});
  p.elements.uniformRecharge = 0.0005f;
  p.elements.boundaries = GetParam().lines;
  bool head = false;
  for (const StraightBoundary& b : p.elements.boundaries) head = head || b.condition == BoundaryCondition::head;
  if (!head) p.elements.reference = {true, 500.0f, 500.0f, 25.0f};
  const PlanModel model = solved(p);
  EXPECT_LT(largestConditionResidual(model), 1e-3);
  for (const StraightBoundary& b : p.elements.boundaries) {
    const double dx = b.x1 - b.x0, dy = b.y1 - b.y0, length = std::hypot(dx, dy);
    for (const double t : {0.1, 0.35, 0.5, 0.8, 1.7}) {
      const double x = b.x0 + t * dx, y = b.y0 + t * dy;
      const PlanPointValue v = model.at(x, y);
      if (b.condition == BoundaryCondition::head)
        EXPECT_NEAR(v.head, b.head, 1e-9) << t;
      else
        EXPECT_NEAR((-dy * v.qx + dx * v.qy) / length, 0.0, 1e-9) << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Images, StraightBoundaries,
    ::testing::Values(
        BoundaryCase{"noFlow", {{0, 1000, 0, 0, BoundaryCondition::noFlow, 0}}},
        BoundaryCase{"head", {{1000, 0, 1000, 1000, BoundaryCondition::head, 25}}},
        BoundaryCase{"slantedHead", {{1100, 0, 0, 1100, BoundaryCondition::head, 25}}},
        BoundaryCase{"twoNoFlow", {{0, 1000, 0, 0, BoundaryCondition::noFlow, 0}, {0, 0, 1000, 0, BoundaryCondition::noFlow, 0}}},
        BoundaryCase{"noFlowAndHead", {{0, 1000, 0, 0, BoundaryCondition::noFlow, 0}, {0, 0, 1000, 0, BoundaryCondition::head, 25}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanModel, DrainsTakeWaterOnlyWhereTheAquiferStandsAboveThem) {
  // A drain across a uniform flow, its level between the heads at its ends: the
  // upstream part runs, the downstream part stays dry with the aquifer below it.
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.02f;  // Q0 = 0.4 m²/day along x, 0.004 m/m slope
  p.elements.reference = {true, 0.0f, 500.0f, 30.0f};
  LineElement drain;
  drain.kind = LineElementKind::drain;
  drain.name = "ditch";
  for (int i = 0; i <= 20; ++i) drain.vertices.push_back({100.0f + 40.0f * i, 500.0f, 28.0f});
  p.elements.lines.push_back(drain);
  const PlanModel model = solved(p);
  const PlanElement* d = firstOfKind(model, "drain");
  int running = 0, dry = 0;
  for (int k = 0; k < d->strengthCount(); ++k) {
    const double x = 120.0 + 40.0 * k;
    const double head = model.at(x, 500.0).head;
    if (d->strength(k) > 0.0) {
      ++running;
      EXPECT_NEAR(head, 28.0, 1e-3) << k;
    } else {
      ++dry;
      EXPECT_EQ(d->strength(k), 0.0) << k;
      EXPECT_LE(head, 28.0 + 1e-9) << k;
    }
  }
  EXPECT_GT(running, 0);
  EXPECT_GT(dry, 0);
  EXPECT_GT(model.iterations(), 1);
}

TEST(PlanModel, BedResistanceSetsTheFluxByTheHeadDifference) {
  // sigma = w (h - h_r) / c at every control point, unconfined, where the
  // transmissivity follows the head (iterated).
  ProblemDefinition p = quietPlan();
  p.elements.aquifer.type = AquiferType::unconfined;
  p.wells = {{500.0f, 400.0f, -800.0f}};
  p.elements.reference = {true, 500.0f, 0.0f, 20.0f};
  LineElement river{LineElementKind::river, {}, 2.0f, 10.0f, 0.0f, "brook"};
  for (int i = 0; i <= 10; ++i) river.vertices.push_back({200.0f + 60.0f * i, 600.0f, 19.0f - 0.1f * i});
  p.elements.lines.push_back(river);
  const PlanModel model = solved(p);
  const PlanElement* r = firstOfKind(model, "river");
  for (int k = 0; k < r->strengthCount(); ++k) {
    const double stage = 19.0f - 0.1f * k + 0.5 * ((19.0f - 0.1f * (k + 1)) - (19.0f - 0.1f * k));
    const double head = model.at(230.0 + 60.0 * k, 600.0).head;
    EXPECT_NEAR(r->strength(k), 10.0 * (head - stage) / 2.0, 1e-6) << k;
  }
}

TEST(PlanElementsGrid, BoxSeriesMatchTheDirectSumWithTheSameBitsOnAnyThreads) {
  // A winding river of 120 segments, a recharge square and a well by a no-flow
  // boundary and a head boundary: the grid's series of each box against the
  // direct sum, and the grid's bits against one thread and a single point.
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.01f;
  p.wells = {{420.0f, 310.0f, -300.0f}};
  LineElement river{LineElementKind::river, {}, 0, 0, 0, "winding"};
  for (int i = 0; i <= 120; ++i)
    river.vertices.push_back({static_cast<float>(40.0 + 7.6 * i), static_cast<float>(600.0 + 80.0 * std::sin(i / 7.5)),
                              static_cast<float>(26.0 - 0.008 * i)});
  p.elements.lines.push_back(river);
  p.elements.areas.push_back({AreaElementKind::recharge, {{100, 100, 0}, {300, 100, 0}, {300, 250, 0}, {100, 250, 0}}, 0, 0.002f, 0, 0, 0, 0, ""});
  p.elements.boundaries = {{0, 1000, 0, 0, BoundaryCondition::noFlow, 0}, {0, 0, 1000, 0, BoundaryCondition::head, 24}};
  const PlanElementsSolution solution(p);
  const PlanModel& model = solution.model();
  std::vector<float> xs, ys;
  for (int i = 0; i < 61; ++i) xs.push_back(static_cast<float>(i * 16.5 + 0.5));
  for (int j = 0; j < 57; ++j) ys.push_back(static_cast<float>(j * 17.3 + 0.25));
  const auto grid = [&](int threads) {
    std::vector<float> head(xs.size() * ys.size()), psi(head.size());
    CalculationOptions options;
    options.threads = threads;
    EXPECT_TRUE(evaluatePlanModelGrid(model, {xs, ys, {}}, {head.data(), psi.data(), static_cast<int64_t>(ys.size())}, options));
    return head;
  };
  const std::vector<float> many = grid(4);
  EXPECT_EQ(grid(1), many);
  double largest = 0.0;
  for (size_t i = 0; i < xs.size(); i += 3)
    for (size_t j = 0; j < ys.size(); j += 3) {
      const float node = many[nodeIndex(static_cast<int64_t>(i), static_cast<int64_t>(j), static_cast<int64_t>(ys.size()))];
      largest = std::max(largest, std::fabs(node - model.at(xs[i], ys[j]).head));
      if (i % 15 == 0 && j % 12 == 0) EXPECT_EQ(solution.at(xs[i], ys[j]).head, node) << i << "," << j;
    }
  EXPECT_LT(largest, 1e-5);  // the float's own rounding at heads of about 25 m
  // The series' field itself, in double, against the direct sum.
  for (const auto& [x, y] : {std::pair{500.0, 650.0}, {50.0, 40.0}, {910.0, 980.0}, {420.5, 311.0}}) {
    const auto key = model.boxOf(x, y);
    const PlanField series = model.boxField(x, y, model.boxExpansion(key.first, key.second));
    const PlanField direct = model.field(x, y);
    EXPECT_NEAR(series.phi, direct.phi, 1e-9 * std::fabs(direct.phi)) << x << "," << y;
    EXPECT_NEAR(series.qx, direct.qx, 1e-9 * std::hypot(direct.qx, direct.qy)) << x << "," << y;
    EXPECT_NEAR(series.qy, direct.qy, 1e-9 * std::hypot(direct.qx, direct.qy)) << x << "," << y;
  }
}


// The boxes' series against the direct sum at random points, for every element
// that has one: wells (Psi on atan2's branch), a river, a wall and a lens (line
// doublets, Psi too), with no boundary, a no-flow line (reflected images) and two
// perpendicular lines (a turned image besides). The series keep each far part
// within 3e-9 of its own size (plan_element.h); the tolerances below are that
// bound over the parts' sum, which is about the size of the field here.
struct SeriesCase {
  const char* name;
  std::vector<StraightBoundary> boundaries;
  bool reference;  // none where a head line fixes the constant
};

void PrintTo(const SeriesCase& c, std::ostream* out) { *out << c.name; }

class BoxSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(BoxSeries, MatchTheDirectSumAtRandomPoints) {
  ProblemDefinition p = quietPlan();
  p.uniformVelocity = 0.02f;
  p.flowAngle = 30.0f;
  p.wells = {{420.0f, 310.0f, -300.0f}, {700.0f, 720.0f, 150.0f}, {130.0f, 860.0f, -80.0f}};
  LineElement river{LineElementKind::river, {}, 0, 0, 0, "winding"};
  for (int i = 0; i <= 60; ++i)
    river.vertices.push_back({static_cast<float>(40.0 + 15.2 * i), static_cast<float>(560.0 + 80.0 * std::sin(i / 4.0)),
                              static_cast<float>(26.0 - 0.01 * i)});
  p.elements.lines.push_back(river);
  p.elements.lines.push_back({LineElementKind::wall, {{300, 150, 0}, {520, 190, 0}, {610, 120, 0}}, 0, 0, 0, "wall"});
  AreaElement lens;
  lens.kind = AreaElementKind::inhomogeneity;
  lens.conductivity = 20.0f;
  lens.vertices = {{760, 260, 0}, {880, 300, 0}, {850, 410, 0}, {740, 380, 0}};
  p.elements.areas.push_back(lens);
  p.elements.boundaries = GetParam().boundaries;
  p.elements.reference = {GetParam().reference, 500.0f, 900.0f, 25.0f};
  const PlanModel model = solved(p);
  // Phi is about 2500 m³/day, Psi a few hundred, Q below 1 m²/day.
  std::mt19937 random(17);
  std::uniform_real_distribution<double> along(-200.0, 1200.0);
  int compared = 0;
  for (int k = 0; k < 400; ++k) {
    const double x = along(random), y = along(random);
    if (!model.inside(x, y)) continue;
    const auto key = model.boxOf(x, y);
    const PlanField series = model.boxField(x, y, model.boxExpansion(key.first, key.second));
    const PlanField direct = model.field(x, y);
    EXPECT_NEAR(series.phi, direct.phi, 1e-8) << x << "," << y;
    EXPECT_NEAR(series.psi, direct.psi, 1e-8) << x << "," << y;
    EXPECT_LT(std::hypot(series.qx - direct.qx, series.qy - direct.qy), 3e-9) << x << "," << y;
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, BoxSeries,
    ::testing::Values(SeriesCase{"open", {}, true},
                      SeriesCase{"noFlowLine", {{-100, 1000, -100, -1000, BoundaryCondition::noFlow, 0}}, true},
                      SeriesCase{"twoLines",
                                 {{-100, 1000, -100, 0, BoundaryCondition::noFlow, 0},
                                  {0, -100, 1000, -100, BoundaryCondition::head, 24}},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorlan
