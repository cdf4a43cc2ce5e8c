#include "forms/display_settings.h"

#include <algorithm>
#include <cmath>

#include "forms/state_fields.h"
#include "model/limits.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

constexpr FieldKind R = FieldKind::Real;

const std::vector<FieldSpec> kScaleFields = {
    {"yDisplayScale", "Y display scale", R},
    {"zDisplayScale", "Z display scale", R},
};

const std::vector<FieldSpec> kContourFields = {
    {"headContourMin", "Minimum contour of the hydraulic head", R},
    {"headInterval", "Contour interval of the hydraulic head", R},
    {"headContourMax", "Maximum contour of the hydraulic head", R},
    {"psiContourMin", "Minimum contour of the stream function", R},
    {"psiInterval", "Contour interval of the stream function", R},
    {"psiContourMax", "Maximum contour of the stream function", R},
};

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
  int32_t count = 0;
};

std::optional<FieldRefusal> planLevels(const char* prefix, const ConvertedFields& values, float dataMin,
                                       float dataMax, LevelPlan& plan) {
  const std::string minName = std::string(prefix) + "ContourMin";
  const std::string intervalName = std::string(prefix) + "Interval";
  const std::string maxName = std::string(prefix) + "ContourMax";
  plan.contourMin = values.real(minName);
  plan.interval = values.real(intervalName);
  plan.contourMax = values.real(maxName);
  if (plan.contourMax > dataMax) plan.contourMax = dataMax;
  if (plan.contourMin < dataMin) plan.contourMin = dataMin;

  const std::string& intervalLabel = findField(kContourFields, intervalName).label;
  if (!(plan.interval > 0.0f))
    return FieldRefusal{intervalName, "The " + intervalLabel + " must be greater than 0."};
  if (plan.contourMin > plan.contourMax) {
    return FieldRefusal{minName, "The " + findField(kContourFields, minName).label + " (" +
                                     formatRealField(plan.contourMin) + ") is above the " +
                                     findField(kContourFields, maxName).label + " (" +
                                     formatRealField(plan.contourMax) + ") within the range of the data."};
  }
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

void fillLevels(const LevelPlan& plan, std::vector<float>& levels) {
  levels.resize(static_cast<size_t>(plan.count));
  for (int32_t i = 0; i < plan.count; ++i)
    levels[i] =
        static_cast<float>(static_cast<double>(plan.contourMin) + i * static_cast<double>(plan.interval));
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
  for (const FieldSpec& field : kScaleFields) {
    if (!(values.real(field.name) > 0.0f))
      return FieldRefusal{field.name, field.label + " must be greater than 0."};
  }
  for (const FieldSpec& field : kScaleFields) realField(state, field.name) = values.real(field.name);
  return std::nullopt;
}

DisplayChoices loadDisplayChoices(const ProblemState& state) {
  return {state.plotShow[1] == 1, state.plotShow[0] == 1, state.plotShow[2] == 1};
}

void storeDisplayChoices(const DisplayChoices& choices, ProblemState& state) {
  state.plotShow[1] = choices.headLines ? 1 : 0;
  state.plotShow[0] = choices.labels ? 1 : 0;
  state.plotShow[2] = choices.streamLines ? 1 : 0;
}

const std::vector<FieldSpec>& contourFields() {
  return kContourFields;
}

FieldTexts loadContourTexts(const ProblemState& state) {
  // Each opening proposes the full range of the data, not the bounds stored before.
  return {
      {"headContourMin", formatRealField(state.headMin)},
      {"headInterval", formatRealField(state.headInterval)},
      {"headContourMax", formatRealField(state.headMax)},
      {"psiContourMin", formatRealField(state.psiMin)},
      {"psiInterval", formatRealField(state.psiInterval)},
      {"psiContourMax", formatRealField(state.psiMax)},
  };
}

FieldTexts contourValueTexts(const ProblemState& state) {
  return {
      {"headMin", text::formatE(state.headMin, 3, 12)},
      {"headMax", text::formatE(state.headMax, 3, 12)},
      {"psiMin", text::formatE(state.psiMin, 3, 12)},
      {"psiMax", text::formatE(state.psiMax, 3, 12)},
  };
}

std::optional<FieldRefusal> confirmContours(const FieldTexts& texts, ProblemState& state) {
  auto converted = convertFields(kContourFields, texts);
  if (auto* refusal = std::get_if<FieldRefusal>(&converted)) return *refusal;
  const ConvertedFields& values = std::get<ConvertedFields>(converted);

  LevelPlan head;
  LevelPlan psi;
  if (auto refusal = planLevels("head", values, state.headMin, state.headMax, head)) return refusal;
  if (auto refusal = planLevels("psi", values, state.psiMin, state.psiMax, psi)) return refusal;

  state.headContourMin = head.contourMin;
  state.headInterval = head.interval;
  state.headContourMax = head.contourMax;
  state.psiContourMin = psi.contourMin;
  state.psiInterval = psi.interval;
  state.psiContourMax = psi.contourMax;
  state.headLevelCount = head.count;
  state.psiLevelCount = psi.count;
  state.levelCount = std::max(head.count, psi.count);
  fillLevels(head, state.headLevels);
  fillLevels(psi, state.psiLevels);
  state.workLevels.resize(static_cast<size_t>(state.levelCount));
  return std::nullopt;
}

}  // namespace quorlan
