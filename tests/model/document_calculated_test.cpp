// Documents saved after a real calculation: the stored flow net comes back and
// is drawn without calculating again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "document_test_support.h"
#include "model/document_file.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "solvers/calculate.h"
#include "support/polyline_sink.h"

namespace quorlan {
namespace {

using testing::documentBytes;

class ContourCounter : public PolylineSink {
 public:
  void polyline(const char* field, float, int band, const std::vector<std::pair<float, float>>&) override {
    ++lines[field];
    bands[field].insert(band);
  }
  std::map<std::string, int> lines;
  std::map<std::string, std::set<int>> bands;
};

ContourCounter contoursDrawn(const ProblemState& state) {
  RecordingSurface surface;
  ContourCounter counter;
  drawFlowNet(state, surface, PictureColors{}, &counter);
  return counter;
}

ProblemState reopened(const ProblemState& saved) {
  ProblemState opened;  // a program that has calculated nothing
  std::istringstream in(documentBytes(saved));
  EXPECT_EQ(readDocument(in, opened), std::nullopt);
  return opened;
}

TEST(CalculatedDocument, WellsResultReopensWithItsInsertedRowsAndBands) {
  ProblemState calculated;  // the start problem: two wells at y = 500
  ASSERT_EQ(calculate(calculated), std::nullopt);
  ASSERT_EQ(calculated.result.resultNz, 52);

  const ProblemState opened = reopened(calculated);
  EXPECT_EQ(opened.problem.nz, 51);
  EXPECT_EQ(opened.result.resultNz, 52);
  ASSERT_EQ(opened.result.zCoords.size(), 52u);
  EXPECT_EQ(opened.result.zCoords[25], 499.999f);
  EXPECT_EQ(opened.result.zCoords[26], 500.001f);
  EXPECT_EQ(opened.result.zCoords[1] - opened.result.zCoords[0], 20.0f);
  EXPECT_EQ(opened.result.headGrid.size(), 51u * 52u);
  EXPECT_EQ(opened.result.psiBandCount, 2);
  EXPECT_EQ(opened.result.psiBandEnd[0], 25);
  EXPECT_EQ(opened.result.psiBandEnd[1], 52);
  EXPECT_EQ(storedPlotReady(opened), storedPlotReady(calculated));
  EXPECT_EQ(opened.levels.headLevelCount, calculated.levels.headLevelCount);
  EXPECT_EQ(opened.levels.psiLevelCount, calculated.levels.psiLevelCount);

  // Drawn at once, band by band, as the calculated state is.
  const ContourCounter drawn = contoursDrawn(opened);
  const ContourCounter original = contoursDrawn(calculated);
  EXPECT_GT(drawn.lines.at("head"), 0);
  EXPECT_GT(drawn.lines.at("psi"), 0);
  EXPECT_EQ(drawn.bands.at("psi"), original.bands.at("psi"));
  EXPECT_EQ(drawn.bands.at("psi").size(), 2u);
}

TEST(CalculatedDocument, EveryProblemTypeSurvivesTheRoundTrip) {
  for (int32_t type = 0; type <= 3; ++type) {
    ProblemState calculated;
    calculated.problem.problemType = type;
    ASSERT_EQ(calculate(calculated), std::nullopt) << type;
    const ProblemState opened = reopened(calculated);
    EXPECT_EQ(opened.result.resultNx, calculated.result.resultNx) << type;
    EXPECT_EQ(opened.result.resultNz, calculated.result.resultNz) << type;
    // The file holds resultNz rows; the wells solution keeps spare room past them.
    ASSERT_EQ(opened.result.zCoords.size(), static_cast<size_t>(calculated.result.resultNz)) << type;
    for (size_t j = 0; j < opened.result.zCoords.size(); ++j) {
      // Eight significant digits give each float back or its neighbour.
      const float a = calculated.result.zCoords[j], b = opened.result.zCoords[j];
      EXPECT_TRUE(a == b || b == std::nextafter(a, INFINITY) || b == std::nextafter(a, -INFINITY))
          << type << ": row " << j << " " << a << " read as " << b;
    }
    EXPECT_EQ(documentProblem(opened), std::nullopt) << type;
    // A saved result reopens as something that saves again identically.
    EXPECT_EQ(documentBytes(opened), documentBytes(reopened(opened))) << type;
    EXPECT_GT(contoursDrawn(opened).lines["head"], 0) << type;
  }
}

TEST(CalculatedDocument, SavedBeforeAnyCalculationReopensWithoutContours) {
  const ProblemState opened = reopened(ProblemState{});
  EXPECT_EQ(storedPlotReady(opened), (std::array<int32_t, 10>{}));
  EXPECT_TRUE(contoursDrawn(opened).lines.empty());
}

TEST(CalculatedDocument, OpeningReplacesACalculatedProblemCompletely) {
  ProblemState open;  // the program has just calculated the wells problem
  ASSERT_EQ(calculate(open), std::nullopt);
  const ProblemState saved = testing::smallFilledState();
  std::istringstream in(documentBytes(saved));
  ASSERT_EQ(readDocument(in, open), std::nullopt);
  // Spare entries past the stored counts keep what the open problem had there;
  // everything else is the file's.
  ProblemState expected = saved;
  expected.fileOnly.wellRow.back() = open.fileOnly.wellRow.back();
  expected.result.psiBandEnd.back() = open.result.psiBandEnd.back();
  expected.fileOnly.psiBandCutY.back() = open.fileOnly.psiBandCutY.back();
  EXPECT_EQ(open, expected);
}

}  // namespace
}  // namespace quorlan
