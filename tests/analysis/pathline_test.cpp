// Pathlines against closed forms and the stream function, every end reason, and
// the starts that could trouble the tracker.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/analysis_run.h"
#include "analysis/section_field.h"
#include "analysis/stagnation_points.h"
#include "analysis/wells_field.h"
#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

using testing::kPi;
using testing::oneWell;
using testing::startProblem;

// Bear and Jacobs (1965): the travel time along the axis of a well of rate -Q in a
// uniform flow U, x_s = Q / (2 pi b U), from a distance s upstream and from s < x_s
// downstream.
double upstreamTime(double s, double xs, double n, double u) {
  // Without the well the time would be n s / u; the log term takes off what is gained as the water
  // speeds up towards it. With xs = 79.58 and n / u = 12.5, s = 200 gives 12.5 * (200 - 99.99) =
  // 1250.09.
  return n / u * (s - xs * std::log(1 + s / xs));
}
double downstreamTime(double s, double xs, double n, double u) {
  // Needs s < xs, else the log's argument is zero or negative. As s nears xs the time grows
  // without bound, since the water there hardly moves. For s = 40: 12.5 * (-40 + 55.58) = 194.78.
  return n / u * (-s - xs * std::log(1 - s / xs));
}

TEST(AxisTravelTime, IsBearAndJacobsWithinATenthOfAPercent) {
  // These figures have to agree with the problem oneWell() sets up, or the closed form describes
  // another flow than the one traced. Here xs = 100 / (2 pi * 10 * 0.02) = 79.58.
  const double q = 100, b = 10, u = 0.02, n = 0.25, xs = q / (2 * kPi * b * u);
  // The figures the closed form gives for the start flow.
  EXPECT_NEAR(upstreamTime(200, xs, n, u), 1250.09, 0.005);
  EXPECT_NEAR(downstreamTime(40, xs, n, u), 194.78, 0.005);
  const WellsField field(oneWell());
  const PathlineTracer tracer(field);
  struct Case {
    double s;
    bool upstream;
  };
  // The flow runs along +x, so an upstream case starts at x = 500 - s and a downstream one at 500
  // + s. The 75 lies just short of the stagnation point at 79.58, where water turns back to the
  // well slowly; 5 starts close to the well.
  for (const Case c :
       {Case{200, true}, Case{20, true}, Case{480, true}, Case{40, false}, Case{5, false}, Case{75, false}}) {
    const Pathline line = tracer.trace({500 + (c.upstream ? -c.s : c.s), 500, Direction::forward});
    ASSERT_EQ(line.endReason, EndReason::well) << c.s;
    EXPECT_EQ(line.well, 0);
    const double expected = c.upstream ? upstreamTime(c.s, xs, n, u) : downstreamTime(c.s, xs, n, u);
    EXPECT_NEAR(line.travelTime(), expected, 1e-3 * expected)
        << (c.upstream ? "upstream " : "downstream ") << c.s;
    // Compared exactly: the path has to finish on the well's centre, not where it came near enough
    // to be captured.
    EXPECT_EQ(line.end(), (PathPoint{500.0f, 500.0f, line.travelTime()}));
  }
}

TEST(AxisTravelTime, ScalesWithThePorosityDownToTheTiniest) {
  ProblemDefinition tiny = oneWell();
  tiny.porosity = 1e-30f;
  const WellsField usual(oneWell()), small(tiny);
  const Pathline a = PathlineTracer(usual).trace({300, 500, Direction::forward});
  const Pathline b = PathlineTracer(small).trace({300, 500, Direction::forward});
  ASSERT_EQ(b.endReason, EndReason::well);
  // Both the ratio and its tolerance are scaled by 4e-30. A fixed tolerance such as 1e-6 would
  // accept any tiny time, zero included.
  EXPECT_NEAR(b.travelTime() / a.travelTime(), 1e-30 / 0.25, 1e-6 * (1e-30 / 0.25));
}

TEST(SectionPathlines, KeepTheirStreamFunction) {
  // K psi is what a streamline keeps (in a layer the stream function is per unit
  // of its conductivity); along each pathline it varies by less than 0.1 % of its
  // range over the section.
  for (const ProblemDefinition& p :
       {startProblem(0), startProblem(1), startProblem(2), testing::tothWithRelief(2)}) {
    const std::unique_ptr<FlowField> field = prepareFlowField(p);
    // The cast to a reference throws if the prepared field is not a section, so a wrong kind fails
    // the test here.
    const auto& section = dynamic_cast<const SectionField&>(*field);
    double low = INFINITY, high = -INFINITY;
    // The samples run from 0 to the width and height, which takes the section's lower left corner
    // as the origin. A sampled range can only fall short of the full one, so it makes the limit
    // below stricter, not looser.
    for (int i = 0; i <= 400; ++i)
      for (int j = 0; j <= 40; ++j) {
        const double x = field->domain().width() * i / 400, z = field->domain().height() * j / 40;
        const double kpsi = section.conductivity(z) * section.seriesAt(x, z).stream;
        low = std::min(low, kpsi), high = std::max(high, kpsi);
      }
    const PathlineTracer tracer(*field);
    const SectionBudget budget = waterTableBudget(section);
    // Water enters in the recharge areas and has to come up again elsewhere along the top, so each
    // path should end at the water table.
    for (const Pathline& line : tracer.traceAll(waterTableStarts(section, budget.rechargeAreas, 12), 2)) {
      EXPECT_EQ(line.endReason, EndReason::waterTable) << p.problemType;
      // NAN marks that no point has been read yet. Each later point is held against the first, not
      // its neighbour, so a slow drift adds up and shows.
      double first = NAN, worst = 0.0;
      for (const PathPoint& point : line.points) {
        const double kpsi = section.conductivity(point.z) * section.seriesAt(point.x, point.z).stream;
        if (std::isnan(first)) first = kpsi;
        worst = std::max(worst, std::fabs(kpsi - first));
      }
      EXPECT_LT(worst, 1e-3 * (high - low)) << "type " << p.problemType << " from " << line.start.x;
    }
  }
}

TEST(Pathlines, ForwardThenBackwardComesBack) {
  const WellsField field(startProblem(3));
  const Pathline forward = PathlineTracer(field).trace({100, 700, Direction::forward});
  // Only a path that leaves through the edge can be walked back: at a well many paths meet in one
  // point, and the way back from there is not determined.
  ASSERT_EQ(forward.endReason, EndReason::boundary);
  // Back from the end for the same time: at the start again.
  TraceSettings settings;
  settings.timeLimit = forward.travelTime();
  const Pathline back =
      PathlineTracer(field, settings).trace({forward.end().x, forward.end().z, Direction::backward});
  ASSERT_EQ(back.endReason, EndReason::timeLimit);
  EXPECT_NEAR(back.end().x, 100, 1e-2);
  EXPECT_NEAR(back.end().z, 700, 1e-2);
}

TEST(Pathlines, EndForEachReason) {
  struct Case {
    const char* name;
    ProblemDefinition problem;
    PathlineStart start;
    TraceSettings settings;
    EndReason reason;
  };
  // With neither a uniform flow nor wells the flux is zero everywhere, so a path cannot leave its
  // start.
  ProblemDefinition still = startProblem(3);
  still.uniformVelocity = 0.0f;
  still.wells.clear();
  TraceSettings shortTime;
  shortTime.timeLimit = 100.0;
  TraceSettings fewSteps;
  fewSteps.stepLimit = 3;
  // Cases share starts so that one thing alone decides the reason: from (400, 520) the direction
  // picks the well, and from (500, 950) the time limit of 100 stops a path that otherwise reaches
  // the edge.
  const Case cases[] = {
      {"into the extracting well", startProblem(3), {400, 520, Direction::forward}, {}, EndReason::well},
      {"back into the injecting well", startProblem(3), {400, 520, Direction::backward}, {}, EndReason::well},
      {"out of the plan", startProblem(3), {500, 950, Direction::forward}, {}, EndReason::boundary},
      {"up to the water table", startProblem(0), {150, 10, Direction::forward}, {}, EndReason::waterTable},
      {"back up to the water table",
       startProblem(0),
       {50, 10, Direction::backward},
       {},
       EndReason::waterTable},
      {"no flow at all", still, {500, 500, Direction::forward}, {}, EndReason::stagnation},
      {"at the time limit", startProblem(3), {500, 950, Direction::forward}, shortTime, EndReason::timeLimit},
      {"at the step limit", startProblem(1), {100, 10, Direction::forward}, fewSteps, EndReason::stepLimit},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<FlowField> field = prepareFlowField(c.problem);
    const Pathline line = PathlineTracer(*field, c.settings).trace(c.start);
    EXPECT_EQ(line.endReason, c.reason) << c.name;
    // Ends on the water table or an outer edge lie exactly on the limit of the domain, so
    // contains() has to count the edge as inside.
    EXPECT_TRUE(field->domain().contains(line.end().x, line.end().z)) << c.name;
    if (c.reason == EndReason::timeLimit) {
      // Exact, so the last step has to be cut to land on the limit instead of running past it.
      EXPECT_EQ(line.travelTime(), 100.0f);
    }
    if (c.reason == EndReason::stepLimit) {
      EXPECT_EQ(line.steps, 3);
    }
    if (c.reason == EndReason::waterTable) {
      EXPECT_EQ(line.end().z, static_cast<float>(field->domain().zMax));
    }
    if (c.reason == EndReason::boundary) {
      EXPECT_TRUE(line.end().x == 1000.0f || line.end().z == 1000.0f);
    }
    if (c.reason == EndReason::stagnation) {
      // The start is the only point: no step is taken where nothing flows.
      EXPECT_EQ(line.points.size(), 1u);
    }
  }
}

TEST(Pathlines, StartOnAWellEndsThereAtOnce) {
  const WellsField field(startProblem(3));
  const PathlineTracer tracer(field);
  // Half of these combinations point away from the well, such as forward from the injecting one.
  // They still end at once, because at the centre no direction of flow is defined.
  for (const Direction direction : {Direction::forward, Direction::backward})
    for (int w = 0; w < 2; ++w) {
      const Pathline line = tracer.trace({field.wells()[w].x, field.wells()[w].y, direction});
      EXPECT_EQ(line.endReason, EndReason::well);
      EXPECT_EQ(line.well, w);
      EXPECT_EQ(line.travelTime(), 0.0f);
    }
  // Within the capture radius of a well that takes it: the radial time from there.
  const double r = 0.5 * tracer.captureRadius();
  const Pathline inside = tracer.trace({800 + r, 500, Direction::forward});
  EXPECT_EQ(inside.endReason, EndReason::well);
  // The time is the water held in the cylinder of radius r, pi r² b n, over the rate, with b = 10,
  // n = 0.25 and Q = 200. The uniform flow has no part in it this close to the well.
  EXPECT_NEAR(inside.travelTime(), kPi * r * r * 10 * 0.25 / 200, 1e-9);
}

TEST(Pathlines, StartOnAStagnationPointStaysThere) {
  const WellsField field(startProblem(3));
  const PathlineTracer tracer(field);
  // The flux computed at such a point need not be exactly zero, so a check for zero alone could
  // let the path creep away along the outflow.
  for (const Vector2& s : planStagnationPoints(field))
    for (const Direction direction : {Direction::forward, Direction::backward}) {
      const Pathline line = tracer.trace({s.x, s.z, direction});
      EXPECT_EQ(line.endReason, EndReason::stagnation);
      EXPECT_NEAR(line.end().x, s.x, 1e-3);
      EXPECT_NEAR(line.end().z, s.z, 1e-3);
    }
}

TEST(Pathlines, CoincidentWellsActAsOne) {
  ProblemDefinition pair = oneWell(60.0f);
  // Rates are negative for extraction, while oneWell() is given the amount pumped: 60 and 40 on
  // the same spot have to act as 100.
  pair.wells.push_back({500.0f, 500.0f, -40.0f});
  const WellsField together(pair), single(oneWell(100.0f));
  const Pathline a = PathlineTracer(together).trace({300, 500, Direction::forward});
  const Pathline b = PathlineTracer(single).trace({300, 500, Direction::forward});
  ASSERT_EQ(a.endReason, EndReason::well);
  EXPECT_NEAR(a.travelTime(), b.travelTime(), 1e-6 * b.travelTime());
}

TEST(Pathlines, StartsOnTheEdgeGoInOrEndThere) {
  const WellsField field(startProblem(3));
  const PathlineTracer tracer(field);
  // The uniform flow enters at x = 0 and leaves at x = 1000.
  const Pathline in = tracer.trace({0, 900, Direction::forward});
  EXPECT_EQ(in.endReason, EndReason::boundary);
  // Start and exit both report the boundary, so the number of points is what shows that the path
  // crossed the plan and did not stop where it began.
  EXPECT_GT(in.points.size(), 10u);
  const Pathline out = tracer.trace({1000, 900, Direction::forward});
  EXPECT_EQ(out.endReason, EndReason::boundary);
  EXPECT_NEAR(out.travelTime(), 0.0, 1e-6);
  EXPECT_EQ(out.end().x, 1000.0f);
}

TEST(Pathlines, FromTheTopCornersOfASectionStayFiniteAndInside) {
  for (int type : {0, 1, 2}) {
    const std::unique_ptr<FlowField> field = prepareFlowField(startProblem(type));
    const Domain& d = field->domain();
    const PathlineTracer tracer(*field);
    // At a top corner the water table meets a side of the section, so a path starts on two edges
    // at once. The end reason is left open; what counts is that no point is infinite, undefined or
    // outside.
    for (const Vector2 corner : {Vector2{d.xMin, d.zMax}, Vector2{d.xMax, d.zMax}})
      for (const Direction direction : {Direction::forward, Direction::backward}) {
        const Pathline line = tracer.trace({corner.x, corner.z, direction});
        for (const PathPoint& p : line.points) {
          ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(p.time));
          ASSERT_TRUE(d.contains(p.x, p.z)) << type << ": " << p.x << ", " << p.z;
        }
        EXPECT_LE(line.steps, kStepLimit);
      }
  }
}

TEST(Pathlines, MarkersLieOnThePathlineAtEveryInterval) {
  const WellsField field(oneWell());
  TraceSettings settings;
  settings.markerInterval = 100.0;
  const Pathline line = PathlineTracer(field, settings).trace({300, 500, Direction::forward});
  // The cast rounds down, and no marker stands at time zero: a travel time of about 1250 gives 12
  // markers, at 100 to 1200.
  ASSERT_EQ(line.markers.size(), static_cast<size_t>(line.travelTime() / 100.0));
  const double q = 100, b = 10, u = 0.02, n = 0.25, xs = q / (2 * kPi * b * u);
  for (size_t k = 0; k < line.markers.size(); ++k) {
    EXPECT_EQ(line.markers[k].time, 100.0f * (k + 1));
    // On the axis, where the time from there on is the closed form's.
    const double s = 500 - line.markers[k].x;
    // The marker's distance s from the well gives the time still to go, which has to match what is
    // left of the path's total.
    EXPECT_NEAR(upstreamTime(s, xs, n, u), line.travelTime() - line.markers[k].time, 0.5);
    EXPECT_EQ(line.markers[k].z, 500.0f);
  }
}

TEST(Pathlines, AreTheSameBitsOnAnyThreadCount) {
  // One section and one plan, so both kinds of field are shared between threads.
  for (int type : {1, 3}) {
    const std::unique_ptr<FlowField> field = prepareFlowField(startProblem(type));
    const PathlineTracer tracer(*field);
    std::vector<PathlineStart> starts;
    const Domain& d = field->domain();
    // The starts sit mid-way in 24 equal strips, at heights cycling through 0.2, 0.35, 0.5, 0.65
    // and 0.8 of the domain, with directions alternating. Paths of unequal length let threads
    // finish out of turn, yet results must keep the order of the starts.
    for (int i = 0; i < 24; ++i)
      starts.push_back({d.xMin + d.width() * (i + 0.5) / 24, d.zMin + d.height() * (0.2 + 0.6 * (i % 5) / 4),
                        i % 2 ? Direction::forward : Direction::backward});
    EXPECT_EQ(tracer.traceAll(starts, 1), tracer.traceAll(starts, 5)) << type;
  }
}

TEST(WellStarts, CircleEachWellCounterClockwiseFromTheFlow) {
  const WellsField field(testing::oneWell(100.0f, 90.0f));
  const std::vector<PathlineStart> starts = wellStarts(field, 1.0, 4);
  ASSERT_EQ(starts.size(), 4u);
  // The flow angle of 90 points up, so the first start is straight above the well, 2 from its
  // centre, followed by left, below and right.
  const double expected[4][2] = {{500, 502}, {498, 500}, {500, 498}, {502, 500}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(starts[i].x, expected[i][0], 1e-5);
    EXPECT_NEAR(starts[i].z, expected[i][1], 1e-5);
    // The well extracts, so its water is followed back to where it came from; forward, these
    // starts would run straight into the well.
    EXPECT_EQ(starts[i].direction, Direction::backward);
  }
}

}  // namespace
}  // namespace quorlan::analysis
