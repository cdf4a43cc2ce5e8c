// Travel time along the axis of one extracting well in a uniform flow against the
// closed form of Bear and Jacobs (1965).
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/pathline.h"
#include "analysis/wells_field.h"

namespace quorlan::analysis {
namespace {

// Sets only the problem type and the well; thickness, velocity, porosity and flow angle keep
// ProblemDefinition's defaults, which the constants written out in the test must match.
ProblemDefinition oneWell() {
  ProblemDefinition p;
  p.problemType = 3;
  p.wells = {{500.0f, 500.0f, -100.0f}};
  return p;
}

TEST(AxisTravelTime, MatchesBearAndJacobs) {
  const ProblemDefinition p = oneWell();
  const WellsField field(p);
  const PathlineTracer tracer(field);
  const double q = 100.0, b = 10.0, u = 0.02, n = 0.25;
  // Distance downstream to the stagnation point, where the well's pull cancels the uniform flow:
  // 100 / (2 pi * 10 * 0.02), about 79.58.
  const double xs = q / (2 * 3.14159265358979323846 * b * u);
  const auto upstream = [&](double s) { return n / u * (s - xs * std::log(1 + s / xs)); };
  // Valid only for s below xs: the logarithm diverges there, as the travel time does.
  const auto downstream = [&](double s) { return n / u * (-s - xs * std::log(1 - s / xs)); };
  // Pins the formulas to fixed numbers first, so a slip in them is not mistaken for a tracer
  // error.
  EXPECT_NEAR(upstream(200.0), 1250.09, 0.01);
  EXPECT_NEAR(downstream(40.0), 194.78, 0.01);
  for (double s : {50.0, 200.0, 450.0}) {
    const Pathline line = tracer.trace({500.0 - s, 500.0, Direction::forward});
    EXPECT_EQ(line.endReason, EndReason::well);
    EXPECT_NEAR(line.travelTime(), upstream(s), 1e-3 * upstream(s)) << s;
    std::printf("up %g: %.6f vs %.6f steps %lld points %zu\n", s, line.travelTime(), upstream(s),
                (long long)line.steps, line.points.size());
  }
  // Starts stay short of xs; water from beyond it flows away from the well.
  for (double s : {5.0, 40.0, 70.0}) {
    const Pathline line = tracer.trace({500.0 + s, 500.0, Direction::forward});
    EXPECT_EQ(line.endReason, EndReason::well);
    EXPECT_NEAR(line.travelTime(), downstream(s), 1e-3 * downstream(s)) << s;
    std::printf("down %g: %.6f vs %.6f steps %lld\n", s, line.travelTime(), downstream(s),
                (long long)line.steps);
  }
}

}  // namespace
}  // namespace quorlan::analysis
