/*
 * Finds the entry for a stored problem type by expanding the kind list twice, once to declare the
 * entry functions and once to fill the lookup table.
 */
#include "solvers/solution_kinds.h"

#include <array>

namespace quorlan {

// Each kind's entry, in its folder (src/kinds/<kind>/solvers/).
#define QUORLAN_KIND(name, storedType) \
  namespace kinds::name {              \
  const SolutionKind& solutionKind();  \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

std::string noAddedRows(const ProblemDefinition&, int64_t) {
  return {};
}

const SolutionKind* solutionKind(int32_t problemType) {
  // Indexed by the ProblemKind value, so the list's order must match the enumeration; filled once,
  // on the first call.
  static const std::array<const SolutionKind*, kProblemKindCount> kinds{
#define QUORLAN_KIND(name, storedType) &kinds::name::solutionKind(),
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  const std::optional<ProblemKind> kind = problemKindOf(problemType);
  return kind ? kinds[static_cast<size_t>(*kind)] : nullptr;
}

}  // namespace quorlan
