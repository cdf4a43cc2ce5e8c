// The discharge through a line in plan against the flux integrated along it, and
// the water a closed walk round a well takes or gives.
#include "analysis/line_flux.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

// b times the flux across the segment to the right of the walk, integrated.
double integratedDischarge(const WellsField& field, const FluxLine& l) {
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  return field.thickness() * testing::integrate(
                                 [&](double t) {
                                   const Vector2 q = field.flux(l.x1 + t * dx, l.y1 + t * dy);
                                   return q.x * dy - q.z * dx;  // q . n_right |P2 - P1|
                                 },
                                 0.0, 1.0, 2000);
}

TEST(LineDischarge, IsTheFluxIntegratedAcrossTheLine) {
  const WellsField field(testing::startProblem(3));
  const FluxLine lines[] = {
      {500, 0, 500, 1000},    // between the wells, upward
      {500, 1000, 500, 0},    // the same walked down
      {0, 600, 1000, 600},    // above both wells
      {100, 0, 100, 1000},    // left of both: across both cuts of the stream function
      {150, 450, 250, 480},   // short, beside the injecting well
      {-500, 500, 150, 500},  // along the axis towards the well's cut
  };
  for (const FluxLine& line : lines) {
    ASSERT_FALSE(wellOnLine(field, line));
    EXPECT_NEAR(lineDischarge(field, line), integratedDischarge(field, line), 1e-6 * 200)
        << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2;
  }
}

TEST(LineDischarge, RoundAWellCounterClockwiseIsItsRate) {
  // Walked counter-clockwise, the right of each side is outside: what crosses is
  // what the well gives (the uniform flow passes through and cancels).
  const WellsField field(testing::startProblem(3));
  for (int w = 0; w < 2; ++w) {
    const double x = field.wells()[w].x, y = field.wells()[w].y, r = 30;
    const double corners[5][2] = {
        {x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}, {x - r, y - r}};
    double total = 0.0;
    for (int k = 0; k < 4; ++k)
      total += lineDischarge(field, {corners[k][0], corners[k][1], corners[k + 1][0], corners[k + 1][1]});
    EXPECT_NEAR(total, field.wells()[w].rate * (2 * testing::kPi / 6.283185005187988), 1e-9);
  }
}

TEST(LineDischarge, FindsAWellOnTheLine) {
  const WellsField field(testing::startProblem(3));
  EXPECT_EQ(wellOnLine(field, {0, 500, 1000, 500}), 0);
  EXPECT_EQ(wellOnLine(field, {800, 500, 900, 900}), 1);  // at its start
  EXPECT_FALSE(wellOnLine(field, {0, 500.01, 1000, 500.01}));
  EXPECT_FALSE(wellOnLine(field, {0, 500, 150, 500}));  // stops short
}

}  // namespace
}  // namespace quorlan::analysis
