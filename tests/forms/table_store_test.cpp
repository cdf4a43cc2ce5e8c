/*
 * Pins down the rules between the tables of wells and slopes and the problem state. Cells travel
 * as a flat list of texts, one data row after another: fillTableTexts makes it from the state, and
 * storeTableTexts stores it whole or returns the index of the first bad cell. The number of rows
 * changes through confirmCount, which checks the typed text and the grid size, or directly through
 * changeWellCount and changeSlopeCount. Resizing must keep the file-only lists long enough for
 * checkInvariants and for a document to be read back.
 */
#include "forms/table_store.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/document_file.h"
#include "model/limits.h"
#include "model/problem_lists.h"
#include "support/list_columns.h"

namespace quorlan {
namespace {

using Texts = std::vector<std::string>;

TEST(TableStoreTest, CellIndexRowByRowOverDataColumns) {
  // Row 0 and column 0 are heads, so the index is (row - 1) * (columns - 1) + (column - 1): here 1
  // * 3 + 2 = 5.
  EXPECT_EQ(cellTextIndex(2, 3, 4), 5);
  EXPECT_EQ(cellTextIndex(3, 1, 3), 4);
  EXPECT_EQ(cellTextIndex(1, 1, 4), 0);
  EXPECT_EQ(cellTextIndex(0, 1, 4), -1);  // head row
  EXPECT_EQ(cellTextIndex(1, 0, 4), -1);  // number column
  // With four columns the last one is 3, so column 4 is outside the table and must not run on into
  // the next row.
  EXPECT_EQ(cellTextIndex(1, 4, 4), -1);
}

TEST(TableStoreTest, WellsFillFromTheDefaults) {
  ProblemState state;
  // Each row gives x, y and rate in ten characters with four decimals, so the two default wells
  // make six texts.
  EXPECT_EQ(fillTableTexts(TableKind::Wells, state),
            (Texts{"  200.0000", "  500.0000", "  200.0000", "  800.0000", "  500.0000", " -200.0000"}));
  EXPECT_STREQ(tableTitle(TableKind::Wells), "Well Information");
  ASSERT_EQ(tableColumns(TableKind::Wells).size(), 4u);
  EXPECT_STREQ(tableColumns(TableKind::Wells)[3].head, "Rate");
  EXPECT_EQ(tableColumns(TableKind::Wells)[0].widthTwips, 800);
  EXPECT_EQ(tableColumns(TableKind::Slopes)[2].widthTwips, 1300);
}

TEST(TableStoreTest, OkReadsEveryCellBackRoundedToFourDecimals) {
  ProblemState state;
  state.problem.wells[0].x = 200.123456f;
  // Shown with four decimals this is 0.0000, so pressing OK without an edit stores exactly zero.
  // In the same way 200.123456 comes back as 200.1235.
  state.problem.wells[1].rate = 0.00004f;
  Texts texts = fillTableTexts(TableKind::Wells, state);
  ASSERT_FALSE(storeTableTexts(TableKind::Wells, texts, state));
  EXPECT_EQ(state.problem.wells[0].x, 200.1235f);
  EXPECT_EQ(state.problem.wells[1].rate, 0.0f);
  EXPECT_EQ(state.problem.wells[1].y, 500.0f);
}

TEST(TableStoreTest, EmptyCellsStoreZero) {
  ProblemState state;
  // Read in threes: the first well becomes 12, 0, 0 and the second -3.5, 0, 0. Blanks and a tab
  // count as empty, and the blank before -3.5 is skipped.
  const Texts texts{"12", "", "  ", " -3.5", "\t", "0"};
  ASSERT_FALSE(storeTableTexts(TableKind::Wells, texts, state));
  EXPECT_EQ(wellXs(state), (std::vector<float>{12.0f, -3.5f}));
  EXPECT_EQ(wellYs(state), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(wellRates(state), (std::vector<float>{0.0f, 0.0f}));
}

TEST(TableStoreTest, TheFirstCellThatIsNotANumberIsRefusedAndNothingStored) {
  struct Case {
    Texts texts;
    size_t refused;
  };
  // The number is the index of the refused cell in the flat list. 1e39 is refused because it
  // overflows a float; hexadecimal, inf, a lone minus and trailing letters are refused too. Where
  // cells 0 and 4 are both bad, cell 0 is the one reported.
  const Case cases[] = {
      {{"1", "2", "abc", "4", "5", "6"}, 2},   {{"1", "2", "3", "4", "1e39", "6"}, 4},
      {{"12abc", "2", "3", "4", "x", "6"}, 0}, {{"1", "2", "3", "4", "5", "inf"}, 5},
      {{"1", "0x1A", "3", "4", "5", "6"}, 1},  {{"1", "2", "3", "-", "5", "6"}, 3},
  };
  for (const Case& c : cases) {
    ProblemState state;
    const ProblemState before = state;
    EXPECT_EQ(storeTableTexts(TableKind::Wells, c.texts, state), std::optional<size_t>(c.refused));
    // The good cells before the refused one differ from the defaults, so storing them one at a
    // time would show up here.
    EXPECT_TRUE(state == before);
  }
  ProblemState state;
  EXPECT_EQ(storeTableTexts(TableKind::Slopes, {"150", "slope"}, state), std::optional<size_t>(1));
}

TEST(TableStoreTest, SlopesFillAndStore) {
  ProblemState state;
  EXPECT_EQ(fillTableTexts(TableKind::Slopes, state), (Texts{"  200.0000", "    0.5000"}));
  ASSERT_FALSE(storeTableTexts(TableKind::Slopes, {"150", "-0.25"}, state));
  EXPECT_EQ(segmentEnds(state), std::vector<float>{150.0f});
  EXPECT_EQ(segmentSlopes(state), std::vector<float>{-0.25f});
}

TEST(TableStoreTest, GrowingWellsAppendsWellsAtTheOriginWithRateZero) {
  ProblemState state;
  // The count arrives as text under the field's name, as the dialog would send it; an empty result
  // means it was accepted and applied.
  ASSERT_FALSE(confirmCount(TableKind::Wells, {{"wellCount", "3"}}, state));
  EXPECT_EQ(state.problem.wellCount(), 3);
  EXPECT_EQ(wellXs(state), (std::vector<float>{200, 800, 0}));
  EXPECT_EQ(wellYs(state), (std::vector<float>{500, 500, 0}));
  EXPECT_EQ(wellRates(state), (std::vector<float>{200, -200, 0}));
  // The row list has one entry more than there are wells, and the band cuts have one per well: 4
  // and 3 for three wells.
  EXPECT_EQ(state.fileOnly.wellRow.size(), 4u);
  EXPECT_EQ(state.fileOnly.psiBandCutY.size(), 3u);
  EXPECT_EQ(fillTableTexts(TableKind::Wells, state)[8], "    0.0000");
  EXPECT_EQ(checkInvariants(state), "");
}

TEST(TableStoreTest, ShrinkingWellsKeepsTheFirstAndTheBandListsForTheFile) {
  ProblemState state;
  // Five bands from an earlier result need more entries than one well does, so shrinking to one
  // well must leave these lists at five.
  state.result.psiBandCount = 5;
  state.fileOnly.psiBandCutY.assign(5, 7.0f);
  state.fileOnly.wellRow.assign(5, 3);
  state.result.psiBandEnd.assign(5, 51);
  changeWellCount(state, 1);
  EXPECT_EQ(state.problem.wellCount(), 1);
  EXPECT_EQ(wellXs(state), std::vector<float>{200});
  EXPECT_EQ(wellRates(state), std::vector<float>{200});
  EXPECT_EQ(state.fileOnly.psiBandCutY.size(), 5u);  // never below psiBandCount
  EXPECT_EQ(state.fileOnly.wellRow.size(), 5u);
  EXPECT_EQ(checkInvariants(state), "");

  // No wells at all is a valid state: the table is then empty and the invariants still hold.
  changeWellCount(state, 0);
  EXPECT_EQ(state.problem.wellCount(), 0);
  EXPECT_TRUE(state.problem.wells.empty());
  EXPECT_TRUE(fillTableTexts(TableKind::Wells, state).empty());
  EXPECT_EQ(checkInvariants(state), "");
}

TEST(TableStoreTest, GrowingSlopesCopiesTheLastSegment) {
  ProblemState state;
  ASSERT_FALSE(confirmCount(TableKind::Slopes, {{"slopeCount", "3"}}, state));
  EXPECT_EQ(state.problem.slopeCount(), 3);
  EXPECT_EQ(segmentEnds(state), (std::vector<float>{200, 200, 200}));
  EXPECT_EQ(segmentSlopes(state), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(fillTableTexts(TableKind::Slopes, state),
            (Texts{"  200.0000", "    0.5000", "  200.0000", "    0.5000", "  200.0000", "    0.5000"}));
  // Makes the last segment differ from its copies, so that the cut to two shows it is the last one
  // that goes.
  state.problem.segments[2].xEnd = 90.0f;
  changeSlopeCount(state, 2);
  EXPECT_EQ(segmentEnds(state), (std::vector<float>{200, 200}));
  // Both remaining segments end at 200, so equal ends do not break the invariants.
  EXPECT_EQ(checkInvariants(state), "");
}

// A typed count that must be refused, with the exact message the user gets. The field's name is
// not listed, because the test takes it from countFields.
struct CountRefusalCase {
  TableKind kind;
  const char* text;
  const char* message;
};

class CountRefusalTest : public ::testing::TestWithParam<CountRefusalCase> {};

TEST_P(CountRefusalTest, RefusesAndKeepsTheLists) {
  const CountRefusalCase& c = GetParam();
  ProblemState state;
  // A copy of the whole state, so that a change to any compared part of it by a refused count is
  // noticed, not just one to the number of rows.
  const ProblemState before = state;
  const std::string field = countFields(c.kind).front().name;
  const auto refusal = confirmCount(c.kind, {{field, c.text}}, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, field);
  EXPECT_EQ(refusal->message, c.message);
  EXPECT_TRUE(state == before);
}

// Wells may go down to 0 but slopes stop at 1, and 1001 is the first count too many for both. An
// empty count is refused, unlike an empty table cell, which stores zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountRefusalTest,
    ::testing::Values(
        CountRefusalCase{TableKind::Wells, "two", "Please enter an integer."},
        CountRefusalCase{TableKind::Wells, "2.5", "Please enter an integer."},
        CountRefusalCase{TableKind::Wells, "-1", "No. of wells must be at least 0 and at most 1000."},
        CountRefusalCase{TableKind::Wells, "1001", "No. of wells must be at least 0 and at most 1000."},
        CountRefusalCase{TableKind::Slopes, "", "Please enter an integer."},
        CountRefusalCase{TableKind::Slopes, "0", "Number of slopes must be at least 1 and at most 1000."},
        CountRefusalCase{TableKind::Slopes, "1001",
                         "Number of slopes must be at least 1 and at most 1000."}));

TEST(TableStoreTest, AWellCountThatOverfillsTheGridIsRefused) {
  ProblemState state;
  state.problem.nx = 10000;
  state.problem.nz = 1000;  // 10 million nodes; every well adds two rows
  // 500 wells give 10000 * (1000 + 2 * 500) = 20000000 nodes, exactly the most allowed. One more
  // well adds 20000 nodes and is refused, although 501 is well within the limit on the count.
  ASSERT_FALSE(confirmCount(TableKind::Wells, {{"wellCount", "500"}}, state));
  const auto refusal = confirmCount(TableKind::Wells, {{"wellCount", "501"}}, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->message,
            "With 501 wells the grid of Nx = 10000 by Ny = 1000 needs 20020000 nodes; at most 20000000 are "
            "allowed.");
  EXPECT_EQ(state.problem.wellCount(), 500);
}

TEST(TableStoreTest, TheLimitsThemselvesAreAccepted) {
  ProblemState state;
  ASSERT_FALSE(confirmCount(TableKind::Wells, {{"wellCount", std::to_string(limits::kMaxWells)}}, state));
  ASSERT_FALSE(
      confirmCount(TableKind::Slopes, {{"slopeCount", std::to_string(limits::kMaxSegments)}}, state));
  EXPECT_EQ(state.problem.wellCount(), limits::kMaxWells);
  EXPECT_EQ(state.problem.slopeCount(), limits::kMaxSegments);
  EXPECT_EQ(checkInvariants(state), "");
  EXPECT_EQ(loadCountTexts(TableKind::Wells, state), (FieldTexts{{"wellCount", "1000"}}));
}

TEST(TableStoreTest, ADocumentSavedAfterCountChangesReadsBackWhole) {
  ProblemState state;
  // Four bands with a single well left: the band lists are longer than the well count asks for,
  // and the file has to carry them at that length.
  state.result.psiBandCount = 4;
  state.result.psiBandEnd.assign(4, 51);
  state.fileOnly.psiBandCutY.assign(4, 250.0f);
  changeWellCount(state, 1);
  changeSlopeCount(state, 4);
  // Asked before writing, so that a state unfit for a document fails here and not as a puzzling
  // read error below.
  ASSERT_EQ(documentProblem(state), std::nullopt);
  std::stringstream file;
  writeDocument(state, file);
  ProblemState back;
  ASSERT_EQ(readDocument(file, back), std::nullopt);
  EXPECT_EQ(back.problem.wellCount(), 1);
  EXPECT_EQ(wellXs(back), wellXs(state));
  EXPECT_EQ(segmentEnds(back), segmentEnds(state));
  EXPECT_EQ(back.fileOnly.psiBandCutY.size(), 4u);
}

}  // namespace
}  // namespace quorlan
