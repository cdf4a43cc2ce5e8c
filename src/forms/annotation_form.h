// The Annotations dialog as data and rules, without widgets: its one text field,
// "Contour lines per label", and the OK rule for it and the boxes beside it.
#pragma once

#include <optional>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

const std::vector<FieldSpec>& annotationFields();
FieldTexts loadAnnotationTexts(const ProblemState& state);

// Converts the field ("Please enter an integer."), refuses a spacing outside 1 to
// 100 naming the field, and only then stores `boxes` with the converted spacing
// into state.display.annotations.
std::optional<FieldRefusal> confirmAnnotations(const FieldTexts& texts, const AnnotationSettings& boxes,
                                               ProblemState& state);

}  // namespace quorlan
