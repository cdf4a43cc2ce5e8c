// Every registered kind has every piece a kind needs, and its start problem goes
// the whole way a user takes it: its form opens and confirms, it calculates, saves,
// reopens, reports, traces both fields and draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "analysis/flow_field.h"
#include "forms/field_help.h"
#include "forms/parameter_forms.h"
#include "model/document_file.h"
#include "model/named_fields.h"
#include "model/parameters.h"
#include "model/problem_kind.h"
#include "output/report.h"
#include "plot/contour_sink.h"
#include "plot/flow_net_annotations.h"
#include "plot/flow_net_contours.h"
#include "plot/flow_net_drawing.h"
#include "plot/null_surface.h"
#include "plot/plot_kind.h"
#include "solvers/calculate.h"
#include "solvers/solution_kinds.h"
#include "support/registered_kinds.h"

namespace quorlan {
namespace {

// The test parameter is the stored problem type number, so each test below runs once per
// registered kind and a newly registered kind is covered without a change here.
class EveryKind : public ::testing::TestWithParam<int32_t> {
 protected:
  // The lookup is dereferenced unchecked, which holds because the suite is instantiated only with
  // registered type numbers.
  const ProblemKindInfo& kind() const { return *problemKindInfo(GetParam()); }
  // Only the type is set; everything else keeps the values a default-constructed state has, and
  // these make up the start problem.
  ProblemState startState() const {
    ProblemState state;
    state.problem.problemType = GetParam();
    return state;
  }
};

INSTANTIATE_TEST_SUITE_P(Registry, EveryKind, ::testing::ValuesIn(testing::registeredProblemTypes()),
                         testing::kindTestName);

TEST_P(EveryKind, IsFoundByItsNumberAndItsName) {
  EXPECT_EQ(storedType(kind().kind), GetParam());
  ASSERT_NE(problemKindNamed(kind().name), nullptr);
  EXPECT_EQ(problemKindNamed(kind().name)->kind, kind().kind);
  EXPECT_EQ(isPlanProblem(GetParam()), kind().plan);
}

TEST_P(EveryKind, DeclaresAFormOfParametersWithHelpForEachField) {
  ASSERT_NE(kind().formTitle, nullptr);
  EXPECT_FALSE(std::string(kind().formTitle).empty());
  EXPECT_FALSE(dialogGuideSection(kind().formTitle).empty());
  // The options form keys its help by number, so the kind stored as 2 needs an entry for
  // "problemType2".
  EXPECT_FALSE(fieldHelp("Quorlan Options", "problemType" + std::to_string(GetParam())).empty());
  std::set<std::string> seen;
  ProblemState state = startState();
  for (const KindField& field : kind().formFields) {
    const std::string name(field.field);
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    // An indexed field is declared once under its base name: "a[1]" is looked up as "a". Without a
    // bracket find gives npos, and substr then keeps the whole name.
    const Parameter* parameter = parameterNamed(std::string_view(name).substr(0, name.find('[')));
    ASSERT_NE(parameter, nullptr) << name << " is declared in model/parameters";
    // Grid sizes are stored as integers and other parameters as reals, so the declared value type
    // decides which lookup must reach the field, here with its index kept.
    const bool reached = parameter->value == ParameterValue::gridSize
                             ? integerFieldNamed(state, name) != nullptr
                             : realFieldNamed(state, name) != nullptr;
    EXPECT_TRUE(reached) << name;
    EXPECT_FALSE(field.label.empty()) << name;
    EXPECT_FALSE(fieldHelp(kind().formTitle, name).empty()) << name;
  }
  // Every form sets the grid and the porosity the analysis needs.
  for (const char* needed : {"nx", "nz", "porosity"}) EXPECT_TRUE(seen.count(needed)) << needed;
}

TEST_P(EveryKind, HasASolutionAFluxFieldAndAFormThatTakesItsOwnStartValues) {
  ProblemState state = startState();
  const SolutionKind* solution = solutionKind(GetParam());
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->kind, kind().kind);
  EXPECT_NE(analysis::prepareFlowField(state.problem), nullptr);

  const std::optional<ParameterForm> form = formForProblemType(GetParam());
  ASSERT_TRUE(form.has_value());
  EXPECT_STREQ(formTitle(*form), kind().formTitle);
  // The form takes what it shows; shown again, what it stored stays as it is.
  ASSERT_EQ(confirmForm(*form, loadFormTexts(*form, state), state), std::nullopt);
  // The comparison starts from the state after the first confirmation, not from the start values,
  // because a value may change once when it passes through its shown text. The second pass must
  // change nothing.
  const ProblemState confirmed = state;
  ASSERT_EQ(confirmForm(*form, loadFormTexts(*form, state), state), std::nullopt);
  EXPECT_EQ(state.problem, confirmed.problem);
}

TEST_P(EveryKind, HasAChoiceOfItsOwnInTheOptionsForm) {
  ASSERT_NE(kind().choiceLabel, nullptr);
  EXPECT_FALSE(std::string(kind().choiceLabel).empty());
  // Each kind is compared with all the others, so two kinds sharing a label fail in both their
  // runs.
  for (const ProblemKindInfo& other : problemKinds())
    if (other.kind != kind().kind) EXPECT_STRNE(other.choiceLabel, kind().choiceLabel);
}

// The drawing's entry: calculated, the start problem's psi bands lie within its
// rows, bottom up and apart, and the legend states its streamlines.
TEST_P(EveryKind, HasADrawingEntryWhoseBandsAndLegendFitItsResult) {
  const PlotKind* plot = plotKind(GetParam());
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->kind, kind().kind);
  ASSERT_NE(plot->psiBands, nullptr);
  ASSERT_NE(plot->psiLegend, nullptr);
  ProblemState state = startState();
  ASSERT_EQ(calculate(state), std::nullopt);
  const std::vector<RowBand> bands = plot->psiBands(state);
  ASSERT_FALSE(bands.empty());
  // The first row not yet covered. Bands of 25 rows from 0 and 27 rows from 25 move it to 25 and
  // then 52, so an overlap or a step back shows as a first row below it.
  int32_t next = 0;
  for (const RowBand& band : bands) {
    EXPECT_GE(band.first, next);
    EXPECT_GT(band.count, 0);
    next = band.first + band.count;
  }
  EXPECT_LE(next, state.result.resultNz);
  // The flags are set by hand, so the legend is asked for streamlines whatever the calculation
  // left in them.
  state.display.headReady.set(true);
  state.display.psiReady.set(true);
  state.display.showStreamLines.set(true);
  const std::vector<std::string> lines = legendLines(state);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("Streamlines (red): ", 0) == 0; }));
}

// Keeps the distinct field names, so the size of the set tells how many fields were traced,
// however many pieces each one has.
struct CountingSink : ContourSink {
  std::set<std::string> fields;
  void piece(const ContourPiece& piece) override { fields.insert(piece.field); }
};

TEST_P(EveryKind, StartProblemCalculatesSavesReopensReportsAndDraws) {
  ProblemState state = startState();
  ASSERT_EQ(calculate(state), std::nullopt);
  EXPECT_EQ(documentProblem(state), std::nullopt);

  std::ostringstream saved;
  writeDocument(state, saved);
  std::istringstream in(saved.str());
  // From here on the test uses the reopened state, so report, contours and drawing must work from
  // what the file holds, with no new calculation.
  ProblemState reopened;
  ASSERT_EQ(readDocument(in, reopened), std::nullopt);
  EXPECT_EQ(reopened.problem.problemType, GetParam());
  // The file's decimal digits are a fixed point: what was read is written alike.
  std::ostringstream again;
  // The texts are compared and not the states, since a float may come back from its decimal digits
  // as its neighbour.
  writeDocument(reopened, again);
  EXPECT_EQ(again.str(), saved.str());

  std::ostringstream report;
  writeReport(reopened, report);
  EXPECT_GT(report.str().size(), 200u);

  CountingSink sink;
  traceFlowNetContours(reopened, sink);
  EXPECT_EQ(sink.fields.size(), 2u) << "both the heads and the stream function are traced";

  // Counts only the line segments; a drawing with just a frame and labels should stay below the
  // limit checked after it.
  struct LineCounter : NullSurface {
    int lines = 0;
    void LineTo(int32_t, int32_t) override { ++lines; }
  } surface;
  drawFlowNet(reopened, surface);
  EXPECT_GT(surface.lines, 100);
}

}  // namespace
}  // namespace quorlan
