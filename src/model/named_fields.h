// The problem state's numbers reached by the names the program gives them
// ("domainLength", "layerThickness[1]", "headInterval"): one table that the forms,
// the batch command's --set and scripts share.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/problem_state.h"

namespace quorlan {

// The real field of that name (layer lists as "name[k]", k 0 to 2), or nullptr.
float* realFieldNamed(ProblemState& state, std::string_view name);
// problemType, nx or nz, or nullptr.
int32_t* integerFieldNamed(ProblemState& state, std::string_view name);

}  // namespace quorlan
