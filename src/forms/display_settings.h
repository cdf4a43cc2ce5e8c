// The Scale, Display Options and Contours settings as data and rules, without
// widgets. Each OK converts every field in order (the first that fails is reported
// with "Please enter a number."), then checks the values, and only then stores;
// a refusal leaves the state untouched.
//
// Beyond conversion, OK refuses what cannot be drawn: a display scale of 0 or
// below, a contour interval of 0 or below, a minimum contour above the maximum
// contour (after both are limited to the data), and more than the level limit.
#pragma once

#include <optional>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"

namespace quorlan {

// Scale: "Y display scale", "Z display scale".
const std::vector<FieldSpec>& scaleFields();
FieldTexts loadScaleTexts(const ProblemState& state);
std::optional<FieldRefusal> confirmScale(const FieldTexts& texts, ProblemState& state);

// Display Options: the three boxes, named after the entry of plotShow they edit,
// the layered problem's streamlines of equal discharge and the general section's
// transformed section (both kept in the document's extension block).
struct DisplayChoices {
  bool headLines = false;       // plotShow[1] "Display head contour lines"
  bool labels = false;          // plotShow[0] "Display labels"
  bool streamLines = false;     // plotShow[2] "Display stream lines"
  bool equalDischarge = false;  // "Streamlines of equal discharge (three layers)"
  bool transformedSection = false;  // "Transformed section (general section)"

  bool operator==(const DisplayChoices&) const = default;
};
DisplayChoices loadDisplayChoices(const ProblemState& state);  // ticked when the entry is 1
void storeDisplayChoices(const DisplayChoices& choices, ProblemState& state);

// Contours: minimum contour, interval and maximum contour of head, then of the
// stream function. The minimum and maximum fields open with the data extremes.
const std::vector<FieldSpec>& contourFields();
FieldTexts loadContourTexts(const ProblemState& state);
// The four read-only extremes ("headMin", "headMax", "psiMin", "psiMax") as "%12.3e".
FieldTexts contourValueTexts(const ProblemState& state);
// Stores the bounds limited to the data, the level counts (truncated) and the
// level lists from the minimum upward in steps of the interval.
std::optional<FieldRefusal> confirmContours(const FieldTexts& texts, ProblemState& state);

}  // namespace quorlan
