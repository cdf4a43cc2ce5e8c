#include "forms/field_help.h"

#include <algorithm>

namespace quorlan {

namespace {

constexpr std::string_view kOptions = "Quorlan Options";
constexpr std::string_view kSingle = "Single Flow System";
constexpr std::string_view kMultiple = "Multiple Flow System";
constexpr std::string_view kLayered = "Multiple flow systems in three-layers";
constexpr std::string_view kWells = "Wells in an uniform flow";
constexpr std::string_view kWellTable = "Well Information";
constexpr std::string_view kSlopeTable = "Slope specification";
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

// The same two properties in every form that has them.
#define QUORLAN_POROSITY                                                                                 \
  "Porosity: the effective porosity, the part of the volume through which the water moves; the seepage " \
  "velocity of the pathlines is the Darcy flux divided by it; above 0 and at most 1 (fraction)"
#define QUORLAN_CONDUCTIVITY                                                                        \
  "Hydraulic conductivity: turns the head gradient into the Darcy flux the pathlines and the flow " \
  "budget use; the flow net itself does not depend on it; above 0 (m/d)"

const std::vector<FieldHelp> kTexts = {
    {kOptions, "problemType0",
     "Single Flow System (Topo): a homogeneous vertical section beneath a water table that falls with a "
     "constant slope from the left end to the right end (Domenico and Palciauskas)"},
    {kOptions, "problemType1",
     "Multiple Flow Systems (Topo): the same section beneath a water table that rises to the right and "
     "carries a sinusoidal relief, so that local flow systems nest in the regional one (Toth)"},
    {kOptions, "problemType2",
     "Multiple Flow Systems With Layers (Topo): a section of three horizontal layers, each with its "
     "thickness and hydraulic conductivity, beneath a water table of straight segments (Freeze and "
     "Witherspoon)"},
    {kOptions, "problemType3",
     "Wells in an Uniform Flow: wells of constant rate in the uniform regional flow of a confined aquifer, "
     "seen in plan"},

    {kSingle, "slopeOrAmplitude",
     "Slope of the water table: how far the water table falls per metre of length, from the left end to "
     "the right end; the multiple flow systems keep their amplitude of sine topo in the same value "
     "(m per m)"},
    {kSingle, "domainLength", "Length: the length of the section, from its left side to its right side (m)"},
    {kSingle, "domainDepth",
     "Depth: the height of the water table above the impermeable base at the right end of the section (m)"},
    {kSingle, "nx", "Nx: the number of grid nodes along the length, both sides included; at least 2 (nodes)"},
    {kSingle, "nz",
     "Nz: the number of grid nodes from the base up to the top, both included; at least 2 (nodes)"},
    {kSingle, "porosity", QUORLAN_POROSITY},
    {kSingle, "hydraulicConductivity", QUORLAN_CONDUCTIVITY},

    {kMultiple, "rightHead",
     "Hydraulic head at right side: the rise of the water table over the length of the section, added to "
     "the depth (m)"},
    {kMultiple, "slopeOrAmplitude",
     "Amplitude of sine topo (b): the amplitude of the sinusoidal relief of the water table; the single "
     "flow system keeps its slope of the water table in the same value (m)"},
    {kMultiple, "sineWaveCount",
     "Number of sine waves: how many waves of the relief fit into the length of the section; fractions are "
     "allowed (waves)"},
    {kMultiple, "domainLength",
     "Length: the length of the section, from its left side to its right side (m)"},
    {kMultiple, "domainDepth",
     "Depth: the height of the water table above the impermeable base at the left end of the section (m)"},
    {kMultiple, "nx",
     "Nx: the number of grid nodes along the length, both sides included; at least 2 (nodes)"},
    {kMultiple, "nz",
     "Nz: the number of grid nodes from the base up to the top, both included; at least 2 (nodes)"},
    {kMultiple, "porosity", QUORLAN_POROSITY},
    {kMultiple, "hydraulicConductivity", QUORLAN_CONDUCTIVITY},

    {kLayered, "domainLength", "Length: the length of the section, from its left side to its right side (m)"},
    {kLayered, "nx",
     "Nx: the number of grid nodes along the length, both sides included; at least 2 (nodes)"},
    {kLayered, "nz",
     "Nz: the number of grid nodes over the three layers together, a third of them in each of the lower "
     "two; fewer than 9 are raised to 9 (nodes)"},
    {kLayered, "layerThickness[0]",
     "Thickness of layer 1: the thickness of the top layer, beneath the water table (m)"},
    {kLayered, "layerThickness[1]", "Thickness of layer 2: the thickness of the middle layer (m)"},
    {kLayered, "layerThickness[2]",
     "Thickness of layer 3: the thickness of the bottom layer, on the impermeable base (m)"},
    {kLayered, "layerConductivity[0]",
     "Hydraulic conductivity of layer 1: how easily water flows through the top layer; above 0, and only "
     "the ratios between the layers shape the flow net (m/d)"},
    {kLayered, "layerConductivity[1]",
     "Hydraulic conductivity of layer 2: how easily water flows through the middle layer; above 0, and "
     "only the ratios between the layers shape the flow net (m/d)"},
    {kLayered, "layerConductivity[2]",
     "Hydraulic conductivity of layer 3: how easily water flows through the bottom layer; above 0, and "
     "only the ratios between the layers shape the flow net (m/d)"},
    {kLayered, "slopeSpecification",
     "Slope Specification: opens the table of the straight segments that make the water table, where each "
     "ends and its slope"},
    {kLayered, "porosity", QUORLAN_POROSITY},

    {kWells, "uniformVelocity",
     "Darcy velocity of uniform flow: the specific discharge of the regional flow before the wells are "
     "added (m/d)"},
    {kWells, "aquiferThickness",
     "The thickness of the aquifer: the thickness of the confined aquifer, over which each well's rate "
     "spreads (m)"},
    {kWells, "flowAngle",
     "The angle between the flow direction and the x axis: the direction in which the uniform flow moves, "
     "counter-clockwise from the x axis (degrees)"},
    {kWells, "wellDomainXMin", "Minimum x: the left edge of the plan that is calculated and drawn (m)"},
    {kWells, "wellDomainXMax", "Maximum x: the right edge of the plan that is calculated and drawn (m)"},
    {kWells, "wellDomainYMin", "Minimum y: the lower edge of the plan that is calculated and drawn (m)"},
    {kWells, "wellDomainYMax", "Maximum y: the upper edge of the plan that is calculated and drawn (m)"},
    {kWells, "nx",
     "Nx: the number of grid nodes from minimum to maximum x, both included; at least 2 (nodes)"},
    {kWells, "nz",
     "Ny: the number of grid nodes from minimum to maximum y, both included; at least 2, and the "
     "calculation adds two beside each well (nodes)"},
    {kWells, "wellsSpecification",
     "Wells specification: opens the table of the wells, with the position and the rate of each"},
    {kWells, "porosity", QUORLAN_POROSITY},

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
    {kDisplay, "equalDischarge",
     "Streamlines of equal discharge (three layers): draws the stream function of the three-layer problem "
     "as the discharge K·ψ (m²/d per metre of section) over the whole section, evenly spaced, so that "
     "neighbouring streamlines carry the same flow in every layer and run on across the layer boundaries, "
     "bending there; off, each layer shows its own ψ per unit conductivity"},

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
#undef QUORLAN_POROSITY
#undef QUORLAN_CONDUCTIVITY

struct GuideSection {
  std::string_view dialog;
  std::string_view anchor;
};

const GuideSection kSections[] = {
    {kOptions, "options"},        {kSingle, "single-flow"},
    {kMultiple, "multiple-flow"}, {kLayered, "layered-flow"},
    {kWells, "wells-flow"},       {kWellTable, "well-table"},
    {kSlopeTable, "slope-table"}, {kWellCount, "well-table"},
    {kSlopeCount, "slope-table"}, {kScale, "scale"},
    {kDisplay, "display"},        {kContours, "contours"},
    {kWellRate, "well-rate"},     {kAnnotations, "annotations"},
    {kPathlines, "pathlines"},    {kCaptureZones, "capture-zones"},
    {kFlowBudget, "flow-budget"},
};

}  // namespace

const std::vector<FieldHelp>& fieldHelpTexts() {
  return kTexts;
}

std::string fieldHelp(std::string_view dialog, std::string_view field) {
  const auto found = std::find_if(kTexts.begin(), kTexts.end(), [&](const FieldHelp& help) {
    return help.dialog == dialog && help.field == field;
  });
  return found == kTexts.end() ? std::string() : std::string(found->text);
}

std::string dialogGuideSection(std::string_view dialog) {
  for (const GuideSection& section : kSections)
    if (section.dialog == dialog) return std::string(section.anchor);
  return {};
}

}  // namespace quorlan
