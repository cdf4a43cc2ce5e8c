// The probability contours the picture draws: where the share of realisations
// crosses each level, in that level's colour, labelled once per map.
#include "ensemble/probability_overlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan::ensemble {
namespace {

// Fifteen realisations over a 1000 m plan of 11 x 11 nodes: realisation r
// captures the nodes with x < 1000 (r + 0.5) / 15, so the share captured falls
// from 1 at x = 0 column by column; each level is crossed where the shares of
// the columns either side, linearly interpolated, reach it.
TEST(ProbabilityContours, CrossEachLevelWhereTheShareDoes) {
  const MapGrid grid{{0.0, 1000.0, 0.0, 1000.0}, 11, 11};
  CaptureCounts counts(grid, {{0, std::nullopt}, {0, 3650.0f}});
  constexpr int kRealisations = 15;  // no share of a column is a level
  std::vector<double> share(static_cast<size_t>(grid.nx), 0.0);
  for (int r = 0; r < kRealisations; ++r) {
    std::vector<analysis::NodeFate> fates(grid.nodes());
    for (int j = 0; j < grid.ny; ++j)
      for (int i = 0; i < grid.nx; ++i)
        if (grid.x(i) < 1000.0 * (r + 0.5) / kRealisations) fates[static_cast<size_t>(j) * grid.nx + i] = {0, 1000.0};
    counts.addFates(fates);
    for (int i = 0; i < grid.nx; ++i) share[static_cast<size_t>(i)] += grid.x(i) < 1000.0 * (r + 0.5) / kRealisations ? 1.0 / kRealisations : 0.0;
  }
  FlowNetOverlay overlay;
  addProbabilityContours(counts, overlay);
  ASSERT_EQ(overlay.legend.size(), 1u);
  EXPECT_NE(overlay.legend[0].find("0.1, 0.5, 0.9"), std::string::npos);
  int labels = 0;
  for (size_t k = 0; k < std::size(kProbabilityLevels); ++k) {
    const double level = kProbabilityLevels[k];
    size_t i = 0;
    while (i + 2 < share.size() && !(share[i] > level && share[i + 1] < level)) ++i;
    const double expected = grid.x(static_cast<int>(i)) + 100.0 * (share[i] - level) / (share[i] - share[i + 1]);
    int lines = 0;
    for (const LabelledLine& line : overlay.labelledLines) {
      if (line.color != kProbabilityColors[k]) continue;
      ++lines;
      labels += line.label.empty() ? 0 : 1;
      ASSERT_GE(line.points.size(), 2u);
      for (const WorldPoint& p : line.points) EXPECT_NEAR(p.x, expected, 1e-3) << kProbabilityLevels[k];
    }
    EXPECT_GE(lines, 2) << kProbabilityLevels[k];  // the steady map's and the isochrone's
  }
  EXPECT_EQ(labels, 6);  // each level of each map once
  bool timed = false;
  for (const LabelledLine& line : overlay.labelledLines) timed = timed || line.label == "P 0.5 (3650 d)";
  EXPECT_TRUE(timed);
}

}  // namespace
}  // namespace quorlan::ensemble
