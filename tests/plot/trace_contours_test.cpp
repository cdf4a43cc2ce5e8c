// The tracing call without a drawing: world-coordinate pieces with their field
// and band, band by band as asked.
#include "plot/trace_contours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/flow_result.h"

namespace quorlan {
namespace {

struct SeenEvent {
  std::string event;
  int band = 0;
  std::vector<WorldPoint> points;
};

class Recorder : public ContourSink {
 public:
  std::vector<SeenEvent> seen;
  void beginBand(const char* field, int band, RowBand) override {
    seen.push_back({std::string("band ") + field, band, {}});
  }
  void piece(const ContourPiece& p) override {
    seen.push_back(
        {std::string(p.field) + " " + std::to_string(p.level), p.band, {p.points.begin(), p.points.end()}});
  }
};

// A 2 x 4 grid over x = 0, 10 and z = 0, 1, 2, 3 whose value is z: each level is a
// horizontal line across the band it lies in.
struct Ramp {
  std::vector<float> xs{0.0f, 10.0f};
  std::vector<float> zs{0.0f, 1.0f, 2.0f, 3.0f};
  std::vector<float> values = std::vector<float>(8);
  Ramp() {
    for (int64_t i = 0; i < 2; ++i)
      for (int64_t j = 0; j < 4; ++j) values[nodeIndex(i, j, 4)] = static_cast<float>(j);
  }
  FieldSamples samples() const { return {xs, zs, values}; }
};

TEST(TraceContours, GivesWorldPiecesBandByBandWithTheirNumbers) {
  const Ramp ramp;
  const std::vector<NumberedBand> bands{{{0, 2}, 1}, {{2, 2}, 2}};
  const std::vector<float> levels{0.5f, 2.5f};
  Recorder recorder;
  traceContours(ramp.samples(), bands, levels, "psi", recorder);
  ASSERT_EQ(recorder.seen.size(), 4u);
  EXPECT_EQ(recorder.seen[0].event, "band psi");
  EXPECT_EQ(recorder.seen[1].event, "psi 0.500000");  // 2.5 lies outside rows 0..1
  EXPECT_EQ(recorder.seen[1].band, 1);
  EXPECT_EQ(recorder.seen[1].points.front().z, 0.5f);
  EXPECT_EQ(recorder.seen[1].points.back().z, 0.5f);
  EXPECT_EQ(recorder.seen[2].event, "band psi");
  EXPECT_EQ(recorder.seen[3].event, "psi 2.500000");
  EXPECT_EQ(recorder.seen[3].band, 2);
}

TEST(TraceContours, ABandBeyondTheSamplesOrTooThinTracesNothing) {
  const Ramp ramp;
  const std::vector<NumberedBand> bands{{{3, 2}, 1}, {{-1, 2}, 2}, {{1, 1}, 3}};
  const std::vector<float> levels{1.0f, 1.5f};
  Recorder recorder;
  traceContours(ramp.samples(), bands, levels, "head", recorder);
  // Only the one-row band begins (the layer boundaries are drawn from it); nothing is traced.
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].band, 3);
}

TEST(TraceContours, BothTracersGiveTheSamePieces) {
  const Ramp ramp;
  const std::vector<NumberedBand> whole{{{0, 4}, 0}};
  const std::vector<float> levels{0.25f, 1.0f, 2.75f};
  Recorder fast, reference;
  traceContours(ramp.samples(), whole, levels, "head", fast, {TracerKind::fast, 2});
  traceContours(ramp.samples(), whole, levels, "head", reference, {TracerKind::reference, 1});
  ASSERT_EQ(fast.seen.size(), reference.seen.size());
  for (size_t k = 0; k < fast.seen.size(); ++k) {
    EXPECT_EQ(fast.seen[k].event, reference.seen[k].event);
    EXPECT_EQ(fast.seen[k].points, reference.seen[k].points);
  }
}

}  // namespace
}  // namespace quorlan
