// Walls, leaky walls and inhomogeneities as plan elements, solvedWithDoublets with the other
// elements: their conditions hold between the control points, the closed forms of
// the flat plate and of the circular inhomogeneity are met, water is conserved
// round them, and streamlines traced in their field never cross a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <variant>

#include "kinds/wells/solvers/plan_model.h"

namespace quorlan::plan_doublets_test {
namespace {

constexpr double kDoubletPi = std::numbers::pi;

// K = 5 m/day, b = 20 m, a uniform flow of Q0 = 0.05 * 20 = 1 m²/day at the angle.
ProblemDefinition flowingPlan(float angleDegrees, AquiferType type = AquiferType::confined) {
  ProblemDefinition p;
  p.wells.clear();
  p.uniformVelocity = 0.05f;
  p.flowAngle = angleDegrees;
  p.hydraulicConductivity = 5.0f;
  p.aquiferThickness = 20.0f;
  p.elements.aquifer.type = type;
  p.elements.aquifer.base = -30.0f;  // top at -10, heads near 0: confined throughout
  p.elements.reference = {true, -300.0f, 100.0f, 0.0f};
  return p;
}

LineElement line(LineElementKind kind, std::vector<std::array<float, 2>> points, float resistance = 0.0f) {
  LineElement l;
  l.kind = kind;
  l.resistance = resistance;
  for (const auto& v : points) l.vertices.push_back({v[0], v[1], 0.0f});
  return l;
}

AreaElement circle(float x, float y, float radius, float k) {
  AreaElement a;
  a.kind = AreaElementKind::inhomogeneity;
  a.vertices.push_back({x, y, 0.0f});
  a.radius = radius;
  a.conductivity = k;
  return a;
}

PlanModel solvedWithDoublets(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  if (auto* refusal = std::get_if<std::string>(&outcome)) {
    ADD_FAILURE() << *refusal;
    throw std::runtime_error(*refusal);
  }
  return std::get<PlanModel>(std::move(outcome));
}

std::string doubletRefusal(const ProblemDefinition& p) {
  auto outcome = PlanModel::solve(p);
  auto* text = std::get_if<std::string>(&outcome);
  return text != nullptr ? *text : std::string("(solved)");
}

// The discharge across a closed circle, outwards, by the midpoint rule (spectrally
// accurate for the smooth periodic integrand).
double outflow(const PlanModel& m, double cx, double cy, double r) {
  const int n = 400;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * kDoubletPi * (i + 0.5) / n;
    const PlanField f = m.field(cx + r * std::cos(t), cy + r * std::sin(t));
    sum += (f.qx * std::cos(t) + f.qy * std::sin(t)) * r * 2.0 * kDoubletPi / n;
  }
  return sum;
}

TEST(PlanWall, FlatPlateAcrossTheFlowMatchesTheClosedForm) {
  // A wall from (-50, 0) to (50, 0) across a flow along y: Phi differences follow
  // Omega = i Q0 sqrt(z^2 - a^2) (flow round a plate).
  ProblemDefinition p = flowingPlan(90.0f);
  p.elements.lines.push_back(line(LineElementKind::wall, {{-50.0f, 0.0f}, {50.0f, 0.0f}}));
  const PlanModel m = solvedWithDoublets(p);
  const auto closed = [](double x, double y) {
    const std::complex<double> z(x, y);
    return (std::complex<double>(0.0, 1.0) * std::sqrt(z - 50.0) * std::sqrt(z + 50.0)).real();
  };
  const double x0 = 0.0, y0 = 200.0;
  for (const auto& [x, y] : {std::pair(0.0, 20.0), std::pair(-30.0, -15.0), std::pair(70.0, 40.0), std::pair(10.0, -100.0)}) {
    const double got = m.field(x, y).phi - m.field(x0, y0).phi;
    EXPECT_NEAR(got, closed(x, y) - closed(x0, y0), 0.2) << x << ", " << y;
  }
  // No water through the wall between its control points (away from its tips).
  for (double x = -40.0; x <= 40.0; x += 7.3)
    EXPECT_NEAR(m.field(x, 1e-6).qy, 0.0, 0.02) << x;
  // The wall takes no water: the flow round it balances.
  EXPECT_NEAR(outflow(m, 0.0, 0.0, 80.0), 0.0, 1e-6);
}

TEST(PlanWall, WellBehindAWallIsFedRoundItsEndsAndStreamlinesNeverCrossIt) {
  // A bent wall between the flow's source and a well; everything the well takes
  // passes round the wall, none through it.
  ProblemDefinition p = flowingPlan(0.0f);
  p.wells.push_back({60.0f, 10.0f, -200.0f});  // extracting 200 m³/day
  p.elements.lines.push_back(line(LineElementKind::wall, {{0.0f, -80.0f}, {20.0f, 0.0f}, {0.0f, 80.0f}}));
  const PlanModel m = solvedWithDoublets(p);
  EXPECT_NEAR(outflow(m, 40.0, 0.0, 150.0), -200.0, 1e-3 * 200.0);
  // Streamlines from seeds upstream, traced by fourth-order Runge-Kutta steps along
  // the discharge: none crosses the wall.
  const auto crosses = [](double ax, double ay, double bx, double by) {
    const double w[3][2] = {{0, -80}, {20, 0}, {0, 80}};
    for (int s = 0; s < 2; ++s) {
      const double cx = w[s][0], cy = w[s][1], dx = w[s + 1][0], dy = w[s + 1][1];
      const auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
      };
      if ((side(ax, ay, bx, by, cx, cy) > 0) != (side(ax, ay, bx, by, dx, dy) > 0) &&
          (side(cx, cy, dx, dy, ax, ay) > 0) != (side(cx, cy, dx, dy, bx, by) > 0))
        return true;
    }
    return false;
  };
  const auto velocity = [&](double x, double y) {
    const PlanField f = m.field(x, y);
    const double speed = std::hypot(f.qx, f.qy);
    return std::pair(f.qx / speed, f.qy / speed);
  };
  // Steps of 2 m, of 0.25 m within 5 m of the wall's vertices' hull.
  for (double y = -143.75; y <= 150.0; y += 25.0) {
    double x = -100.0, yy = y;
    for (int step = 0; step < 1000; ++step) {
      const double h = x > -5.0 && x < 25.0 && std::abs(yy) < 85.0 ? 0.25 : 2.0;
      const auto [k1x, k1y] = velocity(x, yy);
      const auto [k2x, k2y] = velocity(x + 0.5 * h * k1x, yy + 0.5 * h * k1y);
      const auto [k3x, k3y] = velocity(x + 0.5 * h * k2x, yy + 0.5 * h * k2y);
      const auto [k4x, k4y] = velocity(x + h * k3x, yy + h * k3y);
      const double nx = x + h * (k1x + 2 * k2x + 2 * k3x + k4x) / 6.0;
      const double ny = yy + h * (k1y + 2 * k2y + 2 * k3y + k4y) / 6.0;
      ASSERT_FALSE(crosses(x, yy, nx, ny)) << "seed y " << y << " at " << x << ", " << yy;
      x = nx;
      yy = ny;
      if (std::hypot(x - 60.0, yy - 10.0) < 2.0) break;  // in the well
    }
  }
}

TEST(PlanInhomogeneity, CircleInUniformFlowHasTheUniformInsideFlowAndContinuousHeads) {
  // Inside, Q = 2 K_in / (K_in + K_out) Q0 (Strack, 1989); unconfined over one base
  // the condition Phi_in / K_in = Phi_out / K_out is the same, and so is the flow.
  for (const auto& [kIn, type] : {std::pair(0.5f, AquiferType::confined), std::pair(50.0f, AquiferType::confined),
                                  std::pair(0.5f, AquiferType::unconfined), std::pair(50.0f, AquiferType::unconfined)}) {
    ProblemDefinition p = flowingPlan(30.0f, type);
    p.elements.areas.push_back(circle(200.0f, 100.0f, 40.0f, kIn));
    const PlanModel m = solvedWithDoublets(p);
    const double ratio = 2.0 * kIn / (kIn + 5.0);
    for (const auto& [x, y] : {std::pair(200.0, 100.0), std::pair(215.0, 85.0)}) {
      const PlanField f = m.field(x, y);
      EXPECT_NEAR(f.qx, ratio * std::cos(kDoubletPi / 6), 0.01 * ratio) << kIn;
      EXPECT_NEAR(f.qy, ratio * std::sin(kDoubletPi / 6), 0.01 * ratio) << kIn;
    }
    // The heads meet across the edge between control points; Phi does not.
    for (double t = 0.1; t < 6.2; t += 0.77) {
      const double inX = 200.0 + 39.99 * std::cos(t), inY = 100.0 + 39.99 * std::sin(t);
      const double outX = 200.0 + 40.01 * std::cos(t), outY = 100.0 + 40.01 * std::sin(t);
      EXPECT_NEAR(m.at(inX, inY).head, m.at(outX, outY).head, 2e-3) << kIn << " at " << t;
    }
    EXPECT_NEAR(outflow(m, 200.0, 100.0, 70.0), 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(m.aquiferAt(200.0, 100.0).conductivity(), kIn);
    EXPECT_DOUBLE_EQ(m.aquiferAt(300.0, 100.0).conductivity(), 5.0);
  }
}

TEST(PlanLeakyWall, LetsThroughWhatItsResistanceAllows) {
  // Across the wall's middle, Qn = (Phi_left - Phi_right) / (K c), at points between
  // its control points; a short resistance lets the flow through almost unchanged.
  for (const float c : {0.5f, 20.0f, 500.0f}) {
    ProblemDefinition p = flowingPlan(0.0f);
    p.elements.lines.push_back(line(LineElementKind::leakyWall, {{0.0f, -100.0f}, {0.0f, 100.0f}}, c));
    const PlanModel m = solvedWithDoublets(p);
    for (double y = -60.0; y <= 60.0; y += 17.0) {
      // The string runs upwards: its left is -x.
      const double left = m.field(-1e-6, y).phi;
      const double right = m.field(1e-6, y).phi;
      const double qn = m.field(1e-6, y).qx;
      EXPECT_NEAR(qn, (left - right) / (5.0 * c), 0.01) << "c " << c << " y " << y;
    }
  }
}

TEST(PlanDoublets, TheFieldWithTheSolvedStrengthsIsTheSumOfTheUnitFieldsNearAndFar) {
  // addField (kept coefficients, the multipole far away) against the strengths
  // times the unit fields of every node, piece by piece.
  ProblemDefinition p = flowingPlan(10.0f);
  p.elements.lines.push_back(line(LineElementKind::wall, {{0.0f, -50.0f}, {30.0f, 0.0f}, {0.0f, 50.0f}}));
  AreaElement square;
  square.kind = AreaElementKind::inhomogeneity;
  square.conductivity = 20.0f;
  for (const auto& [x, y] : {std::pair(100.0f, -40.0f), std::pair(180.0f, -40.0f), std::pair(180.0f, 40.0f),
                             std::pair(100.0f, 40.0f)})
    square.vertices.push_back({x, y, 0.0f});
  p.elements.areas.push_back(square);
  const PlanModel m = solvedWithDoublets(p);
  int checked = 0;
  for (const auto& element : m.elements()) {
    const std::string kind = element->kindName();
    if (kind != "wall" && kind != "inhomogeneity") continue;
    for (const auto& [x, y] : {std::pair(10.0, 5.0), std::pair(140.0, 0.0), std::pair(190.0, 60.0),
                               std::pair(400.0, -300.0), std::pair(-900.0, 700.0), std::pair(5000.0, 20.0)}) {
      PlanField direct;
      std::vector<PlanField> units(static_cast<size_t>(element->strengthCount()));
      element->addUnitFields(x, y, units);
      for (int k = 0; k < element->strengthCount(); ++k) direct.add(units[static_cast<size_t>(k)], element->strength(k));
      PlanField summed;
      element->addField(x, y, summed);
      const double scale = 1e-9 * (1.0 + std::abs(direct.phi) + std::abs(direct.psi));
      EXPECT_NEAR(summed.phi, direct.phi, scale) << kind << " at " << x << ", " << y;
      EXPECT_NEAR(summed.psi, direct.psi, scale) << kind << " at " << x << ", " << y;
      EXPECT_NEAR(summed.qx, direct.qx, 1e-9 * (1.0 + std::abs(direct.qx))) << kind << " at " << x << ", " << y;
      EXPECT_NEAR(summed.qy, direct.qy, 1e-9 * (1.0 + std::abs(direct.qy))) << kind << " at " << x << ", " << y;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
}

TEST(PlanDoublets, RefuseWhatTheyCannotTake) {
  struct Case {
    const char* what;
    std::function<void(ProblemDefinition&)> change;
    std::string refusal;
  };
  const Case cases[] = {
      {"wall of one vertex", [](ProblemDefinition& p) { p.elements.lines.push_back(line(LineElementKind::wall, {{0, 0}})); },
       "wall 1: it needs at least 2 vertices."},
      {"leaky wall without resistance",
       [](ProblemDefinition& p) { p.elements.lines.push_back(line(LineElementKind::leakyWall, {{0, 0}, {10, 0}})); },
       "leaky wall 1: its resistance must be a finite number of days above 0."},
      {"repeated vertex",
       [](ProblemDefinition& p) {
         p.elements.lines.push_back(line(LineElementKind::wall, {{0, 0}, {10, 0}, {10, 0}}));
       },
       "wall 1: vertices 2 and 3 are at the same place."},
      {"overlapping circles",
       [](ProblemDefinition& p) {
         p.elements.areas.push_back(circle(0, 0, 10, 1));
         p.elements.areas.push_back(circle(15, 0, 10, 1));
       },
       "The inhomogeneities 1 and 2 overlap."},
      {"no conductivity", [](ProblemDefinition& p) { p.elements.areas.push_back(circle(0, 0, 10, 0)); },
       "inhomogeneity 1: its conductivity must be a finite number of m/day above 0."},
  };
  for (const Case& c : cases) {
    ProblemDefinition p = flowingPlan(0.0f);
    c.change(p);
    EXPECT_EQ(doubletRefusal(p), c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace quorlan::plan_doublets_test
