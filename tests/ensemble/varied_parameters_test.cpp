// Varied parameters: the names --set knows, refused where a value cannot vary,
// and drawn values stored only when every one keeps its parameter's rule.
#include "ensemble/varied_parameters.h"

#include <gtest/gtest.h>

namespace quorlan::ensemble {
namespace {

// The parser answers with a variant: a VariedParameter when the text is accepted, a std::string
// with the reason when it is not. ASSERT_TRUE on the alternative has to come before std::get,
// which throws on the wrong one.
TEST(ParseVariedParameter, ReadsNamesAndLayers) {
  auto plain = parseVariedParameter("uniformVelocity=lognormal(0.02,0.3)");
  ASSERT_TRUE(std::holds_alternative<VariedParameter>(plain));
  EXPECT_EQ(std::get<VariedParameter>(plain).name, "uniformVelocity");
  EXPECT_EQ(std::get<VariedParameter>(plain).distribution.kind, DistributionKind::lognormal);
  // A layer's index stays in the name, brackets included, and counts from 0, so [1] is the second
  // layer.
  auto layer = parseVariedParameter("layerConductivity[1]=values(5,10)");
  ASSERT_TRUE(std::holds_alternative<VariedParameter>(layer));
  EXPECT_EQ(std::get<VariedParameter>(layer).name, "layerConductivity[1]");
}

TEST(ParseVariedParameter, RefusesWhatCannotVary) {
  const struct {
    const char* text;
    const char* words;
  } cases[] = {
      {"porosity", "expected NAME=DIST"},
      {"=normal(1,1)", "expected NAME=DIST"},
      {"wellRate=normal(1,1)", "unknown parameter 'wellRate'"},
      {"nx=values(11,21)", "nx is a grid size and cannot vary"},
      {"yDisplayScale=uniform(1,2)", "yDisplayScale is a display scale"},
      {"layerThickness=uniform(1,2)", "vary each as layerThickness[0]"},
      {"layerThickness[3]=uniform(1,2)", "unknown parameter 'layerThickness[3]'"},
      {"porosity[0]=uniform(0.1,0.2)", "porosity holds one value, not layers"},
      {"porosity=uniform(0.3,0.2)", "porosity: uniform: LO must not be above HI"},
      {"river1.stage=normal(10,1)", "river1.stage: 'stage' is not a field, a river's values are resistance and width"},
      {"river1.resistance=uniform(2,1)", "river1.resistance: uniform: LO must not be above HI"},
  };
  // The words are searched for inside the message, so a case may quote part of it. A text that is
  // accepted by mistake fails at the ASSERT, before std::get can throw.
  for (const auto& c : cases) {
    auto result = parseVariedParameter(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.text;
    EXPECT_NE(std::get<std::string>(result).find(c.words), std::string::npos)
        << c.text << ": " << std::get<std::string>(result);
  }
}

TEST(StoreValues, StoresEveryValueOrNone) {
  // The order matters: storeValues pairs each value with the parameter at the same position.
  const std::vector<VariedParameter> varied{
      std::get<VariedParameter>(parseVariedParameter("uniformVelocity=normal(0.02,0.01)")),
      std::get<VariedParameter>(parseVariedParameter("layerThickness[2]=uniform(1,20)")),
      std::get<VariedParameter>(parseVariedParameter("porosity=uniform(0.1,0.3)")),
  };
  ProblemState state;
  const ProblemState before = state;
  // An empty result means stored; otherwise it holds the message. The doubles are narrowed to the
  // model's floats, hence 0.03f below.
  EXPECT_FALSE(storeValues(varied, std::vector<double>{0.03, 12.0, 0.2}, state));
  EXPECT_EQ(state.problem.uniformVelocity, 0.03f);
  EXPECT_EQ(state.problem.layerThickness[2], 12.0f);
  EXPECT_EQ(state.problem.porosity, 0.2f);

  ProblemState untouched = before;
  // The bad porosity stands last on purpose: a version that stored while it checked would already
  // have written the first two values, and the comparison with before would show it.
  const auto broken = storeValues(varied, std::vector<double>{0.03, 12.0, 1.5}, untouched);
  ASSERT_TRUE(broken);
  EXPECT_EQ(*broken, "porosity must be above 0 and at most 1, got 1.5");
  EXPECT_EQ(untouched, before);
  const auto layer = storeValues(varied, std::vector<double>{0.03, -1.0, 0.2}, untouched);
  ASSERT_TRUE(layer);
  // Messages count layers from 1, so layerThickness[2] is reported as layer 3.
  EXPECT_EQ(*layer, "layerThickness layer 3 must be above 0, got -1");
  EXPECT_EQ(untouched, before);
}

}  // namespace
}  // namespace quorlan::ensemble
