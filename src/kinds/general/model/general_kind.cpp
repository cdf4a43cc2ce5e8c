// The general section: 1 to 20 horizontal layers, anisotropic or with a
// conductivity that decays with depth, beneath a water table of any shape.
#include <array>

#include "model/problem_kind.h"
#include "model/shared_form_fields.h"

namespace quorlan::kinds::general {

namespace {

// The requested row count passes through unchanged and the second argument is ignored, so 50
// requested rows stay 50.
int64_t requestedRows(int64_t rows, int64_t) {
  return rows;
}
// A row sums tens to thousands of terms, against a few tens for the plain series.
int64_t seriesWork(int64_t) {
  // The weight stays 4 whatever the argument holds, so a work estimate gets no dependence on that
  // argument from here.
  return 4;
}

// Element type and count are deduced from the initializers, so an entry can be added or dropped
// without a size to keep in step. The layers and the water table have no entry here; their help
// stands in kWidgets.
constexpr std::array kFields{
    shared_fields::kSectionLength,
    shared_fields::kSectionNx,
    shared_fields::kSectionNz,
    shared_fields::kPorosity,
};

// Help texts keyed by the name in the first string. The limits they quote are plain text: "up to
// 20 layers" repeats kMaxGeneralLayers and has to be edited by hand when that constant changes.
constexpr std::array kWidgets{
    KindWidgetHelp{"layerTable",
                   "Layers: one row per horizontal layer from the top down, with its thickness (m), its "
                   "horizontal and vertical hydraulic conductivity Kx and Kz at its top (m/d), the decay A of "
                   "both with depth below the layer's top (1/m, 0 for none) and its porosity (0 takes the "
                   "section's)"},
    KindWidgetHelp{"waterTable",
                   "Water table: the head along the top, as points (x, h) joined by straight lines, a profile "
                   "read from a file with an optional smoothing length, a slope plus a sum of sines, or the "
                   "inputs of the single, multiple or three-layer sections"},
    KindWidgetHelp{"addLayer", "Add layer: puts a copy of the chosen layer below it, up to 20 layers"},
    KindWidgetHelp{"removeLayer", "Remove layer: takes the chosen layer out; one layer always stays"},
    KindWidgetHelp{"waterTablePoints",
                   "Water-table points: one row per point, its distance x from the left side and its head h, x "
                   "rising; straight lines join them, and the water table stays level beyond the first and the "
                   "last (m)"},
    KindWidgetHelp{"addPoint", "Add point: puts a point below the chosen one, halfway to the next"},
    KindWidgetHelp{"removePoint", "Remove point: takes the chosen point out of the water table"},
    KindWidgetHelp{"readProfile",
                   "Read profile: reads the points from a profile file, a header line and then one line per "
                   "point with x and h (or elevation), and makes the water table that profile"},
    KindWidgetHelp{"waterTableSines",
                   "Sines: one row per sine added to the slope, its amplitude and the number of its waves over "
                   "the length (m, waves)"},
    KindWidgetHelp{"addSine", "Add sine: adds a sine to the water table of slope and sines"},
    KindWidgetHelp{"removeSine", "Remove sine: takes the chosen sine out of the water table"},
    KindWidgetHelp{"segmentSpecification",
                   "Slope Specification: opens the three layers' segments of the water table, which this form "
                   "shares with the three-layer section"},
};

}  // namespace

const ProblemKindInfo& kindInfo() {
  // Built on the first call and shared by later ones, so the returned reference stays valid for
  // the rest of the program. The initializers are positional: they must follow the member order of
  // ProblemKindInfo, and two neighbouring strings put in the wrong order could still compile. The
  // two functions are handed over as pointers and are not called here.
  static const ProblemKindInfo info{
      ProblemKind::general,
      "section",
      false,
      requestedRows,
      seriesWork,
      "General section",
      kFields,
      kWidgets,
      "general-section",
      "General Section (layers, anisotropy, decay)",
      "General section: any number of horizontal layers, each anisotropic or with a conductivity that decays "
      "with depth, beneath a water table given as points, a profile, or a slope and sines (Toth; Jiang et "
      "al.)",
  };
  return info;
}

}  // namespace quorlan::kinds::general
