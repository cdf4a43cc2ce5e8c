// The hinge marks a picture draws: where the budget finds them, at the top of
// the section, and only when the annotation asks and the problem allows.
#include "analysis/hinge_marks.h"

#include <gtest/gtest.h>

#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "analysis_test_support.h"

namespace quorlan::analysis {
namespace {

ProblemState annotated(int type, bool hinges = true) {
  ProblemState state;
  state.problem = testing::startProblem(type);
  state.display.annotations.hingePoints = hinges;
  return state;
}

TEST(HingeMarks, SitOnTheWaterTableWhereTheBudgetPutsThem) {
  // Toth's sloping water table: one system, recharge above the middle of the section.
  const std::vector<WorldPoint> single = hingePointMarks(annotated(0));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_NEAR(single[0].x, 100.0f, 1e-3f);
  EXPECT_FLOAT_EQ(single[0].z, static_cast<float>(prepareFlowField(testing::startProblem(0))->domain().zMax));

  // The sinusoidal water table: one hinge between each crest and trough.
  const ProblemState multiple = annotated(1);
  const std::unique_ptr<FlowField> field = prepareFlowField(multiple.problem);
  ASSERT_NE(field->section(), nullptr);
  const SectionField& section = *field->section();
  const std::vector<float> expected = waterTableBudget(section).hingePoints;
  const std::vector<WorldPoint> marks = hingePointMarks(multiple);
  ASSERT_GT(expected.size(), 1u);
  ASSERT_EQ(marks.size(), expected.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].x, expected[i]);
    EXPECT_FLOAT_EQ(marks[i].z, static_cast<float>(section.top()));
  }
}

TEST(HingeMarks, NoneWhenOffForAPlanOrForAProblemTheAnalysisRefuses) {
  EXPECT_TRUE(hingePointMarks(annotated(0, false)).empty());
  EXPECT_TRUE(hingePointMarks(annotated(3)).empty());
  ProblemState refused = annotated(0);
  refused.problem.porosity = 0.0f;
  ASSERT_TRUE(analysisRefusal(refused.problem).has_value());
  EXPECT_TRUE(hingePointMarks(refused).empty());
}

}  // namespace
}  // namespace quorlan::analysis
