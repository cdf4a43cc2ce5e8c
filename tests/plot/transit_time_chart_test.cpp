// The transit-time figure: its bins, its lines on a recording surface and the
// table Copy gives.
#include "plot/transit_time_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plot/recording_surface.h"

namespace quorlan {
namespace {

TransitTimeCurve curve(const char* name, Color color, std::vector<TransitTimeCurve::Sample> samples) {
  TransitTimeCurve c;
  c.name = name;
  c.color = color;
  c.samples = std::move(samples);
  for (const auto& s : c.samples) c.discharge += s.weight;
  return c;
}

// Whole: 2 days (weight 1), 30 days (3), 500 days (4); a system holding the last two.
TransitTimeChart fixture() {
  TransitTimeChart chart;
  chart.curves.push_back(curve("Whole section", kBlack, {{30, 1}, {2, 1}, {500, 4}, {30, 2}}));
  chart.curves.push_back(curve("Flow system 1 (regional)", flowSystemCurveColor(0), {{30, 3}, {500, 4}}));
  chart.curves.back().median = 500;
  return chart;
}

TEST(TransitTimeChart, BinsAreFiveADecadeOverTheTimesAndEachCurveSumsToOne) {
  const TransitTimeBins bins = transitTimeBins(fixture());
  ASSERT_EQ(bins.edges.size(), 16u);  // 1 day to 1000 days
  EXPECT_DOUBLE_EQ(bins.edges.front(), 1.0);
  EXPECT_NEAR(bins.edges.back(), 1000.0, 1e-9);
  // 2 days lies in (10^0.2, 10^0.4], 30 in (10^1.4, 10^1.6], 500 in (10^2.6, 10^2.8].
  const std::vector<double>& whole = bins.inBin[0];
  EXPECT_DOUBLE_EQ(whole[1], 1.0 / 8);
  EXPECT_DOUBLE_EQ(whole[7], 3.0 / 8);
  EXPECT_DOUBLE_EQ(whole[13], 4.0 / 8);
  EXPECT_DOUBLE_EQ(bins.inBin[1][7], 3.0 / 7);
  for (size_t c = 0; c < 2; ++c) {
    double sum = 0.0;
    for (double f : bins.inBin[c]) sum += f;
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(bins.younger[c].front(), 0.0);
    EXPECT_EQ(bins.younger[c].back(), 1.0);
    EXPECT_TRUE(std::is_sorted(bins.younger[c].begin(), bins.younger[c].end()));
  }
  EXPECT_DOUBLE_EQ(bins.younger[0][8], 4.0 / 8);  // at or below 10^1.6 days

  // One time alone still spans a decade; no weight gives no bins.
  TransitTimeChart single;
  single.curves.push_back(curve("Whole section", kBlack, {{100, 2}}));
  EXPECT_EQ(transitTimeBins(single).edges.size(), static_cast<size_t>(kBinsPerDecade + 1));
  TransitTimeChart empty;
  empty.curves.push_back(curve("Whole section", kBlack, {{100, 0}}));
  EXPECT_TRUE(transitTimeBins(empty).edges.empty());
}

// The lines each curve draws, in its own pen, between one SelectPen and the next.
std::vector<std::vector<DrawOp>> linesInPen(const RecordingSurface& surface, Color color) {
  std::vector<std::vector<DrawOp>> runs;
  bool inPen = false;
  for (const DrawOp& op : surface.ops()) {
    if (op.kind == DrawOpKind::selectPen) {
      inPen = op.pen.color == color;
      if (inPen) runs.emplace_back();
    } else if (inPen && (op.kind == DrawOpKind::moveTo || op.kind == DrawOpKind::lineTo)) {
      runs.back().push_back(op);
    }
  }
  return runs;
}

TEST(TransitTimeChart, EachCurveDrawsItsHistogramAndARisingCumulativeCurveInItsColour) {
  RecordingSurface surface;
  drawTransitTimeChart(fixture(), surface);
  for (const Color color : {kBlack, flowSystemCurveColor(0)}) {
    if (color == kBlack) continue;  // the frame shares the text colour
    const auto runs = linesInPen(surface, color);
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<DrawOp>& ops = runs[0];
    ASSERT_GE(ops.size(), 4u);
    size_t moves = 0;
    for (const DrawOp& op : ops) moves += op.kind == DrawOpKind::moveTo;
    EXPECT_EQ(moves, 3u);  // histogram, cumulative curve, legend stroke
    // The cumulative curve rises left to right and ends at the top of its frame.
    std::vector<DrawOp> cumulative;
    int run = 0;
    for (const DrawOp& op : ops) {
      run += op.kind == DrawOpKind::moveTo;
      if (run == 2) cumulative.push_back(op);
    }
    ASSERT_EQ(cumulative.size(), 3u);  // its start and its two samples
    for (size_t k = 1; k < cumulative.size(); ++k) {
      EXPECT_GE(cumulative[k].x, cumulative[k - 1].x);
      EXPECT_GT(cumulative[k].y, cumulative[k - 1].y);
    }
    const int32_t frameTop = cumulative.back().y;
    const int32_t frameBottom = cumulative.front().y;
    // 3 of 7 parts of the water at the first sample.
    EXPECT_NEAR(cumulative[1].y - frameBottom, (frameTop - frameBottom) * 3.0 / 7, 1.0);
  }
  // The pen and the font are given back.
  const auto& ops = surface.ops();
  EXPECT_EQ(ops.back().kind, DrawOpKind::selectFont);
}

TEST(TransitTimeChart, ATableOfStatisticsAndBinsIsWhatCopyGives) {
  TransitTimeChart chart = fixture();
  chart.curves.resize(1);
  chart.curves[0].mean = 253.75;
  const std::string table = transitTimeTable(chart);
  EXPECT_EQ(table.substr(0, table.find("\n\n") + 1),
            "Transit times of the discharge\n"
            "Curve\tDischarge (m²/day per metre)\tMean (days)\tMedian (days)\t5th percentile (days)\t"
            "95th percentile (days)\n"
            "Whole section\t8\t253.75\t0\t0\t0\n");
  EXPECT_NE(table.find("Bin from (days)\tBin to (days)\tWhole section: fraction in bin\tWhole section: younger\n"),
            std::string::npos);
  EXPECT_NE(table.find("\n25.1189\t39.8107\t0.375\t0.5\n"), std::string::npos) << table;
}

}  // namespace
}  // namespace quorlan
