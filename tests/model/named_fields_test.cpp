// Each name reaches its own field, and names that are not fields reach none.
#include "model/named_fields.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(NamedFields, EachNameReachesItsField) {
  ProblemState s;
  const struct {
    const char* name;
    const float* field;
  } cases[] = {
      {"slopeOrAmplitude", &s.problem.slopeOrAmplitude},
      {"domainLength", &s.problem.domainLength},
      {"wellDomainYMax", &s.problem.wellDomainYMax},
      {"yDisplayScale", &s.display.yDisplayScale},
      {"psiInterval", &s.levels.psiInterval},
      {"headMax", &s.result.headMax},
      {"layerThickness[0]", &s.problem.layerThickness[0]},
      {"layerConductivity[2]", &s.problem.layerConductivity[2]},
  };
  // Addresses are compared, not values, so the lookup must return a pointer into s itself; two
  // fields that hold equal numbers could otherwise be mixed up unnoticed.
  for (const auto& c : cases) EXPECT_EQ(realFieldNamed(s, c.name), c.field) << c.name;
  EXPECT_EQ(integerFieldNamed(s, "nz"), &s.problem.nz);
  EXPECT_EQ(integerFieldNamed(s, "problemType"), &s.problem.problemType);
}

TEST(NamedFields, OtherNamesReachNothing) {
  ProblemState s;
  // Near misses: an array name needs an index in range and a closing bracket, and nx is a member
  // of s.problem that the lookup of real fields still refuses.
  for (const char* name :
       {"", "domain", "layerThickness[3]", "layerThickness", "layerThickness[1", "wellX", "nx"})
    EXPECT_EQ(realFieldNamed(s, name), nullptr) << name;
  EXPECT_EQ(integerFieldNamed(s, "wellCount"), nullptr);
}

}  // namespace
}  // namespace quorlan
