// The settings forms of the page: Annotations, Scale, Display Options, Contours
// and Pathlines, each loaded and confirmed by the core's own form rules.
#include <variant>

#include "forms/age_contours_text.h"
#include "forms/analysis_forms.h"
#include "forms/annotation_form.h"
#include "forms/command_flags.h"
#include "forms/display_settings.h"
#include "forms/setting_boxes.h"
#include "web_session.h"

namespace quorlan::web {

namespace {

const char* boxText(bool on) {
  return on ? "1" : "0";
}

// A box the page did not send keeps its value.
void readBox(const FieldTexts& texts, const std::string& name, bool& box) {
  const auto found = texts.find(name);
  // Only the exact text "1" ticks the box; any other text that was sent, even an empty one, clears
  // it.
  if (found != texts.end()) box = found->second == "1";
}

// A missing field and an empty one look the same to the caller, unlike in readBox.
std::string textOf(const FieldTexts& texts, const std::string& name) {
  const auto found = texts.find(name);
  return found == texts.end() ? std::string() : found->second;
}

}  // namespace

// An unknown form name gives an empty map here, whereas confirmSettings answers it with a refusal.
FieldTexts WebSession::settingsTexts(const std::string& form) const {
  FieldTexts texts;
  if (form == "annotations") {
    texts = loadAnnotationTexts(state_);
    for (const BoxSpec& box : annotationBoxes())
      texts[box.name] = boxText(annotationBox(state_.display.annotations, box.name));
  } else if (form == "scale") {
    texts = loadScaleTexts(state_);
  } else if (form == "display") {
    DisplayChoices choices = loadDisplayChoices(state_);
    for (const BoxSpec& box : displayBoxes()) texts[box.name] = boxText(displayBox(choices, box.name));
    texts["ageContours"] = ageContoursText(state_.analysis.ageContours);
  } else if (form == "contours") {
    texts = loadContourTexts(state_);
    // merge does not overwrite, so a name present in both maps keeps its text from
    // loadContourTexts.
    texts.merge(contourValueTexts(state_));
  } else if (form == "pathlines") {
    texts = loadPathlineTexts(state_.analysis);
    const auto automatic = automaticStartMode(state_.problem);
    texts["automaticMode"] = automatic ? startModeName(*automatic) : "";
    // The stored mode counts as automatic only if it equals the one the problem offers now; any
    // other stored mode is shown as points.
    const bool automaticOn = automatic && state_.analysis.startMode == *automatic;
    texts["startMode"] = startModeName(automaticOn ? *automatic : AnalysisSettings::StartMode::points);
  }
  return texts;
}

// Returns nothing on success, or the field and words of the refusal.
std::optional<FieldRefusal> WebSession::confirmSettings(const std::string& form, const FieldTexts& texts) {
  endDrag();
  // Copied after the drag has ended and before any form writes to state_, so record receives the
  // state as it stood before this form.
  const ProblemState before = state_;
  std::optional<FieldRefusal> refusal;
  std::string title;
  if (form == "annotations") {
    title = "Annotations";
    AnnotationSettings boxes = state_.display.annotations;
    for (const BoxSpec& box : annotationBoxes()) readBox(texts, box.name, annotationBox(boxes, box.name));
    refusal = confirmAnnotations(texts, boxes, state_);
  } else if (form == "scale") {
    title = "Scale";
    refusal = confirmScale(texts, state_);
  } else if (form == "display") {
    title = "Display Options";
    const auto ages = readAgeContours(textOf(texts, "ageContours"));
    // Leaving here, before either store below, means a bad age list also keeps the ticked boxes
    // from being applied.
    if (const auto* words = std::get_if<std::string>(&ages)) return FieldRefusal{"ageContours", *words};
    DisplayChoices choices = loadDisplayChoices(state_);
    for (const BoxSpec& box : displayBoxes()) readBox(texts, box.name, displayBox(choices, box.name));
    state_.analysis.ageContours = std::get<std::vector<float>>(ages);
    storeDisplayChoices(choices, state_);
  } else if (form == "contours") {
    title = "Contours";
    refusal = confirmContours(texts, state_);
    if (!refusal) setContoursFlags(state_);
  } else if (form == "pathlines") {
    title = kPathlinesTitle;
    const auto automatic = automaticStartMode(state_.problem);
    // The mode is worked out again from the current problem, so a startMode text that is missing
    // or no longer matches falls back to points.
    const bool automaticOn = automatic && textOf(texts, "startMode") == startModeName(*automatic);
    refusal = confirmPathlines(texts, automaticOn ? *automatic : AnalysisSettings::StartMode::points, state_);
  } else {
    // The empty field name ties the refusal to no field of the page.
    return FieldRefusal{"", "There is no form \"" + form + "\"."};
  }
  // A refused form is neither analysed nor recorded, though the drag has already been ended.
  if (refusal) return refusal;
  changed();
  analyse();
  record(before, title);
  return std::nullopt;
}

}  // namespace quorlan::web
