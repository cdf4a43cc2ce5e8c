/*
 * Formats the label spacing for its text field and, on confirmation, converts it, checks its range
 * and stores it together with the box settings. The annotation settings are replaced as a whole,
 * so `boxes` must carry the wanted value of each other setting.
 */
#include "forms/annotation_form.h"

#include <string>

namespace quorlan {

namespace {

const std::vector<FieldSpec> kFields = {
    {"labelEvery", "Contour lines per label", FieldKind::Integer},
};

}  // namespace

const std::vector<FieldSpec>& annotationFields() {
  return kFields;
}

FieldTexts loadAnnotationTexts(const ProblemState& state) {
  return {{"labelEvery", formatIntegerField(state.display.annotations.labelEvery)}};
}

std::optional<FieldRefusal> confirmAnnotations(const FieldTexts& texts, const AnnotationSettings& boxes,
                                               ProblemState& state) {
  auto converted = convertFields(kFields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const int32_t every = std::get<ConvertedFields>(converted).integer("labelEvery");
  if (every < AnnotationSettings::kMinLabelEvery || every > AnnotationSettings::kMaxLabelEvery)
    return FieldRefusal{"labelEvery", kFields[0].label + " must be from " +
                                          std::to_string(AnnotationSettings::kMinLabelEvery) + " to " +
                                          std::to_string(AnnotationSettings::kMaxLabelEvery) + "."};
  // Whatever labelEvery `boxes` came with is overwritten by the typed spacing, so the caller need
  // not fill it in.
  AnnotationSettings chosen = boxes;
  chosen.labelEvery = every;
  state.display.annotations = chosen;
  return std::nullopt;
}

}  // namespace quorlan
