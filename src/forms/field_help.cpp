/*
 * Serves the help texts and guide anchors of the dialogs, looked up by dialog title and field
 * name. The texts come from two sources: the fixed table here, and strings composed from the
 * problem kinds' declarations. allTexts joins both into one list on its first call and keeps it
 * for the rest of the run; fieldHelpTexts and fieldHelp read that list. The entries are views, so
 * the composed strings must live as long as the list does. dialogGuideSection works separately,
 * from its own table and the kinds' declarations.
 */
#include "forms/field_help.h"

#include <algorithm>

#include "model/problem_kind.h"

namespace quorlan {

namespace {

// These titles are lookup keys, compared character by character with the title a caller passes, so
// a changed title must change on both sides. The help table and the guide table share the
// constants, which keeps the two in step. They refer to string literals, so views of them stay
// valid throughout the run.
constexpr std::string_view kOptions = "Quorlan Options";
constexpr std::string_view kWellTable = "Well Information";
constexpr std::string_view kSlopeTable = "Slope specification";
// The two count dialogs have titles of their own, apart from the tables whose length they set, but
// lead to the same guide sections as those tables.
constexpr std::string_view kWellCount = "No. of wells";
constexpr std::string_view kSlopeCount = "Number slopes";
constexpr std::string_view kWellRate = "Well Rate";
constexpr std::string_view kScale = "Scale";
constexpr std::string_view kDisplay = "Display Options";
constexpr std::string_view kContours = "Contours";
constexpr std::string_view kAnnotations = "Annotations";
constexpr std::string_view kPathlines = "Pathlines";
constexpr std::string_view kCaptureZones = "Capture zones";
constexpr std::string_view kFlowBudget = "Flow budget";

// The head and stream function are in metres in the sections; in the plan of the
// wells problem they are a potential and a stream function in m²/d.
#define QUORLAN_FIELD_UNIT "(m; m²/d in the wells problem)"

// The dialogs that are not a kind's parameter form.
const std::vector<FieldHelp> kOtherTexts = {
    {kWellTable, "countButton", "Number of wells: how many wells there are; click to change the number"},
    {kWellTable, "grid",
     "The wells, one a row: X and Y are the well's position in the plan (m), Rate the water it injects, "
     "positive, or extracts, negative (m³/d)"},
    {kWellTable, "Well No.", "Well No.: the number of the well"},
    {kWellTable, "X", "X: the x of the well in the plan (m)"},
    {kWellTable, "Y", "Y: the y of the well in the plan (m)"},
    {kWellTable, "Rate", "Rate: the water the well injects, positive, or extracts, negative (m³/d)"},

    {kSlopeTable, "countButton",
     "Number of slopes: how many straight segments make the water table; click to change the number"},
    {kSlopeTable, "grid",
     "The straight segments of the water table from left to right, one a row: x is where the segment ends "
     "(the last one ends at the end of the section) and c its slope (m, and m per m)"},
    {kSlopeTable, "Slope No.", "Slope No.: the number of the segment, counted from the left"},
    {kSlopeTable, "x",
     "x: where the segment ends, measured from the left side; the last segment ends at the end of the "
     "section (m)"},
    {kSlopeTable, "c", "c: the slope of the segment, the rise of the water table per metre (m per m)"},

    {kWellCount, "wellCount", "No. of wells: how many wells the plan holds, from 0 to 1000 (wells)"},
    {kSlopeCount, "slopeCount",
     "Number of slopes: how many straight segments make the water table, from 1 to 1000 (segments)"},
    {kWellRate, "rate", "Rate: the water the well injects, positive, or extracts, negative (m³/d)"},

    {kScale, "yDisplayScale",
     "Y display scale: how much the y axis of the wells problem's plan is stretched against x in the "
     "picture; above 0 (times)"},
    {kScale, "zDisplayScale",
     "Z display scale: the vertical exaggeration of the sections, how much z is stretched against x in the "
     "picture; above 0 (times)"},

    {kDisplay, "plotShow[0]",
     "Display labels: draws the frame, the axis letters, the ticks and their labels"},
    {kDisplay, "plotShow[1]",
     "Display head contour lines: draws the equipotentials, the blue lines of equal hydraulic head"},
    {kDisplay, "plotShow[2]",
     "Display stream lines: draws the streamlines, the red lines of equal stream function"},
    {kDisplay, "ageContours",
     "Age contours: the ages of the water a section draws as orange contours, separated by commas, such as "
     "10, 100, 365d; the age at a point is its backward travel time to the water table, traced from an age "
     "field of 201 x 101 nodes whenever results are drawn; empty for none, and the legend names them "
     "(years, or days when the value ends in d)"},
    {kDisplay, "equalDischarge",
     "Streamlines of equal discharge (three layers): draws the stream function of the three-layer problem "
     "as the discharge K·ψ (m²/d per metre of section) over the whole section, evenly spaced, so that "
     "neighbouring streamlines carry the same flow in every layer and run on across the layer boundaries, "
     "bending there; off, each layer shows its own ψ per unit conductivity"},
    {kDisplay, "transformedSection",
     "Transformed section (general section): draws each layer √(Kx/Kz) times as thick, the classic "
     "transformed section, where the anisotropic layers become isotropic ones and the equipotentials and "
     "streamlines meet at right angles; the vertical axis is then the transformed height, and the "
     "results and the analysis stay those of the true section; off, the section is drawn as it is, where "
     "with anisotropy the lines do not meet at right angles"},

    {kContours, "headMin",
     "Minimum value: the lowest hydraulic head of the last calculation " QUORLAN_FIELD_UNIT},
    {kContours, "headMax",
     "Maximum value: the highest hydraulic head of the last calculation " QUORLAN_FIELD_UNIT},
    {kContours, "headContourMin",
     "Minimum contour: the lowest equipotential drawn; one below the minimum value is raised to "
     "it " QUORLAN_FIELD_UNIT},
    {kContours, "headInterval",
     "Contour interval: the step from one equipotential to the next; above 0 " QUORLAN_FIELD_UNIT},
    {kContours, "headContourMax",
     "Maximum contour: equipotentials are drawn from the minimum contour up to below this level; one above "
     "the maximum value is lowered to it " QUORLAN_FIELD_UNIT},
    {kContours, "psiMin",
     "Minimum value: the lowest stream function of the last calculation " QUORLAN_FIELD_UNIT},
    {kContours, "psiMax",
     "Maximum value: the highest stream function of the last calculation " QUORLAN_FIELD_UNIT},
    {kContours, "psiContourMin",
     "Minimum contour: the lowest streamline drawn; one below the minimum value is raised to "
     "it " QUORLAN_FIELD_UNIT},
    {kContours, "psiInterval",
     "Contour interval: the step from one streamline to the next; above 0 " QUORLAN_FIELD_UNIT},
    {kContours, "psiContourMax",
     "Maximum contour: streamlines are drawn from the minimum contour up to below this level; one above the "
     "maximum value is lowered to it " QUORLAN_FIELD_UNIT},

    {kAnnotations, "contourLabels",
     "Values along the contour lines: writes the value of every k-th equipotential and streamline on the "
     "line, counted from the first level, placed so that no two labels overlap and none touches the frame"},
    {kAnnotations, "labelEvery",
     "Contour lines per label: 1 labels every line, 5 every fifth; from 1 to 100 (lines)"},
    {kAnnotations, "wellMarkers",
     "Wells with their rates (plan): a filled circle for an extracting well, an open one for an injecting "
     "well, each with its rate in m³/d"},
    {kAnnotations, "waterTable",
     "Water table (sections): draws the water table the section lies under, at its height above the base"},
    {kAnnotations, "hingePoints",
     "Hinge points (sections): marks where recharge turns into discharge along the water table, once the "
     "analysis has found these points"},
    {kAnnotations, "layerConductivities",
     "Conductivity of each layer (three layers): writes each layer's hydraulic conductivity in m/d inside "
     "it"},
    {kAnnotations, "legend",
     "Legend: below the picture, the intervals of the equipotentials and streamlines with their units "
     "(sections: h and ψ in m, the discharge between two streamlines K·Δψ in m²/d per metre; plan: Φ and Ψ "
     "in m²/d)"},
    {kAnnotations, "scaleBar",
     "Scale bar: a bar of a round length in metres below the picture, with the vertical exaggeration of a "
     "section not drawn at scale 1"},
    {kAnnotations, "axisTitles",
     "Axis titles with units: names the axes x (m) and z (m), y (m) in the plan, instead of X and Y; while "
     "any annotation is on, an axis whose tick labels would overlap shows fewer ticks"},
    {kAnnotations, "showAll", "Show all: ticks every annotation above"},
    {kAnnotations, "showNone", "Show none: clears every annotation above"},
    {kPathlines, "clickedPoints",
     "Clicked points only: traces the pathlines started by Ctrl+click (forward with the flow) and "
     "Ctrl+Shift+click (backward against it) on the picture, and no others"},
    {kPathlines, "waterTable",
     "Along the water table (sections): also starts Count pathlines just below the water table, spread "
     "evenly over the recharge areas, forward to where the water comes up again"},
    {kPathlines, "aroundWells",
     "Around each well (plan): also starts Count pathlines on a small circle around each well that pumps, "
     "backward from an extracting well (where its water comes from) and forward from an injecting one"},
    {kPathlines, "startCount",
     "Count: how many pathlines start along the water table, or around each well; from 1 to 10000 "
     "(pathlines)"},
    {kPathlines, "markerInterval",
     "Time markers every: a tick across each pathline at every multiple of this travel time; 0 draws "
     "none (days)"},
    {kPathlines, "timeLimit",
     "Time limit: where a pathline stops that has not reached a well, the water table or the edge by "
     "then; 365250000 days are a million years; above 0 (days)"},
    {kPathlines, "clearPathlines",
     "Clear pathlines: removes every pathline, the clicked ones and those along the water table or around "
     "the wells, as one step that Undo takes back"},

    {kCaptureZones, "captureZones",
     "Steady capture zones: outlines for each extracting well the area whose water the well takes in the "
     "end, however long it travels"},
    {kCaptureZones, "isochrones",
     "Isochrones: travel times, separated by commas, for each of which the area is outlined whose water "
     "reaches an extracting well within that time; empty for none (days or years, as chosen beside)"},
    {kCaptureZones, "isochroneDays", "Days: the isochrones are typed and shown in days"},
    {kCaptureZones, "isochroneYears", "Years: the isochrones are typed and shown in years of 365.25 days"},

    {kFlowBudget, "totals",
     "Totals: the water that enters the section through the water table and the water that leaves it "
     "there (m²/d per metre of section width)"},
    {kFlowBudget, "areas",
     "Recharge and discharge areas: the stretches of the water table, left to right, where the water goes "
     "down into the section and where it comes up (m)"},
    {kFlowBudget, "hingePoints",
     "Hinge points: where recharge turns into discharge along the water table (m)"},
    {kFlowBudget, "flowSystems",
     "Flow systems: each group of streamlines that runs from one part of a recharge area to one discharge "
     "area, local, intermediate or regional, with the water it carries (m and m²/d per metre)"},
    {kFlowBudget, "copy",
     "Copy: puts the tables on the clipboard as text with tabs between the cells, to paste into a "
     "spreadsheet"},

    {kAnnotations, "smoothRendering",
     "Smooth lines and text (screen and PNG): draws the picture antialiased in the window and in PNG files; "
     "printing, the metafile and the 8-bit bitmap stay exact"},
};

#undef QUORLAN_FIELD_UNIT

// Ties a dialog title to an anchor of the guide. Several dialogs may share one anchor, as the well
// table and the well count do.
struct GuideSection {
  std::string_view dialog;
  std::string_view anchor;
};

// Holds the dialogs that are not a kind's parameter form; the forms carry their anchor in their
// declaration and are found by dialogGuideSection. The Options dialog is listed here although its
// help texts come from the kinds. A new dialog without an entry here or a declaration gets an
// empty anchor.
const GuideSection kSections[] = {
    {kOptions, "options"},         {kWellTable, "well-table"},   {kSlopeTable, "slope-table"},
    {kWellCount, "well-table"},    {kSlopeCount, "slope-table"}, {kScale, "scale"},
    {kDisplay, "display"},         {kContours, "contours"},      {kWellRate, "well-rate"},
    {kAnnotations, "annotations"}, {kPathlines, "pathlines"},    {kCaptureZones, "capture-zones"},
    {kFlowBudget, "flow-budget"},
};

// Each kind's choice in the Options form and its own form, from the kinds'
// declarations: "LABEL: MEANING (UNIT)".
struct KindTexts {
  // The views in help point into these strings, so the vectors must not grow or change once help
  // is being filled. Copying the whole struct would leave the copy's views pointing at the strings
  // of the source.
  std::vector<std::string> texts;  // own what the FieldHelp entries point into
  // One widget name per kind, in the order of problemKinds().
  std::vector<std::string> choices;
  // Besides the strings above, these entries refer to titles and texts held by the kinds'
  // declarations, which therefore have to outlive them.
  std::vector<FieldHelp> help;
};

// Works in two phases: first all strings are composed, then the entries that view them. Making
// both in one loop would break earlier entries, because a growing vector moves its strings, and a
// short string may keep its characters inside the object that moves.
KindTexts kindTexts() {
  KindTexts made;
  for (const ProblemKindInfo& kind : problemKinds()) {
    for (const KindField& field : kind.formFields) made.texts.push_back(kindFieldHelp(field));
  }
  // The name is built from the stored type number and not from the position in the list, so
  // reordering the kinds does not change it: a stored type of 2 gives "problemType2".
  for (const ProblemKindInfo& kind : problemKinds())
    made.choices.push_back("problemType" + std::to_string(storedType(kind.kind)));
  // Runs through texts across all kinds and is not reset for each one. If the first kind has 3
  // fields and the second 2, the first takes texts 0 to 2 and the second 3 and 4. This works
  // because both loops visit kinds and fields in the same order; skipping a field in one of them
  // alone would shift the later texts onto the wrong fields.
  size_t next = 0;
  for (size_t k = 0; k < problemKinds().size(); ++k) {
    const ProblemKindInfo& kind = problemKinds()[k];
    // The choice is filed under the Options dialog, where the kind is picked, while the fields and
    // widgets below go under the title of the kind's own form.
    made.help.push_back({kOptions, made.choices[k], kind.choiceHelp});
    for (const KindField& field : kind.formFields)
      made.help.push_back({kind.formTitle, field.field, made.texts[next++]});
    // A widget's text is taken as declared, without label or unit being added, so it needs no
    // string in texts and does not advance next.
    for (const KindWidgetHelp& widget : kind.formWidgets)
      made.help.push_back({kind.formTitle, widget.widget, widget.text});
  }
  // Returning the struct keeps the views valid: whether it is built in place or moved, the vectors
  // hand over their storage and the strings stay where they are.
  return made;
}

// Builds the joined list once, on the first call, and returns the same object afterwards. The
// table of fixed texts must already be constructed by then, since it is copied in just this once;
// a call from another file's static initialiser could come too early.
const std::vector<FieldHelp>& allTexts() {
  // Has to be static as well, and not a local of the lambda below, because the joined list holds
  // views into its strings. Being constructed first, it is also destroyed after the list.
  static const KindTexts kinds = kindTexts();
  static const std::vector<FieldHelp> all = [] {
    // Copies the views and not the characters. The kinds' entries come first, so if a kind's entry
    // and a fixed one had the same dialog and field, fieldHelp would return the kind's.
    std::vector<FieldHelp> texts = kinds.help;
    texts.insert(texts.end(), kOtherTexts.begin(), kOtherTexts.end());
    return texts;
  }();
  return all;
}

}  // namespace

// The reference stays valid for the rest of the run and the list does not change after it is
// built, so callers may keep the views they find in it.
const std::vector<FieldHelp>& fieldHelpTexts() {
  return allTexts();
}

// Searches from the front and takes the first entry where both names match exactly, including
// case. The field alone would not do: "waterTable" occurs under both Annotations and Pathlines,
// and "hingePoints" under both Annotations and Flow budget, each time with another meaning.
std::string fieldHelp(std::string_view dialog, std::string_view field) {
  const std::vector<FieldHelp>& texts = allTexts();
  const auto found = std::find_if(texts.begin(), texts.end(), [&](const FieldHelp& help) {
    return help.dialog == dialog && help.field == field;
  });
  // An unknown pair is not an error but gives an empty string. A found text is copied, so the
  // caller owns the result.
  return found == texts.end() ? std::string() : std::string(found->text);
}

// Composes the text anew on each call. A label "Length" with the meaning "how long it is" and the
// unit "m" gives "Length: how long it is (m)"; without a unit the parentheses are left out too.
// kindTexts stores the results, because its entries need strings that last.
std::string kindFieldHelp(const KindField& field) {
  std::string text(field.helpName.empty() ? field.label : field.helpName);
  text += ": ";
  text += field.meaning;
  if (!field.unit.empty()) text += " (" + std::string(field.unit) + ")";
  return text;
}

// Looks in the fixed table first and then among the kinds' form titles, so a title present in both
// would get the fixed anchor. "No. of wells", for example, is found in the table and gives
// "well-table".
std::string dialogGuideSection(std::string_view dialog) {
  for (const GuideSection& section : kSections)
    if (section.dialog == dialog) return std::string(section.anchor);
  for (const ProblemKindInfo& kind : problemKinds())
    if (kind.formTitle == dialog) return std::string(kind.guideSection);
  // Reached when neither source knows the title; the caller gets an empty string.
  return {};
}

}  // namespace quorlan
