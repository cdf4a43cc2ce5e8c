// The parameter table (tests/kinds/parameter_cases.tsv) through --set: a broken
// value is refused with its rule's words, a taken one is stored.
#include <gtest/gtest.h>

#include <variant>

#include "cli/settable_fields.h"
#include "forms/field_text.h"
#include "model/named_fields.h"
#include "support/parameter_cases.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::ParameterCase;

// Runs the test below once for each case of the table, with the case as its parameter.
class SetParameterTable : public ::testing::TestWithParam<ParameterCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, SetParameterTable, ::testing::ValuesIn(quorlan::testing::parameterCases()),
                         [](const auto& info) { return quorlan::testing::parameterCaseName(info.param, info.index); });

TEST_P(SetParameterTable, RefusesABrokenValueWithItsRuleAndStoresATakenOne) {
  const ParameterCase& c = GetParam();
  ProblemState state;
  // A layer is given with the start values of the other two.
  std::string text = c.value;
  if (c.layer() >= 0) {
    text.clear();
    // The option takes all three layers in one list, so for layer index 1 the text becomes the
    // start value of layer 0, the case's value, then the start value of layer 2.
    for (int k = 0; k < 3; ++k) {
      const std::string element = c.base() + "[" + std::to_string(k) + "]";
      text += (k ? "," : "") + (k == c.layer() ? c.value : formatRealField(*realFieldNamed(state, element)));
    }
  }
  const auto parsed = parseAssignment(c.base() + "=" + text);
  if (!c.broken.empty()) {
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    const std::string words =
        c.layer() >= 0 ? "layer " + std::to_string(c.layer() + 1) + " " + c.broken : c.broken;
    // A refused grid size is quoted bare, other values in quotes; for a layer the quotes hold the
    // whole list of three, while the words count layers from 1.
    const std::string given =
        findSettableField(c.base())->value == ParameterValue::gridSize ? c.value : "'" + text + "'";
    EXPECT_EQ(std::get<std::string>(parsed), "--set " + c.base() + ": " + words + ", got " + given);
    return;
  }
  // The streamed std::get runs only when the assertion fails, so it does not throw for a value
  // that was taken.
  ASSERT_TRUE(std::holds_alternative<FieldAssignment>(parsed)) << std::get<std::string>(parsed);
  const FieldAssignment& assignment = std::get<FieldAssignment>(parsed);
  // A grid size is checked in the assignment as an integer and is not stored here.
  if (findSettableField(c.base())->value == ParameterValue::gridSize) {
    EXPECT_EQ(assignment.integer, *parseIntegerField(c.value));
    return;
  }
  storeAssignment(assignment, state);
  EXPECT_EQ(*realFieldNamed(state, c.field), *parseRealField(c.value));
}

}  // namespace
}  // namespace quorlan::cli
