// What a kind's parameter form does beyond its fields (model/problem_kind.h) and
// their rules (model/parameters.h): the checks across fields and the way OK stores
// the values. Each kind defines kinds::<kind>::kindForm() in its folder
// (src/kinds/<kind>/forms/); parameter_forms.cpp lists them from kinds/kind_list.h.
#pragma once

#include <optional>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

struct KindForm {
  // After every field converted and kept its own rule and the grid size was
  // checked: a refusal that needs several fields, or nothing.
  std::optional<FieldRefusal> (*check)(const ConvertedFields& values);
  // Stores the form's own fields in the kind's order with its grid resize; the
  // porosity and the conductivity follow in the shared code.
  void (*store)(ProblemState& state, const ConvertedFields& values);
};

// Resizes only when the size changed, so unchanged sizes keep the results.
void resizeIfChanged(ProblemState& state, int32_t nxNew, int32_t nzNew);
void storeReal(ProblemState& state, const ConvertedFields& values, const char* name);

}  // namespace quorlan
