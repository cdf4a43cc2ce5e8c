// The ages of a section's water: node ages against forward pathlines from their
// recharge points, the transit-time distribution against one traced forward from
// the water table with recharge weighting, its weights against the budget, ages
// across the layered section's interfaces, and the statistics and contours on
// small fixtures.
#include "analysis/water_ages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/analysis_run.h"
#include "analysis_test_support.h"
#include "model/flow_result.h"

namespace quorlan::analysis {
namespace {

using testing::startProblem;

struct Aged {
  std::unique_ptr<FlowField> field;
  SectionBudget budget;
  const SectionField& section() const { return *field->section(); }
};

Aged agedSection(const ProblemDefinition& p) {
  Aged a;
  a.field = prepareFlowField(p);
  a.budget = sectionBudget(a.section(), PathlineTracer(*a.field), 0);
  return a;
}

ProblemDefinition agedSectionCase(int type) {
  ProblemDefinition p = startProblem(type);
  if (type == 1) p.slopeOrAmplitude = 5.0f;  // closed local cells under Toth's relief
  return p;
}

// The time of the pathline's marker closest to (x, z). Markers sit at exact
// times on the integrator's continuous extension, unlike a time read off the
// chords between vertices, which long steps make inexact.
double timeNearest(const Pathline& line, double x, double z) {
  double best = INFINITY, time = 0.0;
  for (const PathPoint& m : line.markers) {
    const double d = std::hypot(m.x - x, m.z - z);
    if (d < best) best = d, time = m.time;
  }
  return time;
}

class EachSectionKind : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Sections, EachSectionKind, ::testing::Values(0, 1, 2));

TEST_P(EachSectionKind, ANodesAgeIsTheForwardTimeFromItsRechargePoint) {
  const Aged a = agedSection(agedSectionCase(GetParam()));
  const PathlineTracer tracer(*a.field);
  // Eight rows put no node on the layered section's interfaces (at 10 and 20 m),
  // where the speed along a streamline jumps and a node's age is ill-conditioned.
  const AgeField ages = ageField(a.section(), tracer, a.budget, 9, 8, 0);
  const double startZ = a.section().top() - belowWaterTable(a.section());
  int checked = 0;
  for (int i = 1; i + 1 < 9; ++i)
    for (int j = 1; j + 1 < 8; ++j) {
      const size_t n = nodeIndex(i, j, 8);
      if (ages.stagnant[n]) continue;
      TraceSettings fine;
      fine.tolerance = 1e-10;
      fine.markerInterval = ages.age[n] / 4000.0;
      fine.timeLimit = 1.5 * ages.age[n];
      const PathlineTracer forward(*a.field, fine);
      const double x = ages.xs[static_cast<size_t>(i)], z = ages.zs[static_cast<size_t>(j)];
      const auto timeFrom = [&](double start) {
        return timeNearest(forward.trace({start, startZ, Direction::forward}), x, z);
      };
      // Where neighbouring streamlines take very different times (beside a
      // stagnation point, where they fan out from the water table), a start
      // rounded to single precision may miss the node's streamline; the forward
      // time says nothing there, so such nodes are left out.
      const double step = 1e-4;
      if (std::fabs(timeFrom(ages.rechargeX[n] + step) - timeFrom(ages.rechargeX[n] - step)) >
          1e-3 * ages.age[n])
        continue;
      const double time = timeFrom(ages.rechargeX[n]);
      EXPECT_NEAR(ages.age[n], time, 5e-3 * time) << "node " << i << "," << j;
      ++checked;
    }
  EXPECT_GT(checked, 10);
}

// The independent distribution: forward from the recharge areas, each part of
// equal recharge found from the vertical flux integrated along the top.
std::vector<TransitSample> forwardFromRecharge(const Aged& a, int samples) {
  const SectionField& s = a.section();
  const double top = s.top();
  const auto down = [&](double x) { return -a.field->flux(x, top).z; };
  double total = 0.0;
  for (const Interval& area : a.budget.rechargeAreas) total += testing::integrate(down, area.x0, area.x1, 400);
  const PathlineTracer tracer(*a.field);
  std::vector<TransitSample> out;
  for (const Interval& area : a.budget.rechargeAreas) {
    const int fine = 4000;
    const double h = (area.x1 - area.x0) / fine;
    std::vector<double> cumulative{0.0};
    for (int k = 0; k < fine; ++k)
      cumulative.push_back(cumulative.back() + testing::integrate(down, area.x0 + k * h, area.x0 + (k + 1) * h, 1));
    const double recharge = cumulative.back();
    const int parts = std::max(1, static_cast<int>(std::lround(samples * recharge / total)));
    for (int p = 0; p < parts; ++p) {
      const double target = (p + 0.5) / parts * recharge;
      const size_t k = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), target) -
                                           cumulative.begin()) - 1;
      const double x = area.x0 + h * (k + (target - cumulative[k]) / (cumulative[k + 1] - cumulative[k]));
      const Pathline line = tracer.trace({x, top - belowWaterTable(s), Direction::forward});
      TransitSample sample;
      sample.time = line.travelTime();
      sample.weight = recharge / parts;
      out.push_back(sample);
    }
  }
  return out;
}

TEST(TransitTimes, EqualTheDistributionTracedForwardFromTheWaterTable) {
  const Aged a = agedSection(startProblem(0));
  const TransitTimes backward = transitTimes(a.section(), PathlineTracer(*a.field), a.budget, 800, 0);
  const TransitTimeStatistics forward = weightedStatistics(forwardFromRecharge(a, 800));
  EXPECT_NEAR(backward.whole.median, forward.median, 1e-2 * forward.median);
  EXPECT_NEAR(backward.whole.p05, forward.p05, 1e-2 * forward.p05);
  EXPECT_NEAR(backward.whole.p95, forward.p95, 1e-2 * forward.p95);
  EXPECT_NEAR(backward.whole.mean, forward.mean, 1e-2 * forward.mean);
}

TEST_P(EachSectionKind, TheDistributionWeighsTheBudgetsRechargeAndSplitsIntoItsSystems) {
  const Aged a = agedSection(agedSectionCase(GetParam()));
  const TransitTimes t = transitTimes(a.section(), PathlineTracer(*a.field), a.budget, 400, 0);
  EXPECT_NEAR(t.whole.discharge, a.budget.recharge, 1e-4 * a.budget.recharge);
  ASSERT_EQ(t.systems.size(), a.budget.flowSystems.size());
  double systems = 0.0;
  for (size_t k = 0; k < t.systems.size(); ++k) {
    systems += t.systems[k].discharge;
    if (t.systems[k].samples == 0) continue;
    EXPECT_LE(t.systems[k].p05, t.systems[k].median);
    EXPECT_LE(t.systems[k].median, t.systems[k].p95);
  }
  // Every sample lands in a system, so the systems hold the whole.
  EXPECT_NEAR(systems, t.whole.discharge, 1e-3 * t.whole.discharge);
}

TEST(WaterAges, AreContinuousAcrossTheLayeredSectionsInterfaces) {
  ProblemDefinition p = startProblem(2);
  const Aged a = agedSection(p);
  const PathlineTracer tracer(*a.field);
  double interface = p.layerThickness[2];  // the top of the bottom layer
  for (const double x : {20.0, 60.0, 140.0}) {
    const double eps = 1e-3;
    const Pathline below = tracer.trace({x, interface - eps, Direction::backward});
    const Pathline above = tracer.trace({x, interface + eps, Direction::backward});
    if (below.endReason != EndReason::waterTable || above.endReason != EndReason::waterTable) continue;
    EXPECT_NEAR(below.travelTime(), above.travelTime(), 5e-3 * above.travelTime()) << "x " << x;
  }
}

TEST(WaterAges, NodesThatReachNoRechargePointGetTheTimeLimitAndAreMarked) {
  const Aged a = agedSection(startProblem(0));
  TraceSettings settings;
  settings.timeLimit = 200.0;
  const AgeField ages = ageField(a.section(), PathlineTracer(*a.field, settings), a.budget, 11, 6, 0);
  int stagnant = 0;
  for (size_t n = 0; n < ages.age.size(); ++n) {
    if (ages.stagnant[n]) {
      ++stagnant;
      EXPECT_EQ(ages.age[n], 200.0f);
      EXPECT_EQ(ages.flowSystem[n], -1);
      EXPECT_TRUE(std::isnan(ages.rechargeX[n]));
    } else {
      EXPECT_LE(ages.age[n], 200.0f);
      EXPECT_GE(ages.flowSystem[n], 0);
    }
  }
  EXPECT_GT(stagnant, 0);
  EXPECT_LT(stagnant, static_cast<int>(ages.age.size()));
}

TEST(WeightedStatistics, ReadPercentilesBetweenTheSamplesMidpoints) {
  struct Case {
    std::vector<std::pair<double, double>> samples;  // time, weight
    double mean, median, p05, p95;
  };
  const Case cases[] = {
      {{{4, 1}, {1, 1}, {3, 1}, {2, 1}}, 2.5, 2.5, 1.0, 4.0},
      // The midpoints of cumulative weight are 0.125, 0.5 and 0.875.
      {{{10, 1}, {20, 2}, {30, 1}}, 20.0, 20.0, 10.0, 30.0},
      {{{10, 3}, {20, 1}}, 12.5, 10.0 + 10.0 * (0.5 - 0.375) / (0.875 - 0.375), 10.0, 20.0},
  };
  for (const Case& c : cases) {
    std::vector<TransitSample> samples;
    for (auto [time, weight] : c.samples) samples.push_back({0.0, 0.0, time, weight, -1, false});
    const TransitTimeStatistics s = weightedStatistics(samples);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_DOUBLE_EQ(s.median, c.median);
    EXPECT_DOUBLE_EQ(s.p05, c.p05);
    EXPECT_DOUBLE_EQ(s.p95, c.p95);
  }
  EXPECT_EQ(weightedStatistics({}).samples, 0);
}

TEST(AgeContours, FollowTheLevelsOfAFieldDrawnByHand) {
  // Ages rising along x: 0, 100, 200 days; the 50-day contour is the line x = 5.
  AgeField ages;
  ages.xs = {0.0f, 10.0f, 20.0f};
  ages.zs = {0.0f, 4.0f, 8.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ages.age.push_back(100.0f * i);
  const std::vector<AgeContour> lines = ageContours(ages, {50.0f, 150.0f, 500.0f});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].days, 50.0f);
  ASSERT_GE(lines[0].points.size(), 3u);
  for (const WorldPoint& p : lines[0].points) EXPECT_FLOAT_EQ(p.x, 5.0f);
  for (const WorldPoint& p : lines[1].points) EXPECT_FLOAT_EQ(p.x, 15.0f);
}

TEST(WaterAges, TheRunGivesAgesOnlyForSectionsAndTheSameBitsOnAnyThreadCount) {
  AnalysisRequest request;
  request.ages = true;
  request.ageColumns = 21;
  request.ageRows = 11;
  request.ageContours = {3650.0, 36500.0};
  request.transitSamples = 200;
  request.threads = 1;
  const AnalysisResult one = runAnalysis(startProblem(1), request);
  request.threads = 3;
  const AnalysisResult three = runAnalysis(startProblem(1), request);
  ASSERT_TRUE(one.ages.has_value());
  ASSERT_TRUE(three.ages.has_value());
  // Bit for bit: a stagnant node's recharge point is NaN, which == never matches.
  const auto bits = [](const std::vector<float>& v) {
    std::vector<uint32_t> out(v.size());
    std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
    return out;
  };
  EXPECT_EQ(one.ages->field.age, three.ages->field.age);
  EXPECT_EQ(bits(one.ages->field.rechargeX), bits(three.ages->field.rechargeX));
  EXPECT_EQ(one.ages->field.flowSystem, three.ages->field.flowSystem);
  EXPECT_EQ(one.ages->contours, three.ages->contours);
  EXPECT_EQ(one.ages->transitTimes.whole, three.ages->transitTimes.whole);
  EXPECT_EQ(one.ages->transitTimes.systems, three.ages->transitTimes.systems);
  EXPECT_FALSE(one.budget.has_value());  // the ages' own budget is not the budget asked for
  EXPECT_FALSE(one.ages->contours.empty());
  EXPECT_EQ(one.ages->flowSystems.size(), one.ages->transitTimes.systems.size());
}

}  // namespace
}  // namespace quorlan::analysis
