/*
 * Drives the parameter forms without a window: load a form's texts from a state, edit some,
 * confirm, then look at the refusal or the changed state. confirmForm returns an empty optional on
 * success; otherwise it names one field with a message, and the state must equal the copy taken
 * before. The case tables fix which of several bad fields is reported and which grid sizes fit the
 * node limit. The other tests cover what a successful confirm stores, derives, keeps or clears in
 * the results, which differs from form to form.
 */
#include "forms/parameter_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/limits.h"

namespace quorlan {
namespace {

// A state that looks calculated: non-zero coordinates and results, so that clearing
// them is visible.
ProblemState calculatedLooking() {
  ProblemState s;
  // Heads run from 1 upwards and psi from -1 downwards, so no entry is 0 and a cleared grid cannot
  // pass for a kept one. psiGrid is indexed by the size of headGrid and needs at least as many
  // entries. The coordinates are left as the default state has them.
  for (size_t k = 0; k < s.result.headGrid.size(); ++k) {
    s.result.headGrid[k] = 1.0f + static_cast<float>(k);
    s.result.psiGrid[k] = -1.0f - static_cast<float>(k);
  }
  return s;
}

// Also true for an empty vector, so the callers check the size separately where it matters.
bool allZero(const std::vector<float>& v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

// One set of edits that holds at least one bad text, with the single refusal expected for it.
struct BadFieldCase {
  ParameterForm form;
  std::vector<std::pair<std::string, std::string>> edits;  // field -> text
  std::string expectedField;
  std::string expectedMessage;
};

class FirstBadFieldTest : public ::testing::TestWithParam<BadFieldCase> {};

TEST_P(FirstBadFieldTest, ReportsTheFirstInConversionOrderAndStoresNothing) {
  const BadFieldCase& c = GetParam();
  ProblemState state = calculatedLooking();
  // Taken before confirming, so the comparison at the end catches a partly stored form as well.
  const ProblemState before = state;
  FieldTexts texts = loadFormTexts(c.form, state);
  // Good edits to other fields must not be stored either (the plan's maxima above its minima).
  for (const FieldSpec& field : formFields(c.form))
    if (field.kind == FieldKind::Real)
      texts[field.name] = field.name.find("Max") == std::string::npos ? "3" : "4";
  // Applied last, so a case's texts replace the blanket ones. The blanket "3" also lands on
  // porosity, which must be at most 1. A case that expects a refusal checked later than porosity
  // therefore has to set porosity itself, as the hydraulicConductivity cases "0" and "-2" do;
  // without that, porosity would be reported first.
  for (const auto& [field, text] : c.edits) texts[field] = text;
  const auto refusal = confirmForm(c.form, texts, state);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->field, c.expectedField);
  EXPECT_EQ(refusal->message, c.expectedMessage);
  EXPECT_TRUE(state == before);
}

const char* kNumber = "Please enter a number.";
// Two fields take integers: the message names the one refused.
const std::string kIntegerNx = "Please enter an integer for Nx.";
// The wells form calls the same nz field Ny, so its case spells out its own message.
const std::string kIntegerNz = "Please enter an integer for Nz.";

// Every text is converted before any range is checked: with layerConductivity[0] at "-1" and nx at
// "x", nx is reported, though the conductivity is checked before the grid size. Conversion follows
// the form's own order, not the order of the edits, so flowAngle comes before wellDomainYMin. Of
// the range checks, layer conductivities, thicknesses and lengths come before the grid size; the
// plan's rectangle, porosity and the single hydraulic conductivity come after it. With porosity
// "0" and nx "1", nx is named.
INSTANTIATE_TEST_SUITE_P(
    Forms, FirstBadFieldTest,
    ::testing::Values(
        BadFieldCase{
            ParameterForm::wells, {{"wellDomainYMin", "x"}, {"flowAngle", "x"}}, "flowAngle", kNumber},
        BadFieldCase{ParameterForm::wells,
                     {{"wellDomainYMin", ""}, {"nz", "12.5"}},
                     "nz",
                     "Please enter an integer for Ny."},
        BadFieldCase{ParameterForm::wells,
                     {{"wellDomainXMin", "."}, {"wellDomainYMax", "a"}},
                     "wellDomainXMin",
                     kNumber},
        BadFieldCase{ParameterForm::single, {{"domainDepth", "a"}, {"nx", ""}}, "nx", kIntegerNx},
        BadFieldCase{ParameterForm::single, {{"domainDepth", "-"}}, "domainDepth", kNumber},
        BadFieldCase{ParameterForm::multiple,
                     {{"domainDepth", "a"}, {"sineWaveCount", "four"}},
                     "sineWaveCount",
                     kNumber},
        BadFieldCase{ParameterForm::multiple, {{"domainLength", "a"}, {"nz", "1e3"}}, "nz", kIntegerNz},
        BadFieldCase{ParameterForm::layered,
                     {{"nz", "a"}, {"layerConductivity[0]", "inf"}},
                     "layerConductivity[0]",
                     kNumber},
        BadFieldCase{
            ParameterForm::layered, {{"domainLength", "1e39"}, {"nx", "x"}}, "domainLength", kNumber},
        BadFieldCase{ParameterForm::layered,
                     {{"layerThickness[2]", "nan"}, {"layerThickness[1]", "0x1"}},
                     "layerThickness[1]",
                     kNumber},
        // Conductivities must be above 0; the text is converted first, and the first
        // conductivity not above 0 comes before the grid size.
        BadFieldCase{ParameterForm::layered,
                     {{"layerConductivity[1]", "-2"}},
                     "layerConductivity[1]",
                     "Hydraulic conductivity of layer 2 must be above 0."},
        BadFieldCase{ParameterForm::layered,
                     {{"layerConductivity[2]", "-5"}, {"layerConductivity[0]", "0"}, {"nx", "1"}},
                     "layerConductivity[0]",
                     "Hydraulic conductivity of layer 1 must be above 0."},
        BadFieldCase{
            ParameterForm::layered, {{"layerConductivity[0]", "-1"}, {"nx", "x"}}, "nx", kIntegerNx},
        // Porosity and conductivity: converted after every other field, with the same
        // rules, and checked after the grid size.
        BadFieldCase{ParameterForm::single, {{"porosity", "x"}, {"nx", "1"}}, "porosity", kNumber},
        BadFieldCase{
            ParameterForm::single, {{"domainDepth", "a"}, {"porosity", "x"}}, "domainDepth", kNumber},
        BadFieldCase{ParameterForm::multiple,
                     {{"hydraulicConductivity", "1e39"}},
                     "hydraulicConductivity",
                     kNumber},
        BadFieldCase{ParameterForm::single,
                     {{"porosity", "0"}, {"nx", "1"}},
                     "nx",
                     "Nx must be at least 2 and at most " + std::to_string(limits::kMaxNodes / 2) + "."},
        BadFieldCase{ParameterForm::single,
                     {{"porosity", "1.5"}},
                     "porosity",
                     "Porosity must be above 0 and at most 1."},
        BadFieldCase{ParameterForm::wells,
                     {{"porosity", "-0.1"}},
                     "porosity",
                     "Porosity must be above 0 and at most 1."},
        BadFieldCase{ParameterForm::layered,
                     {{"porosity", "0"}},
                     "porosity",
                     "Porosity must be above 0 and at most 1."},
        // Thicknesses and lengths of 0 or below describe no aquifer: refused by the
        // label the form shows, in the form's order, before the grid size.
        BadFieldCase{ParameterForm::layered,
                     {{"layerThickness[2]", "0"}, {"nx", "1"}},
                     "layerThickness[2]",
                     "Thickness of layer 3 must be above 0."},
        BadFieldCase{ParameterForm::layered,
                     {{"domainLength", "-5"}, {"layerThickness[1]", "-1e-30"}},
                     "layerThickness[1]",
                     "Thickness of layer 2 must be above 0."},
        BadFieldCase{
            ParameterForm::single, {{"domainLength", "-5"}}, "domainLength", "Length must be above 0."},
        BadFieldCase{
            ParameterForm::multiple, {{"domainDepth", "0"}}, "domainDepth", "Depth must be above 0."},
        BadFieldCase{ParameterForm::wells,
                     {{"aquiferThickness", "-20"}},
                     "aquiferThickness",
                     "The thickness of the aquifer must be above 0."},
        // The plan's rectangle: checked after the grid size, naming the fields as labelled.
        BadFieldCase{ParameterForm::wells,
                     {{"wellDomainXMin", "2000"}, {"wellDomainXMax", "1000"}},
                     "wellDomainXMax",
                     "Maximum x must be greater than Minimum x."},
        BadFieldCase{ParameterForm::wells,
                     {{"wellDomainYMin", "5"}, {"wellDomainYMax", "5"}},
                     "wellDomainYMax",
                     "Maximum y must be greater than Minimum y."},
        BadFieldCase{ParameterForm::wells,
                     {{"wellDomainYMin", "5"}, {"wellDomainYMax", "5"}, {"nz", "1"}},
                     "nz",
                     "Ny must be at least 2 and at most " + std::to_string(limits::kMaxNodes / 2) + "."},
        BadFieldCase{ParameterForm::multiple,
                     {{"porosity", "1"}, {"hydraulicConductivity", "0"}},
                     "hydraulicConductivity",
                     "Hydraulic conductivity must be above 0."},
        BadFieldCase{ParameterForm::single,
                     {{"porosity", "0.3"}, {"hydraulicConductivity", "-2"}},
                     "hydraulicConductivity",
                     "Hydraulic conductivity must be above 0."}));

TEST(ParameterFormsTest, OpensWithSixDigitRealsAndPlainIntegers) {
  ProblemState state;
  state.problem.uniformVelocity = 2e-5f;
  const FieldTexts texts = loadFormTexts(ParameterForm::wells, state);
  EXPECT_EQ(texts.at("uniformVelocity"), "2e-005");
  EXPECT_EQ(texts.at("wellDomainXMax"), "1000");
  EXPECT_EQ(texts.at("nx"), "51");
  EXPECT_EQ(texts.at("nz"), "51");
  // Together with the lookups above, this catches a text loaded under a name that is not a field
  // of the form.
  EXPECT_EQ(texts.size(), formFields(ParameterForm::wells).size());
}

TEST(ParameterFormsTest, SingleFlowWithUnchangedSizeKeepsResultsAndCoordinates) {
  ProblemState state = calculatedLooking();
  const ProblemState before = state;
  FieldTexts texts = loadFormTexts(ParameterForm::single, state);
  texts["slopeOrAmplitude"] = "0.25";
  // Blanks around a number are accepted here as in the field parser, and porosity below takes its
  // upper limit of 1.
  texts["domainLength"] = " 300 ";
  texts["domainDepth"] = "0.5";
  texts["porosity"] = "1";
  texts["hydraulicConductivity"] = "2.5e-5";
  ASSERT_FALSE(confirmForm(ParameterForm::single, texts, state));
  EXPECT_EQ(state.problem.porosity, 1.0f);
  EXPECT_EQ(state.problem.hydraulicConductivity, 2.5e-5f);
  EXPECT_EQ(state.problem.slopeOrAmplitude, 0.25f);
  EXPECT_EQ(state.problem.domainLength, 300.0f);
  EXPECT_EQ(state.problem.domainDepth, 0.5f);
  // nx and nz were not edited, so the single flow form leaves grids and coordinates alone even
  // though length, depth and slope changed. The multiple flow form behaves differently.
  EXPECT_EQ(state.result.headGrid, before.result.headGrid);
  EXPECT_EQ(state.result.psiGrid, before.result.psiGrid);
  EXPECT_EQ(state.result.xCoords, before.result.xCoords);
  EXPECT_EQ(state.result.zCoords, before.result.zCoords);
  // The first segment keeps the start length.
  EXPECT_EQ(state.problem.segments.front().xEnd, 200.0f);
}

// A new size makes the old grids useless, since their node count changes from 51 * 51 to 61 * 51 =
// 3111, so they are resized and zeroed. The x coordinates are only extended: indices 0 to 50 keep
// their values and 51 to 60 are new zeros. The z coordinates stay, because nz did not change.
TEST(ParameterFormsTest, GrowingNxZeroesResultsAndOnlyTheNewCoordinates) {
  ProblemState state = calculatedLooking();
  const ProblemState before = state;
  FieldTexts texts = loadFormTexts(ParameterForm::single, state);
  texts["nx"] = "61";
  ASSERT_FALSE(confirmForm(ParameterForm::single, texts, state));
  EXPECT_EQ(state.problem.nx, 61);
  EXPECT_EQ(state.problem.nz, 51);
  EXPECT_EQ(state.result.resultNx, 61);
  EXPECT_EQ(state.result.resultNz, 51);
  ASSERT_EQ(state.result.xCoords.size(), 61u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(state.result.xCoords[i], before.result.xCoords[i]) << i;
  for (int i = 51; i <= 60; ++i) EXPECT_EQ(state.result.xCoords[i], 0.0f) << i;
  EXPECT_EQ(state.result.zCoords, before.result.zCoords);
  EXPECT_EQ(state.result.headGrid.size(), 61u * 51u);
  EXPECT_TRUE(allZero(state.result.headGrid));
  EXPECT_TRUE(allZero(state.result.psiGrid));
}

// The size stays at 51 here, yet everything is zeroed, where the single flow form would have kept
// it. The vectors keep their length; only their values go.
TEST(ParameterFormsTest, MultipleFlowAlwaysClearsResultsAndCoordinates) {
  ProblemState state = calculatedLooking();
  FieldTexts texts = loadFormTexts(ParameterForm::multiple, state);
  // The wave count is a real field, so a fraction is stored as typed.
  texts["sineWaveCount"] = "2.5";
  ASSERT_FALSE(confirmForm(ParameterForm::multiple, texts, state));
  EXPECT_EQ(state.problem.sineWaveCount, 2.5f);
  EXPECT_EQ(state.problem.nx, 51);
  EXPECT_EQ(state.result.resultNx, 51);
  EXPECT_EQ(state.result.xCoords.size(), 51u);
  EXPECT_TRUE(allZero(state.result.xCoords));
  EXPECT_TRUE(allZero(state.result.zCoords));
  EXPECT_TRUE(allZero(state.result.headGrid));
  EXPECT_TRUE(allZero(state.result.psiGrid));
}

TEST(ParameterFormsTest, LayeredFormDerivesDepthAndPlottedExtent) {
  ProblemState state = calculatedLooking();
  FieldTexts texts = loadFormTexts(ParameterForm::layered, state);
  texts["domainLength"] = "250";
  ASSERT_FALSE(confirmForm(ParameterForm::layered, texts, state));
  // No thickness was edited, so 30 is the sum of the three loaded thicknesses. The layered form
  // computes the depth from them, and the plotted extent then follows the length and this depth,
  // starting at 0 on both axes.
  EXPECT_EQ(state.problem.domainDepth, 30.0f);
  EXPECT_EQ(state.result.plotXMin, 0.0f);
  EXPECT_EQ(state.result.plotZMin, 0.0f);
  EXPECT_EQ(state.result.plotXMax, 250.0f);
  EXPECT_EQ(state.result.plotZMax, 30.0f);

  // Added bottom first in double and rounded once.
  texts["layerThickness[0]"] = "0.1";
  texts["layerThickness[1]"] = "0.2";
  // This confirm works on the state the first one left, with the length text still at 250.
  texts["layerThickness[2]"] = "1e8";
  ASSERT_FALSE(confirmForm(ParameterForm::layered, texts, state));
  // Layer 3 is the bottom one and is added first. The sum is about 100000000.3, but neighbouring
  // floats near 1e8 are 8 apart, so the stored depth is exactly 1e8.
  const double sum = (static_cast<double>(1e8f) + 0.2f) + 0.1f;
  EXPECT_EQ(state.problem.domainDepth, static_cast<float>(sum));
  EXPECT_EQ(state.result.plotZMax, state.problem.domainDepth);
}

// Each thickness of 3e38 fits a float, whose largest value is about 3.4e38, so all three convert
// and are above 0. Only their sum, 9e38, is too large. The refusal needs one field to point at and
// names the first thickness, and nothing is stored.
TEST(ParameterFormsTest, LayeredFormRefusesADepthBeyondSinglePrecision) {
  ProblemState state;
  const ProblemState before = state;
  FieldTexts texts = loadFormTexts(ParameterForm::layered, state);
  for (const char* name : {"layerThickness[0]", "layerThickness[1]", "layerThickness[2]"})
    texts[name] = "3e38";
  const auto refusal = confirmForm(ParameterForm::layered, texts, state);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, "layerThickness[0]");
  EXPECT_TRUE(state == before);
}

TEST(ParameterFormsTest, WellsFormStoresEveryField) {
  ProblemState state;
  FieldTexts texts = loadFormTexts(ParameterForm::wells, state);
  // The assignment drops the loaded texts, so confirmForm sees just these ten. The y range lies
  // wholly below 0, which is allowed: only the maximum has to be greater than the minimum.
  texts = {{"flowAngle", "30"},
           {"uniformVelocity", "0.5"},
           {"nx", "21"},
           {"nz", "31"},
           {"aquiferThickness", "4"},
           {"wellDomainXMax", "20"},
           {"wellDomainXMin", "10"},
           {"wellDomainYMax", "-1"},
           {"wellDomainYMin", "-2.5"},
           {"porosity", "0.35"}};
  ASSERT_FALSE(confirmForm(ParameterForm::wells, texts, state));
  EXPECT_EQ(state.problem.porosity, 0.35f);
  // The wells form stores no hydraulic conductivity, so the default must survive the confirm.
  EXPECT_EQ(state.problem.hydraulicConductivity, ProblemState().problem.hydraulicConductivity);
  EXPECT_EQ(state.problem.flowAngle, 30.0f);
  EXPECT_EQ(state.problem.uniformVelocity, 0.5f);
  EXPECT_EQ(state.problem.aquiferThickness, 4.0f);
  EXPECT_EQ(state.problem.wellDomainXMax, 20.0f);
  EXPECT_EQ(state.problem.wellDomainXMin, 10.0f);
  EXPECT_EQ(state.problem.wellDomainYMax, -1.0f);
  EXPECT_EQ(state.problem.wellDomainYMin, -2.5f);
  EXPECT_EQ(state.problem.nx, 21);
  EXPECT_EQ(state.problem.nz, 31);
  EXPECT_EQ(state.result.resultNx, 21);
  EXPECT_EQ(state.result.resultNz, 31);
  // Results are sized with the new grid at once, here 21 * 31 = 651 nodes, without waiting for a
  // calculation.
  EXPECT_EQ(state.result.headGrid.size(), 21u * 31u);
}

// A grid size typed into one form, for a state with the given number of wells.
struct GridSizeCase {
  ParameterForm form;
  int32_t wellCount;
  const char* nx;
  const char* nz;
  const char* expectedField;  // nullptr: accepted
};

class GridSizeTest : public ::testing::TestWithParam<GridSizeCase> {};

TEST_P(GridSizeTest, RefusesSizesTheCalculationCannotHold) {
  const GridSizeCase& c = GetParam();
  ProblemState state;
  // Replaces the start problem's well count, because the wells form's node count depends on it.
  state.problem.wells.resize(static_cast<size_t>(c.wellCount));
  FieldTexts texts = loadFormTexts(c.form, state);
  texts["nx"] = c.nx;
  texts["nz"] = c.nz;
  // Copied after the wells were resized, so the comparison below sees only what confirmForm did.
  const ProblemState before = state;
  const auto refusal = confirmForm(c.form, texts, state);
  if (c.expectedField == nullptr) {
    // The message is evaluated only when the expectation fails, that is, when refusal holds a
    // value.
    EXPECT_FALSE(refusal) << refusal->message;
    return;
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->field, c.expectedField);
  EXPECT_TRUE(state == before);
}

// The limit is 20000000 nodes, and reaching it is allowed: 4000 * 5000 passes, 4001 * 5000 =
// 20005000 does not, and nx is named. Layered with 8 rows counts as 9, so 2500000 * 9 = 22500000
// is refused and 2000000 * 9 = 18000000 fits. Two wells add four rows, giving 4000 * 5004 =
// 20016000, while no wells leave the exact limit. The last case has a product far beyond 32 bits
// and must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GridSizeTest,
    ::testing::Values(GridSizeCase{ParameterForm::single, 2, "2", "2", nullptr},
                      GridSizeCase{ParameterForm::single, 2, "1", "51", "nx"},
                      GridSizeCase{ParameterForm::single, 2, "51", "0", "nz"},
                      GridSizeCase{ParameterForm::multiple, 2, "-5", "51", "nx"},
                      GridSizeCase{ParameterForm::layered, 2, "51", "1", "nz"},
                      GridSizeCase{ParameterForm::single, 2, "4000", "5000", nullptr},
                      GridSizeCase{ParameterForm::single, 2, "4001", "5000", "nx"},
                      // The layered solution lays out at least nine rows.
                      GridSizeCase{ParameterForm::layered, 2, "2500000", "8", "nx"},
                      GridSizeCase{ParameterForm::layered, 2, "2000000", "8", nullptr},
                      // The wells solution adds two rows per well.
                      GridSizeCase{ParameterForm::wells, 2, "4000", "5000", "nx"},
                      GridSizeCase{ParameterForm::wells, 0, "4000", "5000", nullptr},
                      GridSizeCase{ParameterForm::wells, 2, "2147483647", "2147483647", "nx"}));

TEST(ParameterFormsTest, GridSizeMessagesNameTheFieldAndRange) {
  ProblemState state;
  // Called directly, without texts. The upper bound for one side is half the node limit because
  // the other side has at least 2 nodes.
  const auto nz = checkGridSize(ParameterForm::wells, 51, 1, state);
  ASSERT_TRUE(nz);
  EXPECT_EQ(nz->message, "Ny must be at least 2 and at most " + std::to_string(limits::kMaxNodes / 2) + ".");
  // Both sides are within their own range here, so the product, 25000000, is what gets refused,
  // and the message gives the whole sum instead of one field's range.
  const auto nodes = checkGridSize(ParameterForm::single, 5000, 5000, state);
  ASSERT_TRUE(nodes);
  EXPECT_EQ(nodes->message,
            "A grid of Nx = 5000 by Nz = 5000 needs 25000000 nodes; at most 20000000 are allowed.");
}

// Numbers outside the known types give an empty optional, not a default form, so a caller has to
// check before using the result.
TEST(ParameterFormsTest, FormsByProblemType) {
  EXPECT_EQ(formForProblemType(0), ParameterForm::single);
  EXPECT_EQ(formForProblemType(3), ParameterForm::wells);
  EXPECT_FALSE(formForProblemType(-1));
  EXPECT_FALSE(formForProblemType(5));
  EXPECT_STREQ(formTitle(ParameterForm::layered), "Multiple flow systems in three-layers");
  EXPECT_STREQ(formTitle(ParameterForm::multiple), "Multiple Flow System");
  EXPECT_STREQ(formTitle(ParameterForm::wells), "Wells in an uniform flow");
}

TEST(ParameterFormsTest, ProblemTypeFromTheCheckedButton) {
  ProblemState state;
  storeProblemType(state, 1);
  EXPECT_EQ(state.problem.problemType, 1);
  // -1 is stored unchanged, and formForProblemType has no form for it.
  storeProblemType(state, -1);
  EXPECT_EQ(state.problem.problemType, -1);
}

}  // namespace
}  // namespace quorlan
