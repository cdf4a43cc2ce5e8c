// The three-layer section: three horizontal layers, each with its thickness and
// conductivity, beneath a water table of straight segments.
#include <algorithm>
#include <array>

#include "model/problem_kind.h"
#include "model/shared_form_fields.h"

namespace quorlan::kinds::layered {

namespace {

// At least three rows per layer.
int64_t layeredRows(int64_t rows, int64_t) {
  // The second argument has no effect: 5 rows become 9, and 40 stay 40. The explicit int64_t is
  // needed because the literal 9 is an int, and std::max takes both arguments as one type.
  return std::max<int64_t>(rows, 9);
}
// The same amount whatever the argument, so the size of the problem does not enter.
int64_t seriesWork(int64_t) {
  return 1;
}

// The names are the keys by which the layered form reads its values, so a renamed field must
// change there too. Indices count from 0 and labels from 1, top layer first. There is no field for
// the depth, as the form stores the sum of the thicknesses. The minimum of 9 in the text of nz
// repeats the one in layeredRows, and the two must agree.
constexpr std::array kFields{
    KindField{"layerThickness[0]", "Thickness of layer 1",
              "the thickness of the top layer, beneath the water table", "m"},
    KindField{"layerThickness[1]", "Thickness of layer 2", "the thickness of the middle layer", "m"},
    KindField{"layerThickness[2]", "Thickness of layer 3",
              "the thickness of the bottom layer, on the impermeable base", "m"},
    KindField{"layerConductivity[0]", "Hydraulic conductivity of layer 1",
              "how easily water flows through the top layer; above 0, and only the ratios between the layers "
              "shape the flow net",
              "m/d"},
    KindField{"layerConductivity[1]", "Hydraulic conductivity of layer 2",
              "how easily water flows through the middle layer; above 0, and only the ratios between the "
              "layers shape the flow net",
              "m/d"},
    KindField{"layerConductivity[2]", "Hydraulic conductivity of layer 3",
              "how easily water flows through the bottom layer; above 0, and only the ratios between the "
              "layers shape the flow net",
              "m/d"},
    shared_fields::kSectionLength,
    shared_fields::kSectionNx,
    KindField{"nz", "Nz",
              "the number of grid nodes over the three layers together, a third of them in each of the lower "
              "two; fewer than 9 are raised to 9",
              "nodes"},
    shared_fields::kPorosity,
};

// The segments have no entry in kFields; this table is where they are described.
constexpr std::array kWidgets{
    KindWidgetHelp{"slopeSpecification",
                   "Slope Specification: opens the table of the straight segments that make the water table, "
                   "where each ends and its slope"},
};

}  // namespace

const ProblemKindInfo& kindInfo() {
  // Filled by position, so the values must keep the order of the members of ProblemKindInfo.
  // kFields and kWidgets have static storage, so they outlive any reference to this object.
  static const ProblemKindInfo info{
      ProblemKind::layered,
      "layered",
      false,
      layeredRows,
      seriesWork,
      "Multiple flow systems in three-layers",
      kFields,
      kWidgets,
      "layered-flow",
      "Multiple Flow Systems With Layers (Topo)",
      "Multiple Flow Systems With Layers (Topo): a section of three horizontal layers, each with its "
      "thickness and hydraulic conductivity, beneath a water table of straight segments (Freeze and "
      "Witherspoon)",
  };
  return info;
}

}  // namespace quorlan::kinds::layered
