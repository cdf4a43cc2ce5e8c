/*
 * Checks the document reader and writer on bytes in memory: the exact form and order of the
 * records, the round trip, what is refused, the longer record forms and which states may be saved.
 * Typically a test turns a ProblemState into bytes with documentBytes, splits them with
 * shortRecords, replaces a record found through RecordIndex, joins them again and reads the
 * result. RecordIndex therefore has to follow the writer's record order, or the tests would change
 * the wrong record. Refusal tests look for kUnexpectedFileFormat and compare the open state with a
 * copy taken before reading.
 */
#include "model/document_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <streambuf>

#include "allocation_probe.h"
#include "document_test_support.h"
#include "model/limits.h"
#include "model/number_text.h"

namespace quorlan {
namespace {

using testing::documentBytes;
using testing::joinShortRecords;
using testing::shortRecords;

// Wraps the bytes in a seekable stream, so the reader can find out how much input there is.
// PipeBuffer below covers the other situation.
std::optional<std::string> readDocumentBytes(const std::string& bytes, ProblemState& state) {
  std::istringstream in(bytes);
  return readDocument(in, state);
}

// Seven decimals right-aligned in 20 characters plus the newline make 21, and the length byte
// brings the record to 22 bytes.
std::string realText(double value) {
  return text::formatE(value, 7, 20) + "\n";
}
// Ten characters and the newline, 11 in all. A number with more characters makes the text longer
// and is not cut, which the hostile counts rely on.
std::string integerText(int64_t value) {
  return text::formatD(value, 10) + "\n";
}

// Positions of the count records in the flat list of records of a document of `s`.
struct RecordIndex {
  // These positions come before the first list, so they are the same in each document. From record
  // 20 on, positions depend on the stored counts and are computed from the state.
  static constexpr size_t kSpareScale = 0;
  static constexpr size_t kNx = 7;
  static constexpr size_t kResultNx = 9;
  static constexpr size_t kResultNz = 10;
  static constexpr size_t kWellCount = 18;
  static constexpr size_t kPsiBandCount = 19;
  // Adds up what lies between the fixed records and the segment count: four records per well, two
  // per band, the coordinates of both axes, two per node, four extremes and seven more. With 3
  // wells, 3 bands and 4 by 3 nodes this is 20 + 12 + 6 + 4 + 3 + 24 + 4 + 1 + 6 = 80.
  static size_t slopeCount(const ProblemState& s) {
    const size_t nodes = static_cast<size_t>(s.result.resultNx) * s.result.resultNz;
    return 20 + 4 * s.problem.wellCount() + 2 * s.result.psiBandCount + s.result.resultNx +
           s.result.resultNz + 2 * nodes + 4 + 1 + 6;
  }
  // Skips the segment count itself, two records for each segment and 36 fixed records.
  static size_t headLevelCount(const ProblemState& s) {
    return slopeCount(s) + 1 + 2 * s.problem.slopeCount() + 6 + 30;
  }
  // The three level counts stand together before the level lists, and six more records precede the
  // name. With 2, 3 and 3 levels the name is 3 + 8 + 6 = 17 records after the head level count.
  static size_t reportFileName(const ProblemState& s) {
    return headLevelCount(s) + 3 + s.levels.headLevelCount + s.levels.psiLevelCount + s.levels.levelCount + 6;
  }
};

// ---------------------------------------------------------------- writing

struct RealRecordCase {
  float value;
  std::string bytes;
};

class RealRecord : public ::testing::TestWithParam<RealRecordCase> {};

// spareScale is the first record of the document, so its bytes can be checked without searching:
// one length byte, 0x15 for 21, and the 21 characters.
TEST_P(RealRecord, IsWrittenByteForByte) {
  ProblemState state;
  state.fileOnly.spareScale = GetParam().value;
  const std::string bytes = documentBytes(state);
  EXPECT_EQ(bytes.substr(0, 22), GetParam().bytes);
}

// The exponent has three digits even where two would do, so 200 ends in e+002. A C library's
// printf usually writes two, which would change the record's length.
INSTANTIATE_TEST_SUITE_P(DocumentFile, RealRecord,
                         ::testing::Values(RealRecordCase{200.0f, "\x15      2.0000000e+002\n"},
                                           RealRecordCase{-1.5f, "\x15     -1.5000000e+000\n"},
                                           RealRecordCase{0.0f, "\x15      0.0000000e+000\n"},
                                           RealRecordCase{1e20f, "\x15      1.0000000e+020\n"},
                                           RealRecordCase{0.0625f, "\x15      6.2500000e-002\n"}));

TEST(DocumentFile, IntegerRecordsAreRightAlignedInTenCharacters) {
  ProblemState state;
  std::vector<std::string> records = shortRecords(documentBytes(state));
  EXPECT_EQ(records[RecordIndex::kNx], "        51\n");

  // The width of ten is a minimum: the text grows to eleven characters and its length byte with
  // it, and no digit is lost.
  state.problem.nx = -1234567890;  // a ten-digit negative value needs eleven characters
  records = shortRecords(documentBytes(state));
  EXPECT_EQ(records[RecordIndex::kNx], "-1234567890\n");
}

TEST(DocumentFile, StartStateGivesTheKnownRecordsAndSize) {
  const std::string bytes = documentBytes(ProblemState{});
  // The size follows from the record counts below: 5478 reals of 22 bytes, 45 integers of 12 and 2
  // texts of 9 give 120516 + 540 + 18 = 121074.
  EXPECT_EQ(bytes.size(), 121074u);
  EXPECT_EQ(bytes.substr(0, 22), std::string("\x15      1.0000000e+000\n"));

  const std::vector<std::string> records = shortRecords(bytes);
  ASSERT_EQ(records.size(), 5525u);
  size_t reals = 0, integers = 0, texts = 0;
  // The kinds are told apart by length alone, which works because both file names have eight
  // characters. The three totals add up to 5525, so no record has another length.
  for (const std::string& record : records) {
    if (record.size() == 21)
      ++reals;
    else if (record.size() == 11)
      ++integers;
    else if (record.size() == 8)
      ++texts;
  }
  EXPECT_EQ(reals, 5478u);
  EXPECT_EQ(integers, 45u);
  EXPECT_EQ(texts, 2u);
  // Both names stand just before the eight reserved values that end the record groups, hence ten
  // and nine records from the end.
  EXPECT_EQ(records[5525 - 10], "test.rep");
  EXPECT_EQ(records[5525 - 9], "test.grd");
}

TEST(DocumentFile, SpecialOrdersOfTheFile) {
  ProblemState s = testing::smallFilledState();
  // Four different values, so that two exchanged extent records cannot go unnoticed.
  s.result.plotXMin = 1.0f;
  s.result.plotZMin = 2.0f;
  s.result.plotXMax = 3.0f;
  s.result.plotZMax = 4.0f;
  const std::vector<std::string> records = shortRecords(documentBytes(s));
  // Extent: x minimum, z minimum, x maximum, z maximum.
  EXPECT_EQ(records[3], realText(1.0));
  EXPECT_EQ(records[4], realText(2.0));
  EXPECT_EQ(records[5], realText(3.0));
  EXPECT_EQ(records[6], realText(4.0));
  // Each node: head before stream function; columns outer, rows inner.
  const size_t firstNode = 20 + 4 * 3 + 2 * 3 + 4 + 3;
  // firstNode is 20 + 12 + 6 + 4 + 3 = 45. Records 45 and 46 belong to the first node and record
  // 47 starts the next one, which is headGrid[1] because the grids are stored in the order of the
  // file.
  EXPECT_EQ(records[firstNode], realText(s.result.headGrid[0]));
  EXPECT_EQ(records[firstNode + 1], realText(s.result.psiGrid[0]));
  EXPECT_EQ(records[firstNode + 2], realText(s.result.headGrid[1]));
  // Extremes: head minimum, head maximum, stream-function maximum, minimum.
  const size_t extremes = firstNode + 2 * 12;
  // The twelve nodes take 24 records, so the extremes begin at 69. The stream-function maximum at
  // 71 comes before the minimum at 72, the reverse of the head pair.
  EXPECT_EQ(records[extremes + 2], realText(s.result.psiMax));
  EXPECT_EQ(records[extremes + 3], realText(s.result.psiMin));
  // Each segment's slope before its end; the reserved values from the last.
  const size_t segments = RecordIndex::slopeCount(s) + 1;
  // The segment count is record 80 here, so the first segment's slope is 81 and its end is 82.
  EXPECT_EQ(records[segments], realText(0.25));
  EXPECT_EQ(records[segments + 1], realText(80.0));
  EXPECT_EQ(records.back(), realText(1.0));
  EXPECT_EQ(records[records.size() - 8], realText(8.0));
}

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
  const char* name;
  // A function instead of a finished state, so each state is built when its test runs.
  ProblemState (*make)();
};

class DocumentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Comparing whole states means that a field added to ProblemState but not to the document fails
// here as soon as a case gives it a value away from its start.
TEST_P(DocumentRoundTrip, ReadsBackEveryField) {
  const ProblemState saved = GetParam().make();
  ProblemState opened;
  opened.problem.problemType = 1;  // anything the file overwrites
  ASSERT_EQ(readDocumentBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened, saved);
}

// The cases go from the start state to empty lists and to names too long for a one-byte length.
// Expected states have to allow for spare list entries, which the file does not hold and which
// come from the state read into.
INSTANTIATE_TEST_SUITE_P(
    DocumentFile, DocumentRoundTrip,
    ::testing::Values(
        // Saved before any calculation: plotReady stays 0, so nothing is drawn on opening.
        RoundTripCase{"StartState", [] { return ProblemState{}; }},
        RoundTripCase{"FilledLists", &testing::smallFilledState},
        RoundTripCase{"NoGridNoWellsNoLevels",
                      [] {
                        ProblemState s = testing::smallFilledState();
                        resizeGrids(s, 0, 0);
                        s.problem.wells.clear();
                        // The one entry past the stored ones keeps what the opened state had.
                        s.fileOnly.wellRow = {1};
                        s.result.psiBandCount = 0;
                        s.result.psiBandEnd = {1};
                        s.fileOnly.psiBandCutY = {0.0f};
                        // The counts are cleared along with the lists, because the writer goes by
                        // the counts and fills a list that is too short with zeros.
                        s.levels.headLevelCount = s.levels.psiLevelCount = s.levels.levelCount = 0;
                        s.levels.headLevels.clear();
                        s.levels.psiLevels.clear();
                        s.levels.workLevels.clear();
                        s.fileOnly.reportFileName.clear();
                        return s;
                      }},
        RoundTripCase{"LongFileNames",
                      [] {
                        ProblemState s = testing::smallFilledState();
                        s.fileOnly.reportFileName = std::string(300, 'r');  // 255 + 16-bit length
                        s.fileOnly.gridFileName = std::string(70000, 'g');  // 255 + 0xFFFF + 32-bit length
                        return s;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentFile, RealsComeBackToTheNearestOrTheSameFloat) {
  // Eight significant digits do not always give a float back bit for bit; they
  // always give it or its neighbour.
  ProblemState saved;
  // A fixed seed makes a run repeatable with one standard library. The distributions may give
  // other numbers with another library, so the test asks for a share of exact values and not for a
  // fixed count.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-30, 30);
  // Spreads the values over magnitudes up to 2 to the power 30 and both signs, since the spacing
  // of floats against eight decimal digits changes with the magnitude.
  for (float& value : saved.result.headGrid) value = std::ldexp(mantissa(random), exponent(random));
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(documentBytes(saved), opened), std::nullopt);
  size_t exact = 0;
  for (size_t k = 0; k < saved.result.headGrid.size(); ++k) {
    const float a = saved.result.headGrid[k], b = opened.result.headGrid[k];
    // A float needs nine significant digits to be certain of coming back, and the file has eight.
    // A difference of one step in either direction is therefore accepted, and nothing more.
    if (a == b)
      ++exact;
    else
      EXPECT_TRUE(b == std::nextafter(a, INFINITY) || b == std::nextafter(a, -INFINITY))
          << a << " read as " << b;
  }
  // Guards against a reader or writer that is always off by one step, which the neighbour check
  // alone would let through.
  EXPECT_GT(exact, saved.result.headGrid.size() * 9 / 10);
}

TEST(DocumentFile, ReadingResizesTheListsByTheStoredCounts) {
  const ProblemState saved = testing::smallFilledState();  // 3 wells, 3 bands, 4 x 3 nodes
  ProblemState opened;
  // Each list starts with six entries, more than the file calls for, and its values tell list and
  // position: 13 can only be wellRow[3], 23 psiBandEnd[3] and 33 psiBandCutY[3].
  opened.fileOnly.wellRow = {10, 11, 12, 13, 14, 15};
  opened.result.psiBandEnd = {20, 21, 22, 23, 24, 25};
  opened.fileOnly.psiBandCutY = {30, 31, 32, 33, 34, 35};
  ASSERT_EQ(readDocumentBytes(documentBytes(saved), opened), std::nullopt);
  // Well-derived lists: wellCount + 1 entries, the one past the stored ones kept.
  EXPECT_EQ(opened.fileOnly.wellRow, (std::vector<int32_t>{2, 7, 9, 13}));
  // Three stored bands replace the first three entries, the fourth stays at 23 from the opened
  // state, and the fifth and sixth are dropped.
  EXPECT_EQ(opened.result.psiBandEnd, (std::vector<int32_t>{1, 2, 3, 23}));
  EXPECT_EQ(opened.fileOnly.psiBandCutY, (std::vector<float>{-4.0f, 6.25f, 0.0f, 33.0f}));
  // Levels: exactly their counts, no spare entry; grids: the stored result size.
  EXPECT_EQ(opened.levels.headLevels.size(), 2u);
  EXPECT_EQ(opened.levels.psiLevels.size(), 3u);
  EXPECT_EQ(opened.levels.workLevels.size(), 3u);
  EXPECT_EQ(opened.result.xCoords.size(), 4u);
  EXPECT_EQ(opened.result.zCoords.size(), 3u);
  EXPECT_EQ(opened.result.headGrid.size(), 12u);
}

// The band lists take the larger of wellCount + 1 and psiBandCount. Without wells and with 3 bands
// that is 3, so there is no spare entry, while wellRow keeps the single entry that follows from
// zero wells.
TEST(DocumentFile, BandListsGrowToTheBandCountBeyondTheWells) {
  ProblemState saved = testing::smallFilledState();
  saved.problem.wells.clear();
  saved.result.psiBandCount = 3;
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened.fileOnly.wellRow.size(), 1u);
  EXPECT_EQ(opened.result.psiBandEnd, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(opened.fileOnly.psiBandCutY.size(), 3u);
  EXPECT_EQ(checkInvariants(opened), "");
}

TEST(DocumentFile, ResultSizeGovernsTheGridsWhateverTheRequestedSize) {
  ProblemState saved = testing::smallFilledState();
  // The requested size is now 101 by 7 while the results still have 4 by 3 nodes. Sizing the grids
  // by the request would expect 707 nodes and misread the records after them.
  saved.problem.nx = 101;
  saved.problem.nz = 7;
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened.problem.nx, 101);
  EXPECT_EQ(opened.result.resultNx, 4);
  EXPECT_EQ(opened.result.headGrid.size(), 12u);
  EXPECT_EQ(opened.result.headGrid, saved.result.headGrid);
}

// ---------------------------------------------------------------- refusals

TEST(DocumentFile, EmptyStreamOpensAndChangesNothing) {
  ProblemState state = testing::smallFilledState();
  const ProblemState before = state;
  EXPECT_EQ(readDocumentBytes("", state), std::nullopt);
  EXPECT_EQ(state, before);
}

// The loop starts at one byte because an empty input opens. The state is compared after each
// prefix, so a reader that fills the open problem as it goes would fail at the first cut that
// reaches a changed field.
TEST(DocumentFile, EveryTruncatedPrefixIsRefusedAndChangesNothing) {
  const std::string bytes = documentBytes(testing::smallFilledState());
  ProblemState state;  // the open problem, different from the file's
  const ProblemState before = state;
  for (size_t length = 1; length < bytes.size(); ++length) {
    const auto result = readDocumentBytes(bytes.substr(0, length), state);
    ASSERT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat))
        << "prefix of " << length << " bytes";
    ASSERT_EQ(state, before) << "prefix of " << length << " bytes";
  }
  // The complete bytes open, so the refusals above came from the cuts and not from the document.
  EXPECT_EQ(readDocumentBytes(bytes, state), std::nullopt);
}

// The extension block may follow the last record, but other bytes there are no reason to refuse
// the document.
TEST(DocumentFile, BytesAfterTheLastRecordAreIgnored) {
  const ProblemState saved = testing::smallFilledState();
  ProblemState opened;
  EXPECT_EQ(readDocumentBytes(documentBytes(saved) + "trailing", opened), std::nullopt);
  EXPECT_EQ(opened, saved);
}

struct HostileCase {
  const char* name;
  // A function of the saved state, because the positions of the later counts depend on the earlier
  // ones.
  size_t (*record)(const ProblemState&);
  std::string text;
};

class HostileCount : public ::testing::TestWithParam<HostileCase> {};

// A count must be checked against its cap and the remaining input before a list is resized by it.
// The result alone would not show a reader that allocates first and refuses afterwards.
TEST_P(HostileCount, IsRefusedWithoutLargeAllocations) {
  const ProblemState saved = testing::smallFilledState();
  std::vector<std::string> records = shortRecords(documentBytes(saved));
  records[GetParam().record(saved)] = GetParam().text;
  const std::string bytes = joinShortRecords(records);

  ProblemState state;
  const ProblemState before = state;
  std::optional<std::string> result;
  size_t largest = 0;
  {
    // The probe lives only in this block, so it sees the allocations of the read, including the
    // stream's copy of the input, and not those of the comparisons below. Its result has to be
    // taken before the block ends.
    testing::LargestAllocation probe;
    result = readDocumentBytes(bytes, state);
    largest = probe.bytes();
  }
  EXPECT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat));
  EXPECT_EQ(state, before);
  // The state copy and the input are a few kilobytes; a count taken on trust
  // would allocate megabytes or more.
  EXPECT_LT(largest, 64u * 1024u) << bytes.size() << "-byte file";
}

// The state is not needed for a fixed position; the parameter is there to fit the function pointer
// in HostileCase.
size_t resultNxRecord(const ProblemState&) {
  return RecordIndex::kResultNx;
}
size_t resultNzRecord(const ProblemState&) {
  return RecordIndex::kResultNz;
}
size_t nxRecord(const ProblemState&) {
  return RecordIndex::kNx;
}
size_t wellCountRecord(const ProblemState&) {
  return RecordIndex::kWellCount;
}
size_t bandCountRecord(const ProblemState&) {
  return RecordIndex::kPsiBandCount;
}
size_t slopeCountRecord(const ProblemState& s) {
  return RecordIndex::slopeCount(s);
}
size_t headLevelCountRecord(const ProblemState& s) {
  return RecordIndex::headLevelCount(s);
}
// The stream-function and work level counts follow directly after the head level count.
size_t psiLevelCountRecord(const ProblemState& s) {
  return RecordIndex::headLevelCount(s) + 1;
}
size_t levelCountRecord(const ProblemState& s) {
  return RecordIndex::headLevelCount(s) + 2;
}

// Three kinds of count are tried: out of range, above the cap, and allowed by the cap but more
// than a small file can hold. For NodesAboveTheCap the column count alone is harmless; it is the
// product with the 3 stored rows that exceeds kMaxNodes, since (kMaxNodes / 3 + 1) * 3 is larger.
// The last cases leave the 32-bit or even the 64-bit range and must be refused, not wrapped to a
// small number.
INSTANTIATE_TEST_SUITE_P(
    DocumentFile, HostileCount,
    ::testing::Values(
        HostileCase{"NegativeResultNx", resultNxRecord, integerText(-1)},
        HostileCase{"NegativeResultNz", resultNzRecord, integerText(-4)},
        HostileCase{"NodesAboveTheCap", resultNxRecord, integerText(limits::kMaxNodes / 3 + 1)},
        HostileCase{"GridLargerThanTheFile", resultNxRecord, integerText(1'000'000)},
        HostileCase{"NegativeWellCount", wellCountRecord, integerText(-1)},
        HostileCase{"WellsAboveTheCap", wellCountRecord, integerText(limits::kMaxWells + 1)},
        HostileCase{"WellsLargerThanTheFile", wellCountRecord, integerText(limits::kMaxWells)},
        HostileCase{"NegativeBandCount", bandCountRecord, integerText(-2)},
        HostileCase{"BandsAboveTheCap", bandCountRecord, integerText(limits::kMaxWells + 2)},
        HostileCase{"BandsLargerThanTheFile", bandCountRecord, integerText(limits::kMaxWells)},
        HostileCase{"NoSegment", slopeCountRecord, integerText(0)},
        HostileCase{"NegativeSegmentCount", slopeCountRecord, integerText(-3)},
        HostileCase{"SegmentsAboveTheCap", slopeCountRecord, integerText(limits::kMaxSegments + 1)},
        HostileCase{"SegmentsLargerThanTheFile", slopeCountRecord, integerText(limits::kMaxSegments)},
        HostileCase{"NegativeHeadLevelCount", headLevelCountRecord, integerText(-1)},
        HostileCase{"PsiLevelsAboveTheCap", psiLevelCountRecord, integerText(limits::kMaxLevels + 1)},
        HostileCase{"LevelsLargerThanTheFile", levelCountRecord, integerText(limits::kMaxLevels)},
        HostileCase{"LargestIntegerLevelCount", levelCountRecord, integerText(2147483647)},
        HostileCase{"IntegerAbove32Bits", nxRecord, "2147483648\n"},
        HostileCase{"IntegerBelow32Bits", nxRecord, "-2147483649\n"},
        HostileCase{"IntegerAbove64Bits", wellCountRecord, "99999999999999999999999\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RealTextCase {
  const char* text;
  float value;
};

class RealText : public ::testing::TestWithParam<RealTextCase> {};

// Replaces the first record, whose length byte changes with the text, so these cases also show
// that a real need not have 21 characters.
TEST_P(RealText, IsReadAsDecimalAtofRoundedToFloat) {
  ProblemState saved;
  std::vector<std::string> records = shortRecords(documentBytes(saved));
  records[RecordIndex::kSpareScale] = GetParam().text;
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(joinShortRecords(records), opened), std::nullopt);
  EXPECT_EQ(opened.fileOnly.spareScale, GetParam().value);
}

// The longest leading decimal number counts and the rest is ignored, so "  12.5xyz" gives 12.5 and
// a text without a number gives 0. The words inf and nan are not numbers here, and "0x1p3" stops
// after its zero, where strtod would return 8. A value too small for a float becomes 0.
INSTANTIATE_TEST_SUITE_P(
    DocumentFile, RealText,
    ::testing::Values(RealTextCase{"  12.5xyz", 12.5f}, RealTextCase{"", 0.0f}, RealTextCase{"abc", 0.0f},
                      RealTextCase{"inf", 0.0f}, RealTextCase{"nan", 0.0f}, RealTextCase{"0x1p3", 0.0f},
                      RealTextCase{"\t+7", 7.0f}, RealTextCase{"-2.5E-3", -0.0025f},
                      RealTextCase{"1.0000000e+02\n", 100.0f}, RealTextCase{"1.0000000e+0002\n", 100.0f},
                      RealTextCase{"0.1", 0.1f}, RealTextCase{"1e-60", 0.0f},
                      RealTextCase{"3.4028235e38", std::numeric_limits<float>::max()},
                      RealTextCase{"-3.4028235e38", -std::numeric_limits<float>::max()}));

TEST(DocumentFile, RealsThatRoundToInfinityAreRefused) {
  // The limit is decided by rounding to float: 3.4028235e38 rounds to the largest float and is
  // accepted above, while 3.40282357e38 lies past the midpoint to the next step and would become
  // infinite. 1e400 overflows even a double.
  for (const char* text : {"1e39", "-1e39", "1e400", "3.40282357e38", "-3.5e38"}) {
    ProblemState saved;
    std::vector<std::string> records = shortRecords(documentBytes(saved));
    records[RecordIndex::kSpareScale] = text;
    ProblemState opened;
    const ProblemState before = opened;
    EXPECT_EQ(readDocumentBytes(joinShortRecords(records), opened), std::optional<std::string>(kUnexpectedFileFormat))
        << text;
    EXPECT_EQ(opened, before) << text;
  }
}

TEST(DocumentFile, IntegerTextIsReadAsDecimalAtoi) {
  // Reading stops at the first character that does not continue a decimal integer, so "12.9" gives
  // 12 and "0x20" gives 0. The smallest 32-bit value is still accepted; one less is refused in
  // HostileCount.
  const std::pair<const char*, int32_t> cases[] = {{"  +7abc", 7},
                                                   {"abc", 0},
                                                   {"", 0},
                                                   {"-12", -12},
                                                   {"12.9", 12},
                                                   {"0x20", 0},
                                                   {"-2147483648", INT32_MIN}};
  for (const auto& [text, value] : cases) {
    ProblemState saved;
    std::vector<std::string> records = shortRecords(documentBytes(saved));
    records[RecordIndex::kNx] = text;
    ProblemState opened;
    ASSERT_EQ(readDocumentBytes(joinShortRecords(records), opened), std::nullopt) << text;
    EXPECT_EQ(opened.problem.nx, value) << text;
  }
}

// ---------------------------------------------------------------- record forms

std::string le16(uint32_t value) {
  // Low byte first. The braces build a string of exactly two characters, so a zero byte is kept.
  // The value must fit in 16 bits, since the cast would drop higher ones.
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
// Low half first, so 300, which is 0x12C, becomes the bytes 2C 01 00 00.
std::string le32(uint32_t value) {
  return le16(value & 0xFFFF) + le16(value >> 16);
}
// Works on 16-bit units, not characters: a character outside the basic plane is already two units
// in the string and adds four bytes.
std::string utf16(const std::u16string& text) {
  std::string bytes;
  for (const char16_t unit : text) bytes += le16(unit);
  return bytes;
}

struct RecordFormCase {
  const char* name;
  std::string encoded;
  std::string text;
};

class RecordForm : public ::testing::TestWithParam<RecordFormCase> {};

// Swaps the encoding of one record in the middle of a valid document. The records after it matter
// as much as the text, because they come out right only if the reader consumed exactly the bytes
// of the encoded form.
TEST_P(RecordForm, IsRead) {
  const ProblemState saved = testing::smallFilledState();
  const std::string bytes = documentBytes(saved);
  const std::vector<std::string> records = shortRecords(bytes);
  const size_t index = RecordIndex::reportFileName(saved);
  // Checks that the computed position really is the file name before that record is replaced.
  ASSERT_EQ(records[index], saved.fileOnly.reportFileName);
  std::string modified = joinShortRecords(std::vector<std::string>(records.begin(), records.begin() + index));
  modified += GetParam().encoded;
  modified += joinShortRecords(std::vector<std::string>(records.begin() + index + 1, records.end()));

  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(modified, opened), std::nullopt);
  EXPECT_EQ(opened.fileOnly.reportFileName, GetParam().text);
  EXPECT_EQ(opened.fileOnly.gridFileName, saved.fileOnly.gridFileName);
  EXPECT_EQ(opened.fileOnly.reservedValues, saved.fileOnly.reservedValues);
}

// Too long for a one-byte length, which ends at 254 because 255 introduces the longer forms.
const std::string kLong(300, 'n');

// 0xFF leads to a 16-bit length, and 0xFFFF in that place to a 32-bit one. FF FE FF marks 16-bit
// characters, and the length after it counts units, not bytes: the surrogate pair has length 2 and
// becomes four bytes of UTF-8. A longer form than necessary is accepted. The literal "\x03" is
// kept apart from "abc" because a, b and c would be read as further hexadecimal digits, and
// WideEmpty passes its size so that the final zero byte is included.
INSTANTIATE_TEST_SUITE_P(
    DocumentFile, RecordForm,
    ::testing::Values(RecordFormCase{"OneByteLength",
                                     "\x03"
                                     "abc",
                                     "abc"},
                      RecordFormCase{"SixteenBitLength", "\xff" + le16(300) + kLong, kLong},
                      RecordFormCase{"SixteenBitLengthOfAShortText", "\xff" + le16(3) + "abc", "abc"},
                      RecordFormCase{"ThirtyTwoBitLength", "\xff\xff\xff" + le32(300) + kLong, kLong},
                      RecordFormCase{"WideCharacters", "\xff\xfe\xff\x05" + utf16(u"t\u00e9st\u20ac"),
                                     "t\xc3\xa9st\xe2\x82\xac"},
                      RecordFormCase{"WideCharactersSixteenBitLength",
                                     "\xff\xfe\xff\xff" + le16(300) + utf16(std::u16string(300, u'w')),
                                     std::string(300, 'w')},
                      RecordFormCase{"WideSurrogatePair", "\xff\xfe\xff\x02" + utf16(u"\U0001F600"),
                                     "\xf0\x9f\x98\x80"},
                      RecordFormCase{"WideEmpty", std::string("\xff\xfe\xff\x00", 4), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentFile, NumberRecordsReadInTheLongForms) {
  ProblemState saved;
  std::vector<std::string> records = shortRecords(documentBytes(saved));
  std::string bytes =
      joinShortRecords(std::vector<std::string>(records.begin(), records.begin() + RecordIndex::kNx));
  // Eight blanks, two digits and the newline make the 11 characters announced.
  bytes += "\xff" + le16(11) + "        73\n";
  bytes += "\xff\xfe\xff\x03" + utf16(u" 42");  // nz
  // Goes on two records after kNx, because nx and nz have both been written by hand above.
  bytes += joinShortRecords(std::vector<std::string>(records.begin() + RecordIndex::kNx + 2, records.end()));
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(bytes, opened), std::nullopt);
  EXPECT_EQ(opened.problem.nx, 73);
  EXPECT_EQ(opened.problem.nz, 42);
}

TEST(DocumentFile, MalformedLengthPrefixesAreRefused) {
  const std::string valid = documentBytes(testing::smallFilledState());
  // A length has to be compared with the input that is left before memory is reserved for it. In
  // the wide form 0x8000 units stand for 65536 bytes, so the comparison must use the doubled
  // number.
  const std::string prefixes[] = {
      "\xff\xff\xff\xff\xff\xff\xff",     // would announce a 64-bit length
      "\xff\xff\xff" + le32(0x7FFFFFFF),  // longer than the file
      "\xff" + le16(0xFFFD),              // longer than the file
      "\xff\xfe\xff\xff" + le16(0x8000),  // wide: twice the count in bytes
      "\xff\xfe",                         // ends inside the prefix
  };
  for (const std::string& prefix : prefixes) {
    ProblemState state;
    const ProblemState before = state;
    // A valid document follows each prefix, so the bytes after it are no reason for a refusal by
    // themselves.
    EXPECT_EQ(readDocumentBytes(prefix + valid, state), std::optional<std::string>(kUnexpectedFileFormat));
    EXPECT_EQ(state, before);
  }
}

// A stream that cannot seek, as a pipe: the reader cannot ask for its size.
class PipeBuffer : public std::streambuf {
 public:
  // The base class supplies the rest: its default seek functions report failure and its default
  // underflow reports the end of the data once the area set here is used up.
  explicit PipeBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    // The read area points into bytes_, so it is set after the member has its contents. A copied
    // buffer would still point into the original's string.
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 private:
  std::string bytes_;
};

TEST(DocumentFile, ReadsFromStreamsThatCannotSeek) {
  const ProblemState saved = testing::smallFilledState();
  const std::string bytes = documentBytes(saved);
  {
    PipeBuffer pipe(bytes);
    std::istream in(&pipe);
    ProblemState opened;
    ASSERT_EQ(readDocument(in, opened), std::nullopt);
    EXPECT_EQ(opened, saved);
  }
  {
    // Without a known size the reader cannot compare lengths with what is left, so it has to
    // notice the cut when the data runs out.
    PipeBuffer pipe(bytes.substr(0, bytes.size() / 2));
    std::istream in(&pipe);
    ProblemState opened;
    EXPECT_EQ(readDocument(in, opened), std::optional<std::string>(kUnexpectedFileFormat));
  }
}

TEST(DocumentFile, ReadsFromTheStreamsCurrentPosition) {
  const ProblemState saved = testing::smallFilledState();
  std::istringstream in("header" + documentBytes(saved));
  // Leaves the stream at the first record. A reader that went back to the beginning would take the
  // letter h, 104, for a length.
  in.ignore(6);
  ProblemState opened;
  ASSERT_EQ(readDocument(in, opened), std::nullopt);
  EXPECT_EQ(opened, saved);
}

// ---------------------------------------------------------------- what may be saved

struct UnsavableCase {
  const char* name;
  void (*spoil)(ProblemState&);
  const char* named = "";  // what the reason names
};

// documentProblem has to refuse whatever readDocument would not accept or give back, so that a
// save cannot replace a good file with one that does not open.
class UnsavableState : public ::testing::TestWithParam<UnsavableCase> {};

TEST_P(UnsavableState, IsNamed) {
  ProblemState state = testing::smallFilledState();
  // The unspoiled state has no problem, so the reason found afterwards comes from the change made
  // by the case.
  ASSERT_EQ(documentProblem(state), std::nullopt);
  GetParam().spoil(state);
  const auto problem = documentProblem(state);
  ASSERT_TRUE(problem.has_value());
  EXPECT_FALSE(problem->empty());
  EXPECT_NE(problem->find(GetParam().named), std::string::npos) << *problem;
}

// The cases cover counts, values that are not finite and ranges. Where a text is given, it must
// name the field, with its index in a list such as layerThickness[2], so that the user can find
// the value to correct.
INSTANTIATE_TEST_SUITE_P(
    DocumentFile, UnsavableState,
    ::testing::Values(
        UnsavableCase{"NoSegment", [](ProblemState& s) { s.problem.segments.clear(); }},
        UnsavableCase{"WellsAboveTheCap",
                      [](ProblemState& s) {
                        s.problem.wells.resize(limits::kMaxWells + 1);
                        s.fileOnly.wellRow.resize(s.problem.wellCount());
                      }},
        UnsavableCase{"GridAboveTheCap",
                      [](ProblemState& s) {
                        // 20000 by 20000 is 400 million nodes. Only the sizes change and the grids
                        // stay small, so the check has to go by the counts.
                        s.result.resultNx = 20000;
                        s.result.resultNz = 20000;
                      }},
        UnsavableCase{"LevelsAboveTheCap",
                      [](ProblemState& s) { s.levels.levelCount = limits::kMaxLevels + 1; }},
        UnsavableCase{"NegativeResultSize", [](ProblemState& s) { s.result.resultNz = -1; }},
        UnsavableCase{"InfiniteGridValue", [](ProblemState& s) { s.result.psiGrid[7] = INFINITY; }},
        UnsavableCase{"NotANumberWell", [](ProblemState& s) { s.problem.wells[2].x = NAN; }},
        UnsavableCase{"InfiniteScalar", [](ProblemState& s) { s.fileOnly.reservedValues[3] = -INFINITY; }},
        // The extension block's values must read back too.
        UnsavableCase{"NoPorosity", [](ProblemState& s) { s.problem.porosity = 0.0f; },
                      "porosity must be above 0 and at most 1, got 0"},
        // Thicknesses, lengths and conductivities the reader refuses (model/parameters.h).
        UnsavableCase{"NegativeAquiferThickness",
                      [](ProblemState& s) { s.problem.aquiferThickness = -20.0f; },
                      "aquiferThickness must be above 0, got -20"},
        UnsavableCase{"NoLayerThickness", [](ProblemState& s) { s.problem.layerThickness[2] = 0.0f; },
                      "layerThickness[2] must be above 0, got 0"},
        UnsavableCase{"NegativeLength", [](ProblemState& s) { s.problem.domainLength = -5.0f; },
                      "domainLength must be above 0, got -5"},
        UnsavableCase{"NotANumberTimeLimit", [](ProblemState& s) { s.analysis.timeLimit = NAN; },
                      "analysis.timeLimit"},
        UnsavableCase{"InfiniteStart",
                      [](ProblemState& s) {
                        s.analysis.points = {{INFINITY, 1.0f, false}};
                      }},
        UnsavableCase{"TooManyStarts",
                      [](ProblemState& s) { s.analysis.startCount = AnalysisSettings::kMaxStartCount + 1; },
                      "analysis.startCount"},
        UnsavableCase{"NegativeIsochrone",
                      [](ProblemState& s) {
                        // The first time is valid and the second is not, so looking at the first
                        // entry alone would miss it.
                        s.analysis.isochrones = {365.0f, -1.0f};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentFile, ListsShorterThanTheirCountsAreSavedWithZeros) {
  ProblemState state = testing::smallFilledState();
  // The count stays at 3, and the writer must still produce three records, or each record after
  // them would be read as something else.
  state.fileOnly.psiBandCutY.resize(1);  // the wells table shrank it below psiBandCount
  state.levels.headLevels.resize(1);
  ASSERT_EQ(documentProblem(state), std::nullopt);
  ProblemState opened;
  ASSERT_EQ(readDocumentBytes(documentBytes(state), opened), std::nullopt);
  // Three entries are stored, -4 and two zeros in place of the missing ones. The fourth is the
  // spare entry of the newly made state.
  EXPECT_EQ(opened.fileOnly.psiBandCutY, (std::vector<float>{-4.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(opened.levels.headLevels, (std::vector<float>{20.5f, 0.0f}));
  EXPECT_EQ(checkInvariants(opened), "");
}

TEST(DocumentFile, NonFiniteValuesBeyondTheCountsDoNotMatter) {
  ProblemState state = testing::smallFilledState();
  // headLevelCount stays at 2, so this third entry is outside what the document holds, and
  // refusing to save because of it would be wrong.
  state.levels.headLevels.push_back(NAN);  // a spare entry, never written
  EXPECT_EQ(documentProblem(state), std::nullopt);
}

}  // namespace
}  // namespace quorlan
