// The plan's flow net with line or area sinks: its streamlines are the ones the
// calculation traced through the discharge, not contours of the multivalued psi;
// with elements whose psi is single-valued (walls), psi is contoured as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/flow_net_contours.h"
#include "support/calculated_start_problem.h"

namespace quorlan::traced_streamlines_test {
namespace {

struct Line {
  float level = 0.0f;
  std::vector<WorldPoint> points;
};

// Joins each field's pieces into whole lines.
class Lines : public ContourSink {
 public:
  void piece(const ContourPiece& p) override {
    std::vector<Line>& lines = std::string(p.field) == "psi" ? psi : head;
    if (!p.continues || lines.empty()) lines.push_back({p.level, {}});
    // A continuing piece starts where the one before ended.
    const size_t skip = p.continues && !lines.back().points.empty() ? 1 : 0;
    lines.back().points.insert(lines.back().points.end(), p.points.begin() + static_cast<std::ptrdiff_t>(skip),
                               p.points.end());
  }
  std::vector<Line> psi;
  std::vector<Line> head;
};

ProblemState calculatedWith(LineElementKind kind) {
  return testing::calculated(3, [kind](ProblemState& s) {
    const FlowResult& r = s.result;
    const float x = r.plotXMin + 0.6f * (r.plotXMax - r.plotXMin);
    const float reach = r.plotZMax - r.plotZMin;
    LineElement line;
    line.kind = kind;
    for (int k = 0; k <= 12; ++k) line.vertices.push_back({x, r.plotZMin - reach + k * reach / 4.0f, 8.0f});
    s.problem.elements.lines.push_back(line);
    s.problem.elements.reference = {true, r.plotXMin, r.plotZMin, 10.0f};
  });
}

TEST(TracedStreamlines, ARiverPlanDrawsTheTracedStreamlinesInPlaceOfPsiContours) {
  const ProblemState s = calculatedWith(LineElementKind::river);
  // As many as the psi levels the calculation started with (40).
  ASSERT_EQ(s.result.tracedStreamlines.size(), 40u);
  Lines lines;
  traceFlowNetContours(s, lines);
  ASSERT_EQ(lines.psi.size(), s.result.tracedStreamlines.size());
  for (size_t i = 0; i < lines.psi.size(); ++i) {
    const TracedStreamline& traced = s.result.tracedStreamlines[i];
    EXPECT_EQ(lines.psi[i].level, traced.discharge);
    ASSERT_EQ(2 * lines.psi[i].points.size(), traced.points.size()) << i;
    for (size_t k = 0; k < lines.psi[i].points.size(); ++k) {
      EXPECT_EQ(lines.psi[i].points[k].x, traced.points[2 * k]);
      EXPECT_EQ(lines.psi[i].points[k].z, traced.points[2 * k + 1]);
    }
  }
  EXPECT_FALSE(lines.head.empty());  // the heads are contoured as ever
  // Seeds at equal discharge: their levels step by one share.
  for (size_t i = 1; i < lines.psi.size(); ++i)
    EXPECT_NEAR(lines.psi[i].level - lines.psi[i - 1].level, lines.psi[1].level - lines.psi[0].level,
                1e-3f * lines.psi[1].level);
}

TEST(TracedStreamlines, AWallKeepsPsiContouredAndTheClassicPlanTracesNothing) {
  const ProblemState walled = calculatedWith(LineElementKind::wall);
  EXPECT_TRUE(walled.result.tracedStreamlines.empty());
  Lines lines;
  traceFlowNetContours(walled, lines);
  EXPECT_FALSE(lines.psi.empty());
  EXPECT_TRUE(testing::calculated(3).result.tracedStreamlines.empty());
}

}  // namespace
}  // namespace quorlan::traced_streamlines_test
