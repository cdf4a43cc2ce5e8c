// The words every refusal before a calculation is made of: a parameter named by
// its form label and its field ("Depth (domainDepth)"), and the checks several
// kinds share. Each kind's own checks are in its folder
// (src/kinds/<kind>/solvers/), behind its SolutionKind::refusal.
#pragma once

#include <optional>
#include <string>

#include "model/problem_definition.h"

namespace quorlan::refusal_words {

// "LABEL (FIELD)".
std::string named(const std::string& label, const std::string& field);
// "FIELD[INDEX]".
std::string indexed(const std::string& field, int index);
// "LABEL (FIELD) is not a finite number.", or nothing for a finite value.
std::optional<std::string> notFinite(float value, const std::string& label, const std::string& field);
// The homogeneous sections' depth: finite and above 0.
std::optional<std::string> homogeneousDepthRefusal(const ProblemDefinition& problem);

}  // namespace quorlan::refusal_words

// Returns the check's refusal, if it has one.
#define QUORLAN_REFUSE_IF(check) \
  if (auto refusal = (check)) return refusal
