#include "model/document_extension.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/number_text.h"

namespace quorlan {

namespace {

const ProblemState& startState() {
  static const ProblemState start;
  return start;
}

// ---------------------------------------------------------------- value texts

std::string integerText(int64_t value) {
  return text::formatD(value, 10) + "\n";
}

// True when nothing but blanks and line ends follows `used` characters.
bool onlySpaceAfter(std::string_view value, size_t used) {
  return std::all_of(value.begin() + static_cast<std::ptrdiff_t>(used), value.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::optional<int32_t> integerValue(std::string_view value, int32_t low, int32_t high) {
  const text::ScannedInteger scanned = text::scanDecimalInteger(value);
  if (scanned.length == 0 || scanned.overflow || !onlySpaceAfter(value, scanned.length)) return std::nullopt;
  if (scanned.value < low || scanned.value > high) return std::nullopt;
  return static_cast<int32_t>(scanned.value);
}

// ---------------------------------------------------------------- the table

struct ExtensionField {
  std::string_view name;
  std::string (*write)(const ProblemState&);
  bool (*read)(ProblemState&, std::string_view value);  // false: not a value the field takes
  void (*reset)(ProblemState&);
};

// Each helper takes the field as a lambda `[](auto& s) -> auto& { return s.<field>; }`,
// which serves the const state when writing and the state being read into.
template <typename Get>
ExtensionField flagField(std::string_view name, Get) {
  return {name, [](const ProblemState& s) { return integerText(Get{}(s) ? 1 : 0); },
          [](ProblemState& s, std::string_view value) {
            const std::optional<int32_t> read = integerValue(value, 0, 1);
            if (read) Get{}(s) = *read == 1;
            return read.has_value();
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

template <int32_t Low, int32_t High, typename Get>
ExtensionField integerField(std::string_view name, Get) {
  return {name, [](const ProblemState& s) { return integerText(Get{}(s)); },
          [](ProblemState& s, std::string_view value) {
            const std::optional<int32_t> read = integerValue(value, Low, High);
            if (read) Get{}(s) = *read;
            return read.has_value();
          },
          [](ProblemState& s) { Get{}(s) = Get{}(startState()); }};
}

using A = AnnotationSettings;

const std::vector<ExtensionField>& fields() {
  static const std::vector<ExtensionField> table{
      flagField(
          "annotations.contourLabels", [](auto& s) -> auto& { return s.display.annotations.contourLabels; }),
      integerField<A::kMinLabelEvery, A::kMaxLabelEvery>(
          "annotations.labelEvery", [](auto& s) -> auto& { return s.display.annotations.labelEvery; }),
      flagField(
          "annotations.wellMarkers", [](auto& s) -> auto& { return s.display.annotations.wellMarkers; }),
      flagField(
          "annotations.waterTable", [](auto& s) -> auto& { return s.display.annotations.waterTable; }),
      flagField(
          "annotations.hingePoints", [](auto& s) -> auto& { return s.display.annotations.hingePoints; }),
      flagField(
          "annotations.layerConductivities",
          [](auto& s) -> auto& { return s.display.annotations.layerConductivities; }),
      flagField(
          "annotations.legend", [](auto& s) -> auto& { return s.display.annotations.legend; }),
      flagField(
          "annotations.scaleBar", [](auto& s) -> auto& { return s.display.annotations.scaleBar; }),
      flagField(
          "annotations.axisTitles", [](auto& s) -> auto& { return s.display.annotations.axisTitles; }),
      flagField(
          "annotations.smoothRendering",
          [](auto& s) -> auto& { return s.display.annotations.smoothRendering; }),
      flagField(
          "display.equalDischarge", [](auto& s) -> auto& { return s.display.equalDischarge; }),
  };
  return table;
}

}  // namespace

std::vector<ExtensionEntry> extensionEntries(const ProblemState& state) {
  std::vector<ExtensionEntry> entries;
  for (const ExtensionField& field : fields()) {
    std::string value = field.write(state);
    if (value != field.write(startState())) entries.push_back({std::string(field.name), std::move(value)});
  }
  return entries;
}

void resetExtensionFields(ProblemState& state) {
  for (const ExtensionField& field : fields()) field.reset(state);
}

bool applyExtensionEntries(const std::vector<ExtensionEntry>& entries, ProblemState& state) {
  std::vector<bool> seen(fields().size(), false);
  for (const ExtensionEntry& entry : entries) {
    const auto known = std::find_if(fields().begin(), fields().end(),
                                    [&](const ExtensionField& field) { return field.name == entry.name; });
    if (known == fields().end()) continue;  // a name of a later version
    const auto index = static_cast<size_t>(known - fields().begin());
    if (seen[index] || !known->read(state, entry.value)) return false;
    seen[index] = true;
  }
  return true;
}

std::vector<std::string> extensionNames() {
  std::vector<std::string> names;
  for (const ExtensionField& field : fields()) names.emplace_back(field.name);
  return names;
}

}  // namespace quorlan
