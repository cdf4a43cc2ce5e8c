// The extension block after the document's last record: written only for settings
// that differ from their start, read all or nothing.
#include "model/document_extension.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "document_test_support.h"
#include "model/archive_records.h"
#include "model/document_file.h"
#include "solvers/calculate.h"

namespace quorlan {
namespace {

using testing::documentBytes;
using testing::smallFilledState;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Success is std::nullopt and a refusal is the message itself, so the tests compare the result
// with std::nullopt or kUnexpectedFileFormat.
std::optional<std::string> readBytes(const std::string& bytes, ProblemState& state) {
  std::istringstream in(bytes);
  return readDocument(in, state);
}

// appendRecord adds a record behind whatever its string already holds, so starting from an empty
// string gives one record that block() can join to others.
std::string record(std::string_view text) {
  std::string bytes;
  appendRecord(bytes, text);
  return bytes;
}

// A block as the layout describes it, with any version and count.
std::string block(int version, int count, const Entries& entries) {
  // Tag, version and count are records of their own. Nine blanks right-align a one-digit number in
  // ten characters, the form the byte comparisons below expect from the writer; a longer number
  // only makes its record longer.
  std::string bytes = record("QUORLAN extension") + record("         " + std::to_string(version) + "\n") +
                      record("         " + std::to_string(count) + "\n");
  // The announced count is not derived from the entries, so a case can announce two and supply
  // one, as moreEntriesThanTheFileHolds does.
  for (const auto& [name, value] : entries) bytes += record(name) + record(value);
  return bytes;
}
// The well-formed variant, with version 1 and the true number of entries. A block built this way
// can be refused only for its names or values.
std::string block(const Entries& entries) {
  return block(1, static_cast<int>(entries.size()), entries);
}

// Two annotations and one display setting moved away from their start. ReadingTheBlock also uses
// this state as the open problem, where it shows whether old settings wrongly survive a successful
// read.
ProblemState withSettings() {
  ProblemState s = smallFilledState();
  s.display.annotations.contourLabels = true;
  s.display.annotations.labelEvery = 12;
  s.display.equalDischarge = true;
  return s;
}

// Every value the block can hold away from its start.
ProblemState withEverySetting() {
  // EverySettingComesBack compares the number of entries this state gives with extensionNames(),
  // so a setting added to the block needs a value here that differs from its start. Several values
  // sit on their limits, because the largest accepted value must survive the round trip too.
  ProblemState s = smallFilledState();
  s.display.annotations.showAll();
  s.display.annotations.labelEvery = AnnotationSettings::kMaxLabelEvery;
  s.display.annotations.smoothRendering = true;
  s.display.equalDischarge = true;
  s.problem.porosity = 0.3f;
  s.problem.hydraulicConductivity = 2.5e-4f;
  AnalysisSettings& a = s.analysis;
  a.startMode = AnalysisSettings::StartMode::wells;
  a.startCount = AnalysisSettings::kMaxStartCount;
  // The points include -0.0f and the largest float. Since -0.0f compares equal to 0.0f, comparing
  // states cannot show a lost sign, which is one reason to compare the saved bytes as well.
  a.points = {{150.0f, -2.5f, false}, {1e-3f, 7.0f, true}, {-0.0f, 3.4028235e38f, false}};
  a.markerInterval = 365.25f;
  a.timeLimit = 1e4f;
  a.captureZones = true;
  a.isochrones = {100.0f, 3652.5f};
  a.ageContours = {7305.0f};
  // The commas are part of the distribution texts, so they cannot separate one parameter from the
  // next; in the file a semicolon does that, as the case theUncertainty shows.
  a.uncertainty.varied = {{"uniformVelocity", "lognormal(0.02,0.3)"}, {"river1.resistance", "values(1,2.5)"}};
  a.uncertainty.realisations = UncertaintySettings::kMostRealisations;
  // Neither a signed 64-bit integer nor a double can carry this seed: a double would round
  // 18446744073709551615 up to 18446744073709551616.
  a.uncertainty.seed = UINT64_MAX;
  a.uncertainty.mapNodes = UncertaintySettings::kMostMapNodes;
  a.uncertainty.time = 3652.5f;
  s.result.parameterFingerprint = 0xfedcba9876543210ULL;
  GeneralSection& g = s.problem.general;
  g.layers = {{5.0f, 2.0f, 0.5f, 0.01f, 0.3f}};
  g.waterTable = WaterTableForm::profile;
  g.points = {{0.0f, 3.0f}, {12.5f, 4.25f}};
  g.smoothing = 2.5f;
  g.slope = -0.125f;
  g.sines = {{1.0f, 2.5f}, {0.5f, 7.0f}};
  g.transformed = true;
  PlanElements& e = s.problem.elements;
  e.originX = 512345.125;
  // This needs 27 significant bits, 23 before the point and 4 after it, while a float has 24.
  // Passing the origin through single precision would change it and fail the comparison.
  e.originY = 5712345.0625;
  e.aquifer = {AquiferType::unconfined, -12.5f};
  e.reference = {true, 10.0f, -20.0f, 8.25f};
  e.uniformRecharge = 1e-3f;
  e.rechargeCentreX = 5.0f;
  // An empty name and one holding a comma and a blank check that the list keeps its number of
  // names and the borders between them.
  e.wellNames = {"P 1", "", "Brunnen, alt"};
  e.headWells = {{3.0f, 4.0f, 0.15f, 7.5f, "H%1"}};
  e.lines = {{LineElementKind::river, {{0.0f, 0.0f, 9.0f}, {100.0f, 1e-7f, 8.5f}}, 2.0f, 5.0f, 0.0f, "Aare"}};
  e.areas = {{AreaElementKind::inhomogeneity, {{1.0f, 1.0f, 0.0f}}, 30.0f, 0.0f, 20.0f, 4.0f, 0.0f, 0.3f, ""}};
  e.boundaries = {{0.0f, -100.0f, 1.0f, -100.0f, BoundaryCondition::head, 6.5f}};
  return s;
}

TEST(DocumentExtension, HoldsOnlyTheSettingsThatDifferFromTheirStart) {
  const std::string plain = documentBytes(smallFilledState());
  const std::string bytes = documentBytes(withSettings());
  // A mismatch has to stop the test here, because substr throws when the bytes are shorter than
  // the plain document.
  ASSERT_EQ(bytes.substr(0, plain.size()), plain);  // the 39 record groups are as they were
  // The rest is compared byte for byte, so the order of the entries counts as well as their text.
  // Three settings were changed and three entries are expected; those left at their start must not
  // appear.
  EXPECT_EQ(bytes.substr(plain.size()), block({{"annotations.contourLabels", "         1\n"},
                                               {"annotations.labelEvery", "        12\n"},
                                               {"display.equalDischarge", "         1\n"}}));
}

// The fingerprint accompanies analysis settings. On its own it adds no block, which
// DocumentsWithoutSuchSettingsStayAsTheyWere checks with a calculated state.
TEST(DocumentExtension, HoldsTheAnalysisWithTheFingerprintOfItsResults) {
  ProblemState s = smallFilledState();
  s.analysis.points = {{150.0f, 12.5f, false}, {20.0f, 3.0f, true}};
  s.analysis.isochrones = {365.25f};
  s.result.parameterFingerprint = 0x00ff00ff00ff00ffULL;
  const std::string plain = documentBytes(smallFilledState());
  // Each start gives three values in one flat list, two numbers and a flag of 0 or 1, so two
  // starts make six. The fingerprint is sixteen lower-case hexadecimal digits with its leading
  // zeros kept.
  EXPECT_EQ(
      documentBytes(s).substr(plain.size()),
      block({{"analysis.pathlineStarts", "1.5000000e+002,1.2500000e+001,0,2.0000000e+001,3.0000000e+000,1\n"},
             {"analysis.isochrones", "3.6525000e+002\n"},
             {"result.parameterFingerprint", "00ff00ff00ff00ff\n"}}));
}

TEST(DocumentExtension, DocumentsWithoutSuchSettingsStayAsTheyWere) {
  ProblemState s = smallFilledState();
  s.display.annotations.labelEvery = 5;  // set, but to its start value
  // Switched on and off again: what decides is the present value against the start value, not
  // whether the setting was ever touched.
  s.display.annotations.legend = true;
  s.display.annotations.legend = false;
  s.analysis.markerInterval = 0.0f;
  // Results with their fingerprint, but no analysis to run from them.
  ProblemState calculated;
  // Both assertions keep the loop meaningful: without a fingerprint in this state it would not
  // show that a fingerprint alone is left out.
  ASSERT_EQ(calculate(calculated), std::nullopt);
  ASSERT_TRUE(calculated.result.parameterFingerprint.has_value());
  for (const ProblemState& state : {ProblemState{}, s, calculated}) {
    EXPECT_TRUE(extensionEntries(state).empty());
    EXPECT_EQ(documentBytes(state).find("QUORLAN extension"), std::string::npos);
  }
}

TEST(DocumentExtension, EverySettingComesBack) {
  const ProblemState saved = withEverySetting();
  // Stops the test when extensionNames() has a name for which withEverySetting() still holds the
  // start value; the round trip would otherwise pass without testing that setting.
  ASSERT_EQ(extensionEntries(saved).size(), extensionNames().size());
  ProblemState opened;
  ASSERT_EQ(readBytes(documentBytes(saved), opened), std::nullopt);
  EXPECT_EQ(opened, saved);
  // Saving the opened state again also catches differences that operator== does not see.
  EXPECT_EQ(documentBytes(opened), documentBytes(saved));
}

TEST(DocumentExtension, AFileWithoutTheBlockOpensWithTheStartValues) {
  ProblemState open = withEverySetting();  // the open problem's settings do not stay
  ASSERT_EQ(readBytes(documentBytes(smallFilledState()), open), std::nullopt);
  EXPECT_EQ(open, smallFilledState());
  EXPECT_EQ(open.analysis, AnalysisSettings{});
  // The literal numbers pin the start values themselves. The comparisons above would move along
  // with a changed default and still pass, although older files would then open with other values.
  EXPECT_EQ(open.problem.porosity, 0.25f);
  EXPECT_EQ(open.problem.hydraulicConductivity, 1.0f);
  EXPECT_FALSE(open.result.parameterFingerprint.has_value());
}

// A refused case never looks at annotations, and an opened one expects the start values unless the
// case changes them.
struct BlockCase {
  const char* name;
  std::string after;  // the bytes after the last record group
  bool opens;
  AnnotationSettings annotations{};  // what an opened document holds
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// BlockCase. Without it a failure message would dump the raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

// Applies one change to the start values, so a case names just what its block sets. The parameter
// is a plain function pointer, so the lambdas passed in cannot capture anything.
AnnotationSettings with(void (*change)(AnnotationSettings&)) {
  AnnotationSettings a;
  change(a);
  return a;
}

class ReadingTheBlock : public ::testing::TestWithParam<BlockCase> {};

// Reading is all or nothing: a refusal must leave each setting of the open problem in place, and a
// success must leave none of them behind.
TEST_P(ReadingTheBlock, OpensOrIsRefusedLeavingTheOpenProblemAlone) {
  const BlockCase& c = GetParam();
  ProblemState state = withSettings();  // the open problem
  const ProblemState before = state;
  const auto result = readBytes(documentBytes(smallFilledState()) + c.after, state);
  if (!c.opens) {
    EXPECT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat));
    EXPECT_EQ(state, before);
    return;
  }
  ASSERT_EQ(result, std::nullopt);
  EXPECT_EQ(state.display.annotations, c.annotations);
  // The open problem had this flag on and none of the cases sets it, so a successful read has to
  // put it back to its start.
  EXPECT_FALSE(state.display.equalDischarge);
}

// The reader is lenient around the block and strict inside it. A first record other than the exact
// tag, or bytes after the last entry, do not matter, and an unknown name is passed over while the
// entry after it still counts. A wrong version, a count the bytes cannot satisfy, a repeated name
// or a malformed value refuses the whole document. The text "5 lines" fails here, although an
// integer in the main records would be read up to its first other character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTheBlock,
    ::testing::Values(
        BlockCase{"empty", block({}), true},
        BlockCase{
            "unknownNamesAreSkipped",
            block({{"analysis.porosity", "      2.5000000e-001\n"}, {"annotations.legend", "         1\n"}}),
            true, with([](AnnotationSettings& a) { a.legend = true; })},
        BlockCase{"blanksAroundAValue", block({{"annotations.labelEvery", "  7 \n"}}), true,
                  with([](AnnotationSettings& a) { a.labelEvery = 7; })},
        BlockCase{"bytesAfterTheBlockAreIgnored",
                  block({{"annotations.scaleBar", "         1\n"}}) + "trailing", true,
                  with([](AnnotationSettings& a) { a.scaleBar = true; })},
        BlockCase{"otherBytesAreIgnored", record("not the tag") + "more", true},
        BlockCase{"aRecordAsLongAsTheTag", record("QUORLAN Extension") + block({}), true},
        BlockCase{"aLaterVersion", block(2, 0, {}), false},
        BlockCase{"aNegativeCount", block(1, -1, {}), false},
        BlockCase{"moreEntriesThanTheFileHolds", block(1, 2, {{"annotations.legend", "         1\n"}}),
                  false},
        BlockCase{"aFlagOfTwo", block({{"annotations.legend", "         2\n"}}), false},
        BlockCase{"aFlagInWords", block({{"annotations.legend", "yes"}}), false},
        BlockCase{"noLabelsAtAll", block({{"annotations.labelEvery", "         0\n"}}), false},
        BlockCase{"labelsBeyondTheLimit", block({{"annotations.labelEvery", "       101\n"}}), false},
        BlockCase{"aNumberWithSomethingAfterIt", block({{"annotations.labelEvery", "5 lines"}}), false},
        BlockCase{"aNameTwice",
                  block({{"annotations.legend", "         1\n"}, {"annotations.legend", "         0\n"}}),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The analysis entries: what each takes, and what fails the document.
struct ValueCase {
  const char* name;
  Entries entries;
  // A function that changes nothing is different from nullptr: it expects the document to open
  // with the start values, as emptyLists does.
  void (*expected)(ProblemState&);  // what the values change; nullptr: refused
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadingTheAnalysisEntries : public ::testing::TestWithParam<ValueCase> {};

// The open problem has every setting away from its start and the file has only the entries of the
// case. Comparing the whole state therefore finds a value read wrongly as well as one left over
// from the open problem.
TEST_P(ReadingTheAnalysisEntries, TakeTheirValuesOrFailTheDocument) {
  const ValueCase& c = GetParam();
  ProblemState state = withEverySetting();  // the open problem
  const ProblemState before = state;
  const auto result = readBytes(documentBytes(smallFilledState()) + block(c.entries), state);
  if (c.expected == nullptr) {
    EXPECT_EQ(result, std::optional<std::string>(kUnexpectedFileFormat));
    EXPECT_EQ(state, before);
    return;
  }
  ASSERT_EQ(result, std::nullopt);
  // Built from the saved document's state and not from the open one, because entries absent from
  // the block fall back to their start.
  ProblemState expected = smallFilledState();
  c.expected(expected);
  EXPECT_EQ(state, expected);
}

using Mode = AnalysisSettings::StartMode;

// Each refused value breaks one rule: a range, the form of a number, the number of values in a
// group, or a separator without a value after it. Many lie just past an accepted one: porosity 1
// opens and 1.5 does not, and a fingerprint needs exactly sixteen lower-case digits, so fifteen,
// seventeen or capitals fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTheAnalysisEntries,
    ::testing::Values(
        ValueCase{"porosityAndConductivity",
                  {{"problem.porosity", "      3.0000001e-001\n"},
                   {"problem.hydraulicConductivity", "      1.0000000e-004\n"}},
                  [](ProblemState& s) {
                    // This literal and 0.3f are the same float; 3.0000001e-001 is how it looks
                    // with eight significant digits.
                    s.problem.porosity = 0.30000001f;
                    s.problem.hydraulicConductivity = 1e-4f;
                  }},
        ValueCase{
            "aPorosityOfOne", {{"problem.porosity", "1"}}, [](ProblemState& s) { s.problem.porosity = 1; }},
        ValueCase{"startsWithBlanksAroundTheirNumbers",
                  {{"analysis.pathlineStarts", " 1.5e+002 , 2.5e1,1 ,3,-4,0\n"}},
                  [](ProblemState& s) {
                    // Six values make two starts: 150, 25 and flag 1, then 3, -4 and flag 0.
                    // Blanks on either side of a comma are skipped.
                    s.analysis.points = {{150.0f, 25.0f, true}, {3.0f, -4.0f, false}};
                  }},
        ValueCase{"emptyLists",
                  {{"analysis.pathlineStarts", "\n"}, {"analysis.isochrones", ""}},
                  [](ProblemState&) {}},
        ValueCase{"theStartModeAndCount",
                  {{"analysis.startMode", "         1\n"}, {"analysis.startCount", "        12\n"}},
                  [](ProblemState& s) {
                    s.analysis.startMode = Mode::waterTable;
                    s.analysis.startCount = 12;
                  }},
        ValueCase{"zonesMarkersAndTimes",
                  {{"analysis.captureZones", "         1\n"},
                   {"analysis.isochrones", "3.6525000e+002,3.6525000e+003\n"},
                   {"analysis.markerInterval", "      3.0000000e+001\n"},
                   {"analysis.timeLimit", "      1.0000000e+005\n"}},
                  [](ProblemState& s) {
                    s.analysis.captureZones = true;
                    s.analysis.isochrones = {365.25f, 3652.5f};
                    s.analysis.markerInterval = 30.0f;
                    s.analysis.timeLimit = 1e5f;
                  }},
        ValueCase{"ageContours",
                  {{"analysis.ageContours", "3.6525000e+003,3.6500000e+002\n"}},
                  [](ProblemState& s) { s.analysis.ageContours = {3652.5f, 365.0f}; }},
        ValueCase{"theUncertainty",
                  {{"uncertainty.varied", "porosity=uniform(0.2,0.3);Aare.width=grid(1,5,3)\n"},
                   {"uncertainty.realizations", "       500\n"},
                   {"uncertainty.seed", "18446744073709551615\n"},
                   {"uncertainty.mapNodes", "        21\n"},
                   {"uncertainty.time", "      3.6500000e+003\n"}},
                  [](ProblemState& s) {
                    // The text is split at the semicolon into parameters and each of them at the
                    // equals sign, giving porosity with uniform(0.2,0.3) and Aare.width with
                    // grid(1,5,3). Blanks are refused here, unlike in the number lists.
                    s.analysis.uncertainty.varied = {{"porosity", "uniform(0.2,0.3)"}, {"Aare.width", "grid(1,5,3)"}};
                    // The entry in the file is spelled uncertainty.realizations while the field is
                    // realisations. The file's spelling is part of the format and must not be
                    // adapted to the field.
                    s.analysis.uncertainty.realisations = 500;
                    s.analysis.uncertainty.seed = UINT64_MAX;
                    s.analysis.uncertainty.mapNodes = 21;
                    s.analysis.uncertainty.time = 3650.0f;
                  }},
        ValueCase{"noVariedParameters", {{"uncertainty.varied", "\n"}}, [](ProblemState&) {}},
        ValueCase{"aVariedParameterWithoutItsDistribution", {{"uncertainty.varied", "porosity"}}, nullptr},
        ValueCase{"aVariedParameterWithABlank", {{"uncertainty.varied", "porosity=uniform(0.2, 0.3)"}}, nullptr},
        ValueCase{"anEmptyVariedParameter", {{"uncertainty.varied", "porosity=uniform(0.2,0.3);"}}, nullptr},
        ValueCase{"noRealisations", {{"uncertainty.realizations", "0"}}, nullptr},
        ValueCase{"aSeedBeyond64Bits", {{"uncertainty.seed", "18446744073709551616"}}, nullptr},
        ValueCase{"aNegativeSeed", {{"uncertainty.seed", "-1"}}, nullptr},
        ValueCase{"aMapOfOneNode", {{"uncertainty.mapNodes", "1"}}, nullptr},
        ValueCase{"aNegativeMapTime", {{"uncertainty.time", "-1"}}, nullptr},
        ValueCase{"theFingerprint",
                  {{"result.parameterFingerprint", "0123456789abcdef\n"}},
                  [](ProblemState& s) { s.result.parameterFingerprint = 0x0123456789abcdefULL; }},
        ValueCase{"noPorosity", {{"problem.porosity", "      0.0000000e+000\n"}}, nullptr},
        ValueCase{"aPorosityAboveOne", {{"problem.porosity", "1.5"}}, nullptr},
        ValueCase{"aNegativeConductivity", {{"problem.hydraulicConductivity", "-1"}}, nullptr},
        ValueCase{"aConductivityBeyondSinglePrecision", {{"problem.hydraulicConductivity", "1e39"}}, nullptr},
        ValueCase{"aPorosityInWords", {{"problem.porosity", "a quarter"}}, nullptr},
        ValueCase{"anUnknownStartMode", {{"analysis.startMode", "3"}}, nullptr},
        ValueCase{"moreStartsThanTheAnalysisTakes", {{"analysis.startCount", "10001"}}, nullptr},
        ValueCase{"aStartWithoutItsDirection", {{"analysis.pathlineStarts", "1,2"}}, nullptr},
        ValueCase{"aDirectionOfTwo", {{"analysis.pathlineStarts", "1,2,2"}}, nullptr},
        ValueCase{"aStartThatIsNotANumber", {{"analysis.pathlineStarts", "nan,2,0"}}, nullptr},
        ValueCase{"aCommaAtTheEnd", {{"analysis.pathlineStarts", "1,2,0,"}}, nullptr},
        ValueCase{"anIsochroneOfNoTime", {{"analysis.isochrones", "365,0"}}, nullptr},
        ValueCase{"moreIsochronesThanTheAnalysisTakes",
                  {{"analysis.isochrones",
                    [] {
                      std::string times = "1";
                      // Appends 2 to 101 to the leading 1, which makes 101 times. Each is a valid
                      // time by itself, so the refusal comes from their number.
                      for (int k = 2; k <= 101; ++k) times += "," + std::to_string(k);
                      return times;
                    }()}},
                  nullptr},
        ValueCase{"aNegativeMarkerInterval", {{"analysis.markerInterval", "-1"}}, nullptr},
        ValueCase{"noTimeLimit", {{"analysis.timeLimit", "0"}}, nullptr},
        ValueCase{"aShortFingerprint", {{"result.parameterFingerprint", "0123456789abcde\n"}}, nullptr},
        ValueCase{"aFingerprintInCapitals", {{"result.parameterFingerprint", "0123456789ABCDEF"}}, nullptr},
        ValueCase{"aFingerprintWithMore", {{"result.parameterFingerprint", "0123456789abcdef0"}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A cut inside the tag record is refused too, although other bytes behind the last record group
// are ignored. A document that lost part of its block therefore does not open silently with start
// values.
TEST(DocumentExtension, EveryPrefixThatCutsIntoTheBlockIsRefused) {
  const std::string plain = documentBytes(smallFilledState());
  const std::string bytes = documentBytes(withEverySetting());
  ProblemState state;
  state.display.annotations.smoothRendering = true;  // the open problem, different from the file's
  const ProblemState before = state;
  // Starts one byte into the block, since a cut exactly at its beginning is a complete document,
  // and ends one byte short of the whole.
  for (size_t length = plain.size() + 1; length < bytes.size(); ++length) {
    ASSERT_EQ(readBytes(bytes.substr(0, length), state), std::optional<std::string>(kUnexpectedFileFormat))
        << "prefix of " << length << " bytes";
    ASSERT_EQ(state, before) << "prefix of " << length << " bytes";
  }
  // Cut just before the block: a document without it.
  ASSERT_EQ(readBytes(plain, state), std::nullopt);
  // The full comparison also shows that smoothRendering, set in the open problem, went back to its
  // start.
  EXPECT_EQ(state, smallFilledState());
}

}  // namespace
}  // namespace quorlan
