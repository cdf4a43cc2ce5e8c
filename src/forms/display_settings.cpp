/*
 * Moves the scale, display and contour settings between the problem state and dialog values. The
 * scale and contour texts are converted through field lists, checked, and written once nothing is
 * left to refuse. For contours, planLevels works out bounds and level count for head and stream
 * function separately, and confirmContours then stores both plans and rebuilds the level lists.
 * The ranges come from state.result, so the contour functions need the results of a calculation.
 */
#include "forms/display_settings.h"

#include <algorithm>
#include <cmath>

#include "forms/state_fields.h"
#include "model/contour_levels.h"
#include "model/limits.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

constexpr FieldKind R = FieldKind::Real;

const std::vector<FieldSpec> kScaleFields = {
    {"yDisplayScale", "Y display scale", R},
    {"zDisplayScale", "Z display scale", R},
};

// planLevels builds these names from a prefix and a suffix, so renaming one here means changing it
// there as well.
const std::vector<FieldSpec> kContourFields = {
    {"headContourMin", "Minimum contour of the hydraulic head", R},
    {"headInterval", "Contour interval of the hydraulic head", R},
    {"headContourMax", "Maximum contour of the hydraulic head", R},
    {"psiContourMin", "Minimum contour of the stream function", R},
    {"psiInterval", "Contour interval of the stream function", R},
    {"psiContourMax", "Maximum contour of the stream function", R},
};

// The field names double as keys for realField, so each must be a name it knows.
FieldTexts formatReals(const std::vector<FieldSpec>& fields, const ProblemState& state) {
  FieldTexts texts;
  for (const FieldSpec& field : fields) texts[field.name] = formatRealField(realField(state, field.name));
  return texts;
}

// The levels of one field, limited to the data, before they are stored.
struct LevelPlan {
  float contourMin = 0.0f;
  float interval = 0.0f;
  float contourMax = 0.0f;
  // Whole intervals between the two bounds; 0 when the bounds are equal or closer than one
  // interval.
  int32_t count = 0;
};

// Fills `plan` for the field whose names begin with `prefix`. On a refusal the plan may be partly
// filled and must not be used.
std::optional<FieldRefusal> planLevels(const char* prefix, const ConvertedFields& values, float dataMin,
                                       float dataMax, LevelPlan& plan) {
  const std::string minName = std::string(prefix) + "ContourMin";
  const std::string intervalName = std::string(prefix) + "Interval";
  const std::string maxName = std::string(prefix) + "ContourMax";
  plan.contourMin = values.real(minName);
  plan.interval = values.real(intervalName);
  plan.contourMax = values.real(maxName);
  // Limits are pulled inward and never widened: with data from 2 to 8, typed bounds 0 and 10
  // become 2 and 8, while 3 and 5 stay.
  if (plan.contourMax > dataMax) plan.contourMax = dataMax;
  if (plan.contourMin < dataMin) plan.contourMin = dataMin;

  const std::string& intervalLabel = findField(kContourFields, intervalName).label;
  if (!(plan.interval > 0.0f))
    return FieldRefusal{intervalName, "The " + intervalLabel + " must be greater than 0."};
  // Tested after the limiting, so a typed range wholly outside the data ends here too: with data
  // from 2 to 8, bounds 9 and 12 become 9 and 8. The message shows the limited values.
  if (plan.contourMin > plan.contourMax) {
    return FieldRefusal{minName, "The " + findField(kContourFields, minName).label + " (" +
                                     formatRealField(plan.contourMin) + ") is above the " +
                                     findField(kContourFields, maxName).label + " (" +
                                     formatRealField(plan.contourMax) + ") within the range of the data."};
  }
  // Bounds 2 and 8 with interval 2.5 give 2.4, cut to 2. The count stays a double until it has
  // passed the limit, because a tiny interval can give a quotient that no int32_t holds.
  const double count = std::trunc((static_cast<double>(plan.contourMax) - plan.contourMin) /
                                  static_cast<double>(plan.interval));
  if (count > limits::kMaxLevels) {
    return FieldRefusal{intervalName, "The " + intervalLabel + " gives more than " +
                                          std::to_string(limits::kMaxLevels) +
                                          " contour levels; choose a larger interval."};
  }
  plan.count = static_cast<int32_t>(count);
  return std::nullopt;
}

}  // namespace

const std::vector<FieldSpec>& scaleFields() {
  return kScaleFields;
}

FieldTexts loadScaleTexts(const ProblemState& state) {
  return formatReals(kScaleFields, state);
}

std::optional<FieldRefusal> confirmScale(const FieldTexts& texts, ProblemState& state) {
  auto converted = convertFields(kScaleFields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const ConvertedFields& values = std::get<ConvertedFields>(converted);
  // Both scales are checked before the loop below writes either, so a bad second scale leaves the
  // first as it was.
  for (const FieldSpec& field : kScaleFields) {
    if (!(values.real(field.name) > 0.0f))
      return FieldRefusal{field.name, field.label + " must be greater than 0."};
  }
  for (const FieldSpec& field : kScaleFields) realField(state, field.name) = values.real(field.name);
  return std::nullopt;
}

// The values are matched to the members of DisplayChoices by position, so the order here must
// follow the struct.
DisplayChoices loadDisplayChoices(const ProblemState& state) {
  return {state.display.showHeadLines.isOn(), state.display.showLabels.isOn(),
          state.display.showStreamLines.isOn(), state.display.equalDischarge, state.problem.general.transformed};
}

void storeDisplayChoices(const DisplayChoices& choices, ProblemState& state) {
  state.display.showHeadLines.set(choices.headLines);
  state.display.showLabels.set(choices.labels);
  state.display.showStreamLines.set(choices.streamLines);
  state.display.equalDischarge = choices.equalDischarge;
  // This choice belongs to the problem and not to the display settings, so storing it edits the
  // problem itself.
  state.problem.general.transformed = choices.transformedSection;
}

const std::vector<FieldSpec>& contourFields() {
  return kContourFields;
}

FieldTexts loadContourTexts(const ProblemState& state) {
  // Each opening proposes the full range of the data, not the bounds stored before.
  return {
      {"headContourMin", formatRealField(state.result.headMin)},
      {"headInterval", formatRealField(state.levels.headInterval)},
      {"headContourMax", formatRealField(state.result.headMax)},
      {"psiContourMin", formatRealField(state.result.psiMin)},
      {"psiInterval", formatRealField(state.levels.psiInterval)},
      {"psiContourMax", formatRealField(state.result.psiMax)},
  };
}

// For display beside the fields: these names are not among contourFields, and confirmContours does
// not read them.
FieldTexts contourValueTexts(const ProblemState& state) {
  return {
      {"headMin", text::formatE(state.result.headMin, 3, 12)},
      {"headMax", text::formatE(state.result.headMax, 3, 12)},
      {"psiMin", text::formatE(state.result.psiMin, 3, 12)},
      {"psiMax", text::formatE(state.result.psiMax, 3, 12)},
  };
}

std::optional<FieldRefusal> confirmContours(const FieldTexts& texts, ProblemState& state) {
  auto converted = convertFields(kContourFields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const ConvertedFields& values = std::get<ConvertedFields>(converted);

  // Both plans must succeed before anything is stored; otherwise a refused stream function would
  // leave new head levels beside old ones. When both are wrong, head is reported.
  LevelPlan head;
  LevelPlan psi;
  if (auto refusal = planLevels("head", values, state.result.headMin, state.result.headMax, head))
    return refusal;
  if (auto refusal = planLevels("psi", values, state.result.psiMin, state.result.psiMax, psi)) return refusal;

  state.levels.headContourMin = head.contourMin;
  state.levels.headInterval = head.interval;
  state.levels.headContourMax = head.contourMax;
  state.levels.psiContourMin = psi.contourMin;
  state.levels.psiInterval = psi.interval;
  state.levels.psiContourMax = psi.contourMax;
  state.levels.headLevelCount = head.count;
  state.levels.psiLevelCount = psi.count;
  // The larger count sizes workLevels so that either list fits: 12 head levels and 20 stream
  // function levels give 20.
  state.levels.levelCount = std::max(head.count, psi.count);
  state.levels.headLevels = steppedLevels(head.contourMin, head.interval, head.count);
  state.levels.psiLevels = steppedLevels(psi.contourMin, psi.interval, psi.count);
  state.levels.workLevels.resize(static_cast<size_t>(state.levels.levelCount));
  return std::nullopt;
}

}  // namespace quorlan
