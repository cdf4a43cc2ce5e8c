// Problem-state fields reached by the names the forms give them ("domainLength",
// "layerThickness[1]", "plotShow[0]"), so each form is a list of names and the
// code that loads and stores it is shared.
#pragma once

#include <cstdint>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

// Throws std::out_of_range for a name that is not a real (or integer) field.
float& realField(ProblemState& state, const std::string& name);
float realField(const ProblemState& state, const std::string& name);
int32_t& integerField(ProblemState& state, const std::string& name);
int32_t integerField(const ProblemState& state, const std::string& name);

}  // namespace quorlan
