// The window's uncertainty over the core: its settings as a request, refused
// naming the field, and the probability map as filled areas whose size follows
// the closed form of a field the linear interpolation holds exactly.
#include "ensemble/uncertainty_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan::ensemble {
namespace {

double polygonArea(const std::vector<WorldPoint>& ring) {
  double twice = 0.0;
  for (size_t k = 0; k < ring.size(); ++k) {
    const WorldPoint& a = ring[k];
    const WorldPoint& b = ring[(k + 1) % ring.size()];
    twice += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
  }
  return 0.5 * twice;
}

// Ten realisations over an 11 by 5 map of a 1000 by 400 plan: node i (along x)
// is taken by well 0 in the first i of them and by well 1 in none, so the
// probability rises linearly from 0 to 1 across the plan.
CaptureCounts linearCounts() {
  MapGrid grid{analysis::Domain{0.0, 1000.0, 0.0, 400.0}, 11, 5};
  CaptureCounts counts(grid, {{0, std::nullopt}, {1, std::nullopt}, {0, 100.0f}});
  for (int r = 0; r < 10; ++r) {
    std::vector<analysis::NodeFate> fates(grid.nodes());
    for (int j = 0; j < grid.ny; ++j)
      for (int i = 0; i < grid.nx; ++i)
        if (r < i) fates[static_cast<size_t>(j) * grid.nx + i] = {0, 500.0};
    counts.addFates(fates);
  }
  return counts;
}

TEST(ProbabilityFills, CoverTheAreaOfEachLevelOfALinearField) {
  const CaptureCounts counts = linearCounts();
  FlowNetOverlay overlay;
  addProbabilityFills(counts, std::nullopt, overlay);
  ASSERT_EQ(overlay.fills.size(), std::size(kFillLevels));
  for (size_t k = 0; k < overlay.fills.size(); ++k) {
    double area = 0.0;
    for (const auto& polygon : overlay.fills[k].polygons) {
      EXPECT_GE(polygon.size(), 3u);
      const double a = polygonArea(polygon);
      EXPECT_GT(a, 0.0);  // counter-clockwise, and no piece without area
      area += a;
    }
    // p = x / 1000 at least the level over (1 - level) of the plan.
    EXPECT_NEAR(area, (1.0 - kFillLevels[k]) * 1000.0 * 400.0, 1e-6 * 400000.0) << kFillLevels[k];
    EXPECT_EQ(overlay.fills[k].color, kFillColors[k]);
  }
  EXPECT_EQ(overlay.fillKey.front().label, "P >= 0.1");
  EXPECT_EQ(overlay.legend.back(), "Capture probability (steady), over 10 realisations");

  // The isochrone's map holds no node (its water comes after 100 days).
  FlowNetOverlay within;
  addProbabilityFills(counts, 100.0f, within);
  for (const OverlayFill& fill : within.fills) EXPECT_TRUE(fill.polygons.empty());
  EXPECT_EQ(within.legend.back(), "Capture probability (within 100 d), over 10 realisations");
}

TEST(UncertaintyRequest, TakesTheSettingsOrRefusesNamingTheField) {
  ProblemDefinition plan;
  plan.problemType = 3;
  UncertaintySettings s;
  s.varied = {{"uniformVelocity", "lognormal(0.02,0.3)"}, {"well1.rate", "values(-50,-100)"}};
  s.realisations = 40;
  s.seed = 9;
  s.mapNodes = 31;
  s.time = 3650.0f;
  auto made = uncertaintyRequest(s, plan);
  ASSERT_TRUE(std::holds_alternative<CaptureEnsembleRequest>(made)) << std::get<std::string>(made);
  const CaptureEnsembleRequest& r = std::get<CaptureEnsembleRequest>(made);
  EXPECT_EQ(r.varied.size(), 2u);
  EXPECT_EQ(r.varied[1].name, "well1.rate");
  EXPECT_EQ(r.count, 40);
  EXPECT_EQ(r.seed, 9u);
  EXPECT_EQ(r.mapNx, 31);
  EXPECT_EQ(r.isochrones, std::vector<double>{3650.0});

  const struct {
    void (*change)(UncertaintySettings&);
    const char* words;
  } cases[] = {
      {[](UncertaintySettings& u) { u.varied[0].distribution = "uniform(2,1)"; },
       "Parameter 1 (uniformVelocity): uniform: LO must not be above HI, got 2 and 1."},
      {[](UncertaintySettings& u) { u.varied[1].name = "well3.rate"; },
       "Parameter 2 (well3.rate): the plan has 2 wells, no well 3."},
      {[](UncertaintySettings& u) { u.varied[1].name = "Aare width"; },
       "Parameter 2 (Aare width): a name without blanks"},
      {[](UncertaintySettings& u) { u.realisations = 0; }, "Realisations: expected 1 to 10000000, got 0."},
      {[](UncertaintySettings& u) { u.mapNodes = 1; }, "Map nodes: expected 2 to 1001, got 1."},
      {[](UncertaintySettings& u) { u.time = -1.0f; }, "Travel time: expected 0 (the steady zone) or more days"},
  };
  for (const auto& c : cases) {
    UncertaintySettings bad = s;
    c.change(bad);
    auto refused = uncertaintyRequest(bad, plan);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << c.words;
    EXPECT_EQ(std::get<std::string>(refused).rfind(c.words, 0), 0u) << std::get<std::string>(refused);
  }
}

}  // namespace
}  // namespace quorlan::ensemble
