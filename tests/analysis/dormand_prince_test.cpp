// The integrator on systems with closed-form solutions: accuracy, the located
// events, and every way a run ends.
#include "analysis/dormand_prince.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan::analysis {
namespace {

// Rigid rotation about the origin: y(t) = R(t) y0, a circle of constant speed.
class Rotation : public OdeSystem {
 public:
  Vector2 derivative(const Vector2& y) const override { return {-y.z, y.x}; }
};

// Uniform motion along x at speed 2.
class Drift : public OdeSystem {
 public:
  Vector2 derivative(const Vector2&) const override { return {2.0, 0.0}; }
};

// Exponential approach to the origin: y(t) = y0 e^-t.
class Decay : public OdeSystem {
 public:
  Vector2 derivative(const Vector2& y) const override { return {-y.x, -y.z}; }
};

class Broken : public OdeSystem {
 public:
  Vector2 derivative(const Vector2& y) const override { return {y.x > 1.5 ? NAN : 1.0, 0.0}; }
};

class LineAt : public StopEvent {
 public:
  explicit LineAt(double x) : x_(x) {}
  double value(const Vector2& y) const override { return x_ - y.x; }

 private:
  double x_;
};

// The same line with its clearance known: the integrator may then skip its
// samples on steps that stay clear of it.
class ClearedLineAt : public LineAt {
 public:
  using LineAt::LineAt;
  double clearance(const Vector2& y) const override { return value(y); }
};

IntegrationSettings accurate() {
  IntegrationSettings s;
  s.tolerance = 1e-10;
  return s;
}

TEST(DormandPrince, FollowsARotationToItsClosedForm) {
  IntegrationSettings s = accurate();
  s.timeLimit = 10.0;
  s.markerInterval = 1.0;
  const IntegrationRun run = integrate(Rotation(), {1.0, 0.0}, {}, s);
  EXPECT_EQ(run.end, RunEnd::timeLimit);
  EXPECT_EQ(run.times.back(), 10.0);
  for (size_t i = 0; i < run.points.size(); ++i) {
    EXPECT_NEAR(run.points[i].x, std::cos(run.times[i]), 1e-8) << run.times[i];
    EXPECT_NEAR(run.points[i].z, std::sin(run.times[i]), 1e-8) << run.times[i];
  }
  // The markers come from the continuous extension inside the steps.
  ASSERT_EQ(run.markers.size(), 10u);
  for (size_t k = 0; k < run.markers.size(); ++k) {
    EXPECT_EQ(run.markerTimes[k], k + 1.0);
    EXPECT_NEAR(run.markers[k].x, std::cos(k + 1.0), 1e-7);
    EXPECT_NEAR(run.markers[k].z, std::sin(k + 1.0), 1e-7);
  }
}

TEST(DormandPrince, FillsInPointsAlongLongSteps) {
  IntegrationSettings s = accurate();
  s.timeLimit = 5.0;
  s.outputSpacing = 0.1;
  const IntegrationRun run = integrate(Drift(), {0.0, 0.0}, {}, s);
  for (size_t i = 1; i < run.points.size(); ++i)
    EXPECT_LE(run.points[i].x - run.points[i - 1].x, 0.1 + 1e-12);
  EXPECT_NEAR(run.points.back().x, 10.0, 1e-12);
}

TEST(DormandPrince, EndsWhereAnEventFallsBelowZero) {
  const LineAt line(3.0);
  const StopEvent* events[] = {&line};
  const IntegrationRun run = integrate(Drift(), {0.0, 0.0}, events, accurate());
  EXPECT_EQ(run.end, RunEnd::event);
  EXPECT_EQ(run.event, 0);
  EXPECT_NEAR(run.points.back().x, 3.0, 1e-12);
  EXPECT_NEAR(run.times.back(), 1.5, 1e-12);
}

// Steps that stay clear of an event by its clearance skip its samples; the run
// is the same bits as one that samples every step, whether the circle ends at
// the line, skims past it within a step, or never reaches it.
TEST(DormandPrince, SkipsOnlyTheSamplesThatCannotFindAnEvent) {
  IntegrationSettings s;
  s.tolerance = 1e-3;  // long steps, each curving well away from its chord
  s.timeLimit = 20.0;
  for (const double x : {0.2, 0.9, 0.99, 0.999999, 1.0000001, 1.5}) {
    const LineAt sampled(x);
    const ClearedLineAt cleared(x);
    const StopEvent* every[] = {&sampled};
    const StopEvent* skipping[] = {&cleared};
    for (const Vector2 start : {Vector2{0.0, -1.0}, Vector2{-1.0, 0.0}}) {
      const IntegrationRun a = integrate(Rotation(), start, every, s);
      const IntegrationRun b = integrate(Rotation(), start, skipping, s);
      EXPECT_EQ(a.end, b.end) << x;
      EXPECT_EQ(a.points, b.points) << x;
      EXPECT_EQ(a.times, b.times) << x;
      EXPECT_EQ(a.steps, b.steps) << x;
      if (std::fabs(x - 1.0) > 0.005) EXPECT_EQ(a.end == RunEnd::event, x < 1.0) << x;
    }
  }
}

TEST(DormandPrince, AStartBeyondAnEventEndsAtOnce) {
  const LineAt line(-1.0);
  const StopEvent* events[] = {&line};
  const IntegrationRun run = integrate(Drift(), {0.0, 0.0}, events, accurate());
  EXPECT_EQ(run.end, RunEnd::event);
  EXPECT_EQ(run.points.size(), 1u);
}

TEST(DormandPrince, EndsAtRestBelowTheRestSpeed) {
  IntegrationSettings s = accurate();
  s.restSpeed = 1e-6;
  const IntegrationRun run = integrate(Decay(), {1.0, 1.0}, {}, s);
  EXPECT_EQ(run.end, RunEnd::rest);
  // |y'| = sqrt(2) e^-t falls to 1e-6 at t = ln(sqrt(2) 1e6).
  EXPECT_GE(run.times.back(), std::log(std::sqrt(2.0) * 1e6) - 1e-9);
  EXPECT_LE(run.times.back(), std::log(std::sqrt(2.0) * 1e6) + 2.0);
}

TEST(DormandPrince, EndsAtRestWhereItHoversAboveTheRestSpeed) {
  // Without a rest speed the point approaches the origin for ever; the steps are
  // then bounded by stability, and the run still ends.
  IntegrationSettings s;
  s.tolerance = 1e-6;
  s.timeLimit = 1e30;
  const IntegrationRun run = integrate(Decay(), {1.0, 1.0}, {}, s);
  EXPECT_EQ(run.end, RunEnd::rest);
  EXPECT_LT(std::hypot(run.points.back().x, run.points.back().z), 1e-4);
}

TEST(DormandPrince, EndsAtTheStepLimit) {
  IntegrationSettings s = accurate();
  s.stepLimit = 7;
  const IntegrationRun run = integrate(Rotation(), {1.0, 0.0}, {}, s);
  EXPECT_EQ(run.end, RunEnd::stepLimit);
  EXPECT_EQ(run.steps, 7);
}

TEST(DormandPrince, StallsWhereTheDerivativeHasNoValue) {
  const IntegrationRun run = integrate(Broken(), {0.0, 0.0}, {}, accurate());
  EXPECT_EQ(run.end, RunEnd::stall);
  EXPECT_LE(run.points.back().x, 1.5);
  EXPECT_GE(run.points.back().x, 1.4);
}

}  // namespace
}  // namespace quorlan::analysis
