// The problem kinds of the registry (model/problem_kind.h) as test parameters, so
// a suite that runs on every kind runs on a new one without being told.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "model/problem_kind.h"

namespace quorlan::testing {

// The stored problemType of every registered kind, in the registry's order.
inline std::vector<int32_t> registeredProblemTypes() {
  std::vector<int32_t> types;
  for (const ProblemKindInfo& kind : problemKinds()) types.push_back(storedType(kind.kind));
  return types;
}

// Only the sections, or only the plans.
inline std::vector<int32_t> registeredProblemTypes(bool plan) {
  std::vector<int32_t> types;
  for (const ProblemKindInfo& kind : problemKinds())
    if (kind.plan == plan) types.push_back(storedType(kind.kind));
  return types;
}

// "Single", "Wells": the kind's name as a test name.
inline std::string kindTestName(const ::testing::TestParamInfo<int32_t>& info) {
  std::string name = problemKindInfo(static_cast<ProblemKind>(info.param)).name;
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace quorlan::testing
