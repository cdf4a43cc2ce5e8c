/*
 * Checks the JSON summary of a problem state by writing it to a string and parsing that string
 * back with Qt. One helper does both steps for every test; it also hands out the raw text, because
 * the parsed object no longer shows the order of keys or the line breaks. A state filled by hand
 * stands in for calculated results, with list entries beyond their counts, while the tests of
 * wells and of values without a JSON form start from a default state.
 */
#include "cli/summary_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>
#include <sstream>

namespace quorlan::cli {
namespace {

// A parse error is recorded as a failure together with the text, but does not stop the test: the
// caller then goes on with an empty object.
QJsonObject summaryOf(const ProblemState& state, std::optional<double> ms, std::string* text = nullptr) {
  std::ostringstream out;
  writeSummaryJson(state, ms, out);
  if (text) *text = out.str();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << out.str();
  return document.object();
}

// A state with results that need all nine digits to round-trip.
ProblemState calculatedLooking() {
  ProblemState s;
  s.result.headMin = 20.0236187f;
  s.result.headMax = 39.9763794f;
  s.result.psiMin = -2.00142193f;
  s.result.psiMax = 0.0f;
  s.levels.headInterval = s.levels.psiInterval = 0.215313345f;
  // The count is one less than the entries below: 20.7 is spare and must not reach the summary,
  // which is why the highest contour further down is 20.5.
  s.levels.headLevelCount = 3;
  s.levels.headLevels = {20.1f, 20.3f, 20.5f, 20.7f};
  s.levels.psiLevelCount = 1;
  s.levels.psiLevels = {-1.5f, -1.3f};
  s.levels.levelCount = 3;
  s.levels.headContourMin = 20.1f;
  s.levels.headContourMax = 20.5f;
  s.levels.psiContourMin = s.levels.psiContourMax = -1.5f;
  // Two of the three band ends count, 25 and 52; the 99 is there to be left out.
  s.result.psiBandCount = 2;
  s.result.psiBandEnd = {25, 52, 99};
  s.result.resultNz = 52;
  return s;
}

TEST(SummaryJsonTest, HoldsEveryKeyInOrderOnOneLine) {
  std::string text;
  const QJsonObject json = summaryOf(calculatedLooking(), 12.5, &text);
  const char* keys[] = {"problemType",
                        "nx",
                        "nz",
                        "resultNx",
                        "resultNz",
                        "headMin",
                        "headMax",
                        "psiMin",
                        "psiMax",
                        "headInterval",
                        "psiInterval",
                        "headLevelCount",
                        "psiLevelCount",
                        "levelCount",
                        "headLevels",
                        "psiLevels",
                        "headContourMin",
                        "headContourMax",
                        "psiContourMin",
                        "psiContourMax",
                        "psiBandCount",
                        "psiBandEnd",
                        "wells",
                        "calculateMs"};
  size_t last = 0;
  for (const char* key : keys) {
    EXPECT_TRUE(json.contains(key)) << key;
    // The search includes the quotes and the colon, so only a whole key matches. Each search
    // starts at the beginning of the text, and the positions found must not decrease, which proves
    // the order.
    const size_t at = text.find(std::string("\"") + key + "\":");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GE(at, last) << key;
    last = at;
  }
  // Every listed key is present by now, so an equal size means there is no key beyond the list.
  EXPECT_EQ(json.size(), static_cast<qsizetype>(std::size(keys)));
  // The first line break is also the last character: one line, properly ended.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(SummaryJsonTest, RealsReadBackAsTheSameSinglePrecisionValues) {
  const ProblemState s = calculatedLooking();
  const QJsonObject json = summaryOf(s, 3.25);
  // The double that was read must narrow to exactly the same float. Six digits would fail: 20.0236
  // lies about ten float steps from 20.0236187.
  EXPECT_EQ(static_cast<float>(json["headMin"].toDouble()), s.result.headMin);
  EXPECT_EQ(static_cast<float>(json["headMax"].toDouble()), s.result.headMax);
  EXPECT_EQ(static_cast<float>(json["psiMin"].toDouble()), s.result.psiMin);
  EXPECT_EQ(static_cast<float>(json["headInterval"].toDouble()), s.levels.headInterval);
  EXPECT_EQ(json["calculateMs"].toDouble(), 3.25);
  EXPECT_EQ(json["resultNz"].toInt(), 52);
}

TEST(SummaryJsonTest, ListsHoldTheirCountedEntriesOnly) {
  const QJsonObject json = summaryOf(calculatedLooking(), std::nullopt);
  const QJsonArray head = json["headLevels"].toArray();
  ASSERT_EQ(head.size(), 3);  // not the spare fourth entry
  EXPECT_EQ(static_cast<float>(head[2].toDouble()), 20.5f);
  EXPECT_EQ(json["psiLevels"].toArray().size(), 1);
  EXPECT_EQ(json["psiBandEnd"].toArray(), (QJsonArray{25, 52}));
  // A missing key would give an undefined value, for which isNull is false, so this also proves
  // that the key is written when no time was measured.
  EXPECT_TRUE(json["calculateMs"].isNull());
}

TEST(SummaryJsonTest, WellsInStoredOrder) {
  // A default state already holds two wells; the list must keep their order and the sign of the
  // rates.
  const QJsonArray wells = summaryOf(ProblemState{}, std::nullopt)["wells"].toArray();
  ASSERT_EQ(wells.size(), 2);
  EXPECT_EQ(wells[0].toObject(), (QJsonObject{{"x", 200}, {"y", 500}, {"rate", 200}}));
  EXPECT_EQ(wells[1].toObject(), (QJsonObject{{"x", 800}, {"y", 500}, {"rate", -200}}));

  ProblemState none;
  none.problem.wells.clear();
  EXPECT_TRUE(summaryOf(none, std::nullopt)["wells"].toArray().isEmpty());
}

TEST(SummaryJsonTest, ValuesJsonCannotHoldBecomeNull) {
  ProblemState s;
  // JSON has no notation for infinity or NaN, and writing them as they are would make the whole
  // text unreadable to a parser.
  s.result.headMax = std::numeric_limits<float>::infinity();
  s.result.psiMin = std::numeric_limits<float>::quiet_NaN();
  const QJsonObject json = summaryOf(s, std::nullopt);
  EXPECT_TRUE(json["headMax"].isNull());
  EXPECT_TRUE(json["psiMin"].isNull());
}

}  // namespace
}  // namespace quorlan::cli
