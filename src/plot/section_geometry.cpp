/*
 * Answers two questions about a section from its parameters alone: how high the water table stands
 * at x, by handing over to the function of the problem's kind, and where the layers end.
 */
#include "plot/section_geometry.h"

#include "model/problem_kind.h"

namespace quorlan {

// Each kind's water table, in its folder (src/kinds/<kind>/plot/).
#define QUORLAN_KIND(name, storedType) \
  namespace kinds::name {              \
  std::optional<double> waterTableAt(const ProblemDefinition& problem, double x); \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

std::optional<double> waterTableElevation(const ProblemDefinition& p, double x) {
  using WaterTable = std::optional<double> (*)(const ProblemDefinition&, double);
  // Filled in the order of the kind list, which has to match the ProblemKind values used as index.
  static const std::array<WaterTable, kProblemKindCount> kinds{
#define QUORLAN_KIND(name, storedType) kinds::name::waterTableAt,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  const std::optional<ProblemKind> kind = problemKindOf(p.problemType);
  if (!kind) return std::nullopt;
  return kinds[static_cast<size_t>(*kind)](p, x);
}

// Thicknesses are stored top layer first, so they are summed from the back: {5, 3, 2} gives tops
// at 2, 5 and 10.
std::array<double, 3> layerTops(const ProblemDefinition& p) {
  const double lower = p.layerThickness[2];
  const double upper = lower + p.layerThickness[1];
  return {lower, upper, upper + p.layerThickness[0]};
}

}  // namespace quorlan
