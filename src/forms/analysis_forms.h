// The Pathlines and Capture zones dialogs as data and rules, without widgets.
//
// Both convert with the forms' text rules and store nothing until every field has
// converted and passed its check; a refusal names the field to select. A text left
// as the dialog showed it keeps the value stored, bit for bit, so OK without an
// edit changes nothing. Times are in days; the isochrones may be typed in years.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

inline constexpr const char* kPathlinesTitle = "Pathlines";
inline constexpr const char* kCaptureZonesTitle = "Capture zones";

// Starts along the water table, or around each well.
inline constexpr int32_t kMaxStartCount = 10000;
// All the starts around the wells together.
inline constexpr int64_t kMaxWellStarts = 100000;
inline constexpr size_t kMaxIsochrones = 100;

// The starts the problem offers besides the clicked points: along the water table
// for the sections, around the wells for the plan; nothing for a type without a
// solution.
std::optional<AnalysisSettings::StartMode> automaticStartMode(const ProblemDefinition& problem);

// Pathlines: "startCount", "markerInterval" (days, 0 for none), "timeLimit" (days).
const std::vector<FieldSpec>& pathlineFields();
FieldTexts loadPathlineTexts(const AnalysisSettings& settings);
// Stores the mode and the fields into state.analysis. The count must be from 1 to
// kMaxStartCount when the mode uses it (0 to it otherwise), and around the wells
// it makes at most kMaxWellStarts; the marker interval 0 or above; the limit above 0.
std::optional<FieldRefusal> confirmPathlines(const FieldTexts& texts, AnalysisSettings::StartMode mode,
                                             ProblemState& state);
// "Clear pathlines": no clicked points and no automatic starts; the markers and
// the limit stay.
void clearPathlines(AnalysisSettings& settings);

// Capture zones: the steady zones on or off, and "isochrones", a comma-separated
// list of travel times.
enum class TimeUnit { days, years };
inline constexpr const char* kIsochronesField = "isochrones";
std::string isochroneText(const std::vector<float>& days, TimeUnit unit);
// The times in days, or why the text is refused. Blank text is no isochrones.
std::variant<std::vector<float>, std::string> parseIsochrones(std::string_view text, TimeUnit unit);
// The same times in the other unit, when the text reads.
std::optional<std::string> convertIsochroneText(std::string_view text, TimeUnit from, TimeUnit to);
FieldTexts loadCaptureZoneTexts(const AnalysisSettings& settings, TimeUnit unit);
std::optional<FieldRefusal> confirmCaptureZones(const FieldTexts& texts, bool steady, TimeUnit unit,
                                                ProblemState& state);

}  // namespace quorlan
