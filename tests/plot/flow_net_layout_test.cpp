/*
 * Checks the arithmetic that places the picture, without drawing anything: a domain is fitted and
 * centred in the area from 180 to 1150 by 220 to 920, and the frame then leads to scales, font,
 * ticks and axis letters. Further tests turn row counts and cut lists into the row bands for the
 * streamlines. Many expected integers come from truncated products, so a change of rounding or
 * precision shows up as a shift of one unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/flow_net_drawing.h"

namespace quorlan {

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through the namespace of
// the argument's type, and that lookup does not enter an unnamed namespace nested in it.
void PrintTo(const LogicalRect& r, std::ostream* out) {
  *out << "{left " << r.left << ", bottom " << r.bottom << ", right " << r.right << ", top " << r.top << "}";
}

namespace {

struct FrameCase {
  const char* name;
  double width, height, scale;
  // Empty where the width, height or scale cannot give a frame.
  std::optional<LogicalRect> frame;
};

// Without a printer GoogleTest would show the raw bytes of the case.
void PrintTo(const FrameCase& c, std::ostream* out) {
  *out << c.name;
}

class PlotFrameFit : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PlotFrameFit, FitsAndCentresTheFrame) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(plotFrame(c.width, c.height, c.scale), c.frame);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The area is 970 by 700 around the centre 665, 570. For longSection the needed height 97 is
// halved to 48 by integer division, hence 570 - 48 = 522 and 570 + 48 = 618. The case names become
// part of the test names, so they must be unique and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Domains, PlotFrameFit,
                         ::testing::Values(
                             // The default wells plan: needW 700 < 970, full height.
                             FrameCase{"squarePlan", 1000, 1000, 1, LogicalRect{315, 220, 1015, 920}},
                             // Ten times as long as deep: full width, needH 97.
                             FrameCase{"longSection", 200, 20, 1, LogicalRect{180, 522, 1150, 618}},
                             // The same stretched ten times: 700 by 700.
                             FrameCase{"longSectionScaled", 200, 20, 10, LogicalRect{315, 220, 1015, 920}},
                             // Odd needW: the half is an integer division, then centring moves both sides.
                             FrameCase{"oddWidth", 1001, 1000, 1, LogicalRect{315, 220, 1015, 920}},
                             FrameCase{"tall", 100, 1000, 1, LogicalRect{630, 220, 700, 920}},
                             // Extremely thin: the frame collapses but nothing divides by zero.
                             FrameCase{"needleThin", 1, 1e9, 1, LogicalRect{665, 220, 665, 920}},
                             FrameCase{"needleFlat", 1e9, 1, 1, LogicalRect{180, 570, 1150, 570}},
                             FrameCase{"zeroWidth", 0, 1000, 1, std::nullopt},
                             FrameCase{"zeroHeight", 1000, 0, 1, std::nullopt},
                             FrameCase{"negativeWidth", -10, 1000, 1, std::nullopt},
                             FrameCase{"zeroScale", 1000, 1000, 0, std::nullopt},
                             FrameCase{"negativeScale", 1000, 1000, -1, std::nullopt},
                             FrameCase{"infiniteWidth", kInf, 1000, 1, std::nullopt},
                             FrameCase{"nanScale", 1000, 1000, kNaN, std::nullopt},
                             FrameCase{"overflowingRatio", 1e300, 1e-300, 1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

const LogicalRect kDefaultFrame{315, 220, 1015, 920};

TEST(FlowNetLayout, DefaultFrameScalesAndFont) {
  const float zs = zScale(kDefaultFrame, 1000.0);
  EXPECT_EQ(zs, 0.7f);
  // The float nearest to 0.7 is slightly below it. The tick positions depend on this, since
  // truncation then drops a whole unit.
  EXPECT_LT(zs, 0.7);
  EXPECT_EQ(xScale(kDefaultFrame, 1000.0), 0.7f);
  EXPECT_EQ(labelFont(kDefaultFrame), (FontRequest{23, 14, 400}));
  EXPECT_EQ(labelFont(LogicalRect{180, 522, 1150, 618}), (FontRequest{17, 10, 400}));
}

TEST(FlowNetLayout, VerticalTicksOfTheDefaultFrame) {
  const auto ticks = verticalTicks(kDefaultFrame, 0.7f, 1000.0, 0.0f);
  ASSERT_EQ(ticks.size(), 11u);
  // For 300 the product with 0.7f is just under 210, is truncated to 209 and gives 220 + 209 =
  // 429. The product has to be formed in double: in float it would round up to 210.
  const int32_t expected[] = {220, 289, 359, 429, 499, 569, 639, 709, 779, 849, 919};
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(ticks[i].position, expected[i]) << i;
    EXPECT_EQ(ticks[i].labelX, 218);
    EXPECT_EQ(ticks[i].labelY, expected[i] + 10);
  }
  // Padded on the left to five characters, so the numbers end in line beside the axis. The
  // horizontal labels are padded on the right instead.
  EXPECT_EQ(ticks[0].label, "    0");
  EXPECT_EQ(ticks[1].label, "  100");
  EXPECT_EQ(ticks[10].label, " 1000");
}

TEST(FlowNetLayout, HorizontalTicksOfTheDefaultFrame) {
  const auto ticks = horizontalTicks(kDefaultFrame, 0.7f, 1000.0, 0.0f);
  ASSERT_EQ(ticks.size(), 11u);
  const int32_t expected[] = {315, 384, 454, 524, 594, 664, 734, 804, 874, 944, 1014};
  for (size_t i = 0; i < 11; ++i) {
    EXPECT_EQ(ticks[i].position, expected[i]) << i;
    EXPECT_EQ(ticks[i].labelY, 197);
  }
  // A label moves left of its tick by DigitCount + 2 half-digit steps of 4.85, truncated. For 0
  // two steps give 9 and 315 - 9 = 306; for 100 four steps give 19 and 384 - 19 = 365; for 1000
  // five steps give 24 and 1014 - 24 = 990.
  EXPECT_EQ(ticks[0].label, "0    ");
  EXPECT_EQ(ticks[0].labelX, 306);
  EXPECT_EQ(ticks[1].label, "100  ");
  EXPECT_EQ(ticks[1].labelX, 365);
  EXPECT_EQ(ticks[10].label, "1000 ");
  EXPECT_EQ(ticks[10].labelX, 990);
}

TEST(FlowNetLayout, TickLabelsStartAtTheDomainMinimum) {
  const auto ticks = horizontalTicks(kDefaultFrame, 0.7f, 1000.0, -500.0f);
  EXPECT_EQ(ticks[0].label, "-500 ");
  // The label is the minimum plus the distance along the axis: -500 + 5 * 100 = 0.
  EXPECT_EQ(ticks[5].label, "0    ");
  EXPECT_EQ(ticks[10].label, "500  ");
  // DigitCount(-500) = 2: four half-digit steps of 4.85 left of the tick.
  EXPECT_EQ(ticks[0].labelX, 315 - 19);
}

TEST(FlowNetLayout, AxisLettersOfTheDefaultFrame) {
  const AxisLetters letters = axisLetters(kDefaultFrame);
  // Each letter sits at the middle of its own axis: 570 is halfway between 220 and 920, 665
  // halfway between 315 and 1015.
  EXPECT_EQ(letters.yLetterX, 177);
  EXPECT_EQ(letters.yLetterY, 570);
  EXPECT_EQ(letters.xLetterX, 665);
  EXPECT_EQ(letters.xLetterY, 150);
}

struct DigitCase {
  double value;
  int32_t digits;
};

TEST(FlowNetLayout, DigitCount) {
  // The results follow the base-ten logarithm of the magnitude, cut toward zero: 0.002 has about
  // -2.7 and gives -2, and -100 gives 2 like 100. Zero and 0.0009 give 0, as does a value that is
  // not a number.
  const DigitCase cases[] = {{0.0, 0},    {0.0009, 0}, {0.001, -3}, {0.002, -2},     {0.5, 0},
                             {1.0, 0},    {9.99, 0},   {10.0, 1},   {100.0, 2},      {-100, 2},
                             {1000.0, 3}, {1e38, 38},  {kNaN, 0},   {kInf, 16777216}};
  for (const DigitCase& c : cases) EXPECT_EQ(DigitCount(c.value), c.digits) << c.value;
}

struct BandCase {
  const char* name;
  int32_t resultNz;
  int32_t count;
  std::vector<int32_t> ends;
  // Each band is its first row and its number of rows, not its first and last row.
  std::vector<RowBand> bands;
};

void PrintTo(const BandCase& c, std::ostream* out) {
  *out << c.name;
}

class WellsBands : public ::testing::TestWithParam<BandCase> {};

// An entry names the last row below a cut, while the closing entry equals the row count. With 60
// rows, {10, 30, 60} gives rows 0 to 10, 11 to 30 and 31 to 59.
TEST_P(WellsBands, NeverReadOutsideTheGridNorJoinRowsAcrossACut) {
  const BandCase& c = GetParam();
  ProblemState state;
  state.result.resultNz = c.resultNz;
  state.result.psiBandCount = c.count;
  state.result.psiBandEnd = c.ends;
  EXPECT_EQ(wellsPsiBands(state), c.bands);
}

// Entries outside the grid or below the rows already taken are passed over, and the next usable
// entry continues from the same first row. If the closing entry is too large, as 53 for 52 rows,
// the rows above the last cut get no band. The largest int32_t must be rejected before one is
// added to it, since that sum would overflow.
INSTANTIATE_TEST_SUITE_P(
    Lists, WellsBands,
    ::testing::Values(
        // The start problem: the cut lies between rows 25 and 26; row 25 goes with the band below.
        BandCase{"startProblem", 52, 2, {25, 52}, {{0, 26}, {26, 26}}},
        BandCase{"noWells", 51, 1, {51}, {{0, 51}}},
        BandCase{"twoCuts", 60, 3, {10, 30, 60}, {{0, 11}, {11, 20}, {31, 29}}},
        // Cuts in neighbouring intervals leave a band of two rows.
        BandCase{"adjacentCuts", 60, 3, {10, 12, 60}, {{0, 11}, {11, 2}, {13, 47}}},
        BandCase{"cutAtTheBottom", 52, 2, {0, 52}, {{0, 52}}},
        BandCase{"cutOnRowOne", 52, 2, {1, 52}, {{0, 2}, {2, 50}}},
        BandCase{"negativeEntry", 52, 2, {-5, 52}, {{0, 52}}},
        BandCase{"entryBeyondTheGrid", 52, 2, {70, 52}, {{0, 52}}},
        BandCase{"lastEntryBeyondTheGrid", 52, 2, {25, 53}, {{0, 26}}},
        BandCase{"entriesGoingDown", 52, 3, {30, 20, 52}, {{0, 31}, {31, 21}}},
        BandCase{"countBeyondTheList", 52, 9, {25, 52}, {{0, 26}, {26, 26}}},
        BandCase{"noBands", 52, 0, {25, 52}, {}}, BandCase{"negativeCount", 52, -3, {25, 52}, {}},
        BandCase{"hugeEntry", 52, 2, {std::numeric_limits<int32_t>::max(), 52}, {{0, 52}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerBands, ThreeBandsFromTheBottom) {
  ProblemState state;
  state.result.resultNz = 51;
  EXPECT_EQ(layerPsiBands(state), (std::vector<RowBand>{{0, 17}, {17, 17}, {34, 17}}));
  state.result.resultNz = 10;
  // The row count is divided by three as an integer and the top band takes the remainder: 10 rows
  // give 3, 3 and 4.
  EXPECT_EQ(layerPsiBands(state), (std::vector<RowBand>{{0, 3}, {3, 3}, {6, 4}}));
  state.result.resultNz = 2;
  // With fewer than three rows the lower bands are empty but stay in the list, so there are still
  // three entries.
  EXPECT_EQ(layerPsiBands(state), (std::vector<RowBand>{{0, 0}, {0, 0}, {0, 2}}));
}

}  // namespace
}  // namespace quorlan
