/*
 * Keeps the names and labels of the settings boxes in fixed lists and leads from a name to the
 * field it ticks. Lists and name comparisons are separate, so a new box needs an entry in both: a
 * name that is only in the list is shown but throws std::out_of_range when its field is asked for.
 * The start modes have their labels and names in switches of the same sort.
 */
#include "forms/setting_boxes.h"

#include <stdexcept>

namespace quorlan {

namespace {

// The letters marked with '&' all differ within this list; a new label needs a free one, or two
// boxes would share a key.
const std::vector<BoxSpec> kAnnotationBoxes = {
    {"contourLabels", "&Values along the contour lines"},
    {"wellMarkers", "&Wells with their rates (plan)"},
    {"waterTable", "Water &table (sections)"},
    {"hingePoints", "&Hinge points (sections)"},
    {"layerConductivities", "&Conductivity of each layer (three layers)"},
    {"legend", "&Legend"},
    {"scaleBar", "&Scale bar"},
    {"axisTitles", "&Axis titles with units"},
    {"smoothRendering", "S&mooth lines and text (screen and PNG)"},
};

const std::vector<BoxSpec> kDisplayBoxes = {
    {"plotShow[0]", "Display labels"},
    {"plotShow[1]", "Display head contour lines"},
    {"plotShow[2]", "Display stream lines"},
    {"equalDischarge", "Streamlines of equal discharge (three layers)"},
    {"transformedSection", "Transformed section (general section)"},
};

// `Settings` is deduced with its const, so one chain of names serves both annotationBox overloads.
// All returns must deduce the same type, so each field here has to be a bool.
template <typename Settings>
auto& annotationField(Settings& settings, std::string_view name) {
  if (name == "contourLabels") return settings.contourLabels;
  if (name == "wellMarkers") return settings.wellMarkers;
  if (name == "waterTable") return settings.waterTable;
  if (name == "hingePoints") return settings.hingePoints;
  if (name == "layerConductivities") return settings.layerConductivities;
  if (name == "legend") return settings.legend;
  if (name == "scaleBar") return settings.scaleBar;
  if (name == "axisTitles") return settings.axisTitles;
  if (name == "smoothRendering") return settings.smoothRendering;
  throw std::out_of_range("no annotation box " + std::string(name));
}

}  // namespace

const std::vector<BoxSpec>& annotationBoxes() {
  return kAnnotationBoxes;
}

std::string boxLabel(const std::vector<BoxSpec>& boxes, std::string_view name) {
  // An unknown name gives an empty label, whereas annotationBox throws for one.
  for (const BoxSpec& box : boxes)
    if (box.name == name) return box.label;
  return "";
}

bool& annotationBox(AnnotationSettings& settings, std::string_view name) {
  return annotationField(settings, name);
}

// Returned by value: the settings are const here, so there is no field to hand out for writing.
bool annotationBox(const AnnotationSettings& settings, std::string_view name) {
  return annotationField(settings, name);
}

const std::vector<BoxSpec>& displayBoxes() {
  return kDisplayBoxes;
}

bool& displayBox(DisplayChoices& choices, std::string_view name) {
  if (name == "plotShow[0]") return choices.labels;
  if (name == "plotShow[1]") return choices.headLines;
  if (name == "plotShow[2]") return choices.streamLines;
  if (name == "equalDischarge") return choices.equalDischarge;
  if (name == "transformedSection") return choices.transformedSection;
  throw std::out_of_range("no display box " + std::string(name));
}

std::string startModeLabel(AnalysisSettings::StartMode mode) {
  // There is no default case, so a compiler that warns about switches can point out a mode added
  // without a label; the empty text after the switch covers values outside the cases.
  switch (mode) {
    case AnalysisSettings::StartMode::points:
      return "&Clicked points only";
    case AnalysisSettings::StartMode::waterTable:
      return "Also along the &water table";
    case AnalysisSettings::StartMode::wells:
      return "Also around each &well";
  }
  return "";
}

// These names differ from the enumerators in places (points is "clickedPoints", wells is
// "aroundWells"), so they cannot be derived from them.
std::string startModeName(AnalysisSettings::StartMode mode) {
  switch (mode) {
    case AnalysisSettings::StartMode::points:
      return "clickedPoints";
    case AnalysisSettings::StartMode::waterTable:
      return "waterTable";
    case AnalysisSettings::StartMode::wells:
      return "aroundWells";
  }
  return "";
}

std::string withoutMnemonic(std::string_view label) {
  std::string plain;
  for (size_t i = 0; i < label.size(); ++i) {
    // Skips the '&' and copies the next character whatever it is: "S&mooth" gives "Smooth" and
    // "A&&B" gives "A&B". The length test keeps the index in range and leaves an '&' at the very
    // end as it stands.
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    plain += label[i];
  }
  return plain;
}

}  // namespace quorlan
