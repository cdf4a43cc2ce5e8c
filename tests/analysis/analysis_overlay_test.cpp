/*
 * Checks how analysis results become overlay lines, colours, labels and legend text, using small
 * hand-written polygons and contours instead of a traced run. The expectations fix which shapes
 * are plain lines and which are labelled, that a group of lines carries its label once, and how
 * days and years are rounded.
 */
#include "analysis/analysis_overlay.h"

#include <gtest/gtest.h>

namespace quorlan::analysis {
namespace {

TEST(AnalysisOverlay, IsochronesAreLabelledLinesOfTheirOwnAndSteadyZonesStayGreenLines) {
  AnalysisResult result;
  CaptureZone steady;
  steady.well = 0;
  steady.polygons = {{{0, 0}, {10, 0}, {10, 10}}};
  CaptureZone isochrone = steady;
  // The copy becomes an isochrone by its time; the steady zone keeps the default.
  isochrone.time = 3650.0f;
  isochrone.polygons = {{{1, 1}, {5, 1}, {5, 5}}, {{7, 7}, {8, 7}, {8, 8}}};
  result.captureZones = {steady, isochrone};
  const FlowNetOverlay overlay = analysisOverlay(result);
  ASSERT_EQ(overlay.lines.size(), 1u);
  // Three corners plus the first one repeated.
  EXPECT_EQ(overlay.lines[0].size(), 4u);  // the ring closed
  EXPECT_EQ(overlay.color, kOverlayGreen);
  ASSERT_EQ(overlay.labelledLines.size(), 2u);
  EXPECT_EQ(overlay.labelledColor, kOverlayPurple);
  EXPECT_NE(overlay.labelledColor, overlay.color);
  // 3650 / 365.25 is 9.993, shown to three significant digits.
  EXPECT_EQ(overlay.labelledLines[0].label, "3650 days (9.99 years)");
  EXPECT_EQ(overlay.labelledLines[0].points.front(), overlay.labelledLines[0].points.back());
  EXPECT_EQ(overlay.labelledLines[1].label, "");  // one label for the zone
}

TEST(AnalysisOverlay, AgeContoursAreOrangeLinesLabelledOncePerAgeAndNamedInTheLegend) {
  AnalysisResult result;
  result.ages.emplace();
  result.ages->contours = {{365.25f, {{0, 0}, {1, 1}}}, {365.25f, {{2, 2}, {3, 3}}}, {3652.5f, {{4, 4}, {5, 5}}}};
  const FlowNetOverlay overlay = analysisOverlay(result);
  ASSERT_EQ(overlay.labelledLines.size(), 3u);
  for (const LabelledLine& line : overlay.labelledLines) EXPECT_EQ(line.color, kOverlayOrange);
  EXPECT_EQ(overlay.labelledLines[0].label, "365 days (1 years)");
  // The second contour has the same age as the first, so it stays unlabelled, and the legend below
  // names that age once.
  EXPECT_EQ(overlay.labelledLines[1].label, "");
  EXPECT_EQ(overlay.labelledLines[2].label, "3652 days (10 years)");
  EXPECT_EQ(overlay.labelledLines[2].points, (std::vector<WorldPoint>{{4, 4}, {5, 5}}));
  EXPECT_EQ(overlay.legend, std::vector<std::string>{"Age contours (orange), days (years): 365 (1), 3652 (10)"});
  // Ages without contours add nothing.
  result.ages->contours.clear();
  EXPECT_TRUE(analysisOverlay(result).empty());
}

TEST(AnalysisOverlay, AnIsochronesLabelGivesDaysAndYears) {
  EXPECT_EQ(isochroneLabel(100), "100 days (0.274 years)");
  EXPECT_EQ(isochroneLabel(730.5), "730 days (2 years)");
  EXPECT_EQ(isochroneLabel(36500), "36500 days (99.9 years)");
  // 1e7 / 365.25 is about 27378.5 and is written as the whole number 27379, not cut to three
  // significant digits like the shorter times above.
  EXPECT_EQ(isochroneLabel(1e7), "10000000 days (27379 years)");
}

}  // namespace
}  // namespace quorlan::analysis
