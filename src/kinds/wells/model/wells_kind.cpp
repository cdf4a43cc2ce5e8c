// Wells in a uniform flow: wells of constant rate in the uniform regional flow of
// a confined aquifer, in plan.
#include <algorithm>
#include <array>

#include "model/problem_kind.h"
#include "model/shared_form_fields.h"

namespace quorlan::kinds::wells {

namespace {

// A pair of rows beside each well.
int64_t wellsRows(int64_t rows, int64_t wellCount) {
  // A grid of 50 rows with 3 wells comes to 56; without wells the count is unchanged.
  return rows + 2 * wellCount;
}
// Each well costs a logarithm and an arctangent per node.
int64_t wellsWork(int64_t wellCount) {
  // A plan without wells still counts as one unit of work per node, so an estimate multiplied by
  // this never drops to zero.
  return std::max<int64_t>(wellCount, 1);
}

// The keys are the strings by which the wells' form reads its converted values, so a key renamed
// here must be renamed in its check and store as well. The plan's y direction uses the problem's
// nz, which is why that key carries the label Ny. The array's size is deduced, so an entry can be
// added without a count to update.
constexpr std::array kFields{
    KindField{"flowAngle", "The angle between the flow direction and the x axis",
              "the direction in which the uniform flow moves, counter-clockwise from the x axis", "degrees"},
    KindField{"uniformVelocity", "Darcy velocity of uniform flow",
              "the specific discharge of the regional flow before the wells are added", "m/d"},
    KindField{"nx", "Nx", "the number of grid nodes from minimum to maximum x, both included; at least 2",
              "nodes"},
    KindField{"nz", "Ny",
              "the number of grid nodes from minimum to maximum y, both included; at least 2, and the "
              "calculation adds two beside each well",
              "nodes"},
    KindField{"aquiferThickness", "The thickness of the aquifer",
              "the thickness of the confined aquifer, over which each well's rate spreads", "m"},
    KindField{"wellDomainXMax", "Maximum x", "the right edge of the plan that is calculated and drawn", "m"},
    KindField{"wellDomainXMin", "Minimum x", "the left edge of the plan that is calculated and drawn", "m"},
    KindField{"wellDomainYMax", "Maximum y", "the upper edge of the plan that is calculated and drawn", "m"},
    KindField{"wellDomainYMin", "Minimum y", "the lower edge of the plan that is calculated and drawn", "m"},
    shared_fields::kPorosity,
};

// The table of wells is opened by a widget and has no entry among the fields above; the form's
// store does not touch the wells either.
constexpr std::array kWidgets{
    KindWidgetHelp{
        "wellsSpecification",
        "Wells specification: opens the table of the wells, with the position and the rate of each"},
};

}  // namespace

// Joins the two row and work functions with the two tables in one static object. The initialisers
// are positional and several neighbours are plain strings, so two swapped by mistake would still
// compile. Both tables have static storage and stay valid for as long as the info refers to them.
const ProblemKindInfo& kindInfo() {
  static const ProblemKindInfo info{
      ProblemKind::wells,
      "wells",
      true,
      wellsRows,
      wellsWork,
      "Wells in an uniform flow",
      kFields,
      kWidgets,
      "wells-flow",
      "Wells in an Uniform Flow",
      "Wells in an Uniform Flow: wells of constant rate in the uniform regional flow of a confined aquifer, "
      "seen in plan",
  };
  return info;
}

}  // namespace quorlan::kinds::wells
