#include "plot/contour_joining.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlan {
namespace {

using Lines = std::vector<ContourLine>;

struct JoinCase {
  const char* name;
  Lines given;
  Lines joined;
};

void PrintTo(const JoinCase& c, std::ostream* out) {
  *out << c.name;
}

class JoiningLines : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoiningLines, JoinsWhereEndsMeet) {
  EXPECT_EQ(joinContourLines(GetParam().given), GetParam().joined);
}

const float kNextToThree = std::nextafter(3.0f, 4.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, JoiningLines,
    ::testing::Values(
        JoinCase{"endOnStart", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 1}}}, {{{0, 0}, {1, 0}, {1, 0}, {2, 1}}}},
        JoinCase{"endOnEndReversesTheSecond", {{{0, 0}, {1, 0}}, {{2, 1}, {1, 0}}}, {{{0, 0}, {1, 0}, {1, 0}, {2, 1}}}},
        JoinCase{"startOnEndGoesInFront", {{{1, 0}, {2, 1}}, {{0, 0}, {1, 0}}}, {{{0, 0}, {1, 0}, {1, 0}, {2, 1}}}},
        // The tracer's order: a contour picked up in short lines, each ending where the one before began.
        JoinCase{"pickedUpBackwards",
                 {{{3, 0}, {4, 0}}, {{2, 0}, {3, 0}}, {{1, 0}, {2, 0}}},
                 {{{1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {4, 0}}}},
        JoinCase{"separateLinesStaySeparate", {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}, {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}},
        JoinCase{"closedInTwoHalves",
                 {{{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}}},
                 {{{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}}},
        // A crossing on a diagonal, interpolated from its two ends, differs in the last bit.
        JoinCase{"endsOneFloatStepApart", {{{0, 0}, {3, 1}}, {{kNextToThree, 1}, {5, 2}}},
                 {{{0, 0}, {3, 1}, {kNextToThree, 1}, {5, 2}}}},
        JoinCase{"endsFurtherApartStaySeparate", {{{0, 0}, {3, 1}}, {{3.001f, 1}, {5, 2}}},
                 {{{0, 0}, {3, 1}}, {{3.001f, 1}, {5, 2}}}},
        // A line split after 50 points that runs back to where it was ends where the contour goes on.
        JoinCase{"runBackDropped",
                 {{{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {{2, 0}, {3, 0}}},
                 {{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}}}},
        JoinCase{"emptyLinesLeftOut", {{}, {{0, 0}, {1, 0}}, {}}, {{{0, 0}, {1, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JoiningLines, AThreeWayMeetingJoinsTheFirstTwoLinesAndKeepsTheThird) {
  // Lines through a grid point on the level all end there: each point stays on exactly one line.
  const Lines given{{{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}, {{1, 1}, {1, 2}}};
  const Lines joined = joinContourLines(given);
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0], (ContourLine{{0, 0}, {1, 1}, {1, 1}, {2, 0}}));
  EXPECT_EQ(joined[1], given[2]);
}

}  // namespace
}  // namespace quorlan
