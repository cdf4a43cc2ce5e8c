// The boxes and choices of the Annotations, Display Options and Pathlines forms
// as data: the name each is stored under and the words beside it (with the
// mnemonic '&' the window underlines), so the window's dialogs and the page's
// forms show the same boxes from one list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/display_settings.h"
#include "model/analysis_settings.h"
#include "model/annotation_settings.h"

namespace quorlan {

struct BoxSpec {
  std::string name;   // the field of the settings it ticks; also the widget's object name
  std::string label;  // with its mnemonic '&'
};

// "Values along the contour lines", the other items, then "smoothRendering".
const std::vector<BoxSpec>& annotationBoxes();
// The label of a box of the list by name ("" for none).
std::string boxLabel(const std::vector<BoxSpec>& boxes, std::string_view name);
// The box's field; throws std::out_of_range for a name the list does not have.
bool& annotationBox(AnnotationSettings& settings, std::string_view name);
bool annotationBox(const AnnotationSettings& settings, std::string_view name);

// "plotShow[0]" (labels), "plotShow[1]" (head lines), "plotShow[2]" (stream lines), "equalDischarge",
// "transformedSection".
const std::vector<BoxSpec>& displayBoxes();
bool& displayBox(DisplayChoices& choices, std::string_view name);
inline constexpr const char* kAgeContoursLabel = "Age contours, years (a value ending in d is in days):";

// The Pathlines form's start choices: clicked points only, or also the automatic
// starts of the problem ("Also along the &water table", "Also around each &well").
std::string startModeLabel(AnalysisSettings::StartMode mode);
std::string startModeName(AnalysisSettings::StartMode mode);  // "clickedPoints", "waterTable", "aroundWells"

// A label without its mnemonic: "&Legend" is "Legend", "&&" one '&'.
std::string withoutMnemonic(std::string_view label);

}  // namespace quorlan
