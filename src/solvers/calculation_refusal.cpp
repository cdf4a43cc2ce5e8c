#include "solvers/calculation_refusal.h"

#include <cmath>

#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "solvers/refusal_words.h"
#include "solvers/solution_kinds.h"

namespace quorlan {

namespace {

using namespace refusal_words;
using text::formatD;
using text::formatG;

// What every section needs: a length.
std::optional<std::string> sectionRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.domainLength, "Length", "domainLength"));
  if (p.domainLength == 0.0f) return named("Length", "domainLength") + " is 0; the section needs a length.";
  return std::nullopt;
}

// What every plan needs: a rectangle.
std::optional<std::string> planRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainXMin, "Minimum x", "wellDomainXMin"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainXMax, "Maximum x", "wellDomainXMax"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainYMin, "Minimum y", "wellDomainYMin"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainYMax, "Maximum y", "wellDomainYMax"));
  if (!(p.wellDomainXMax > p.wellDomainXMin))
    return named("Maximum x", "wellDomainXMax") + " is " + formatG(p.wellDomainXMax, 6) +
           "; the plan needs it greater than " + named("Minimum x", "wellDomainXMin") + ", " +
           formatG(p.wellDomainXMin, 6) + ".";
  if (!(p.wellDomainYMax > p.wellDomainYMin))
    return named("Maximum y", "wellDomainYMax") + " is " + formatG(p.wellDomainYMax, 6) +
           "; the plan needs it greater than " + named("Minimum y", "wellDomainYMin") + ", " +
           formatG(p.wellDomainYMin, 6) + ".";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusalBeforeCalculation(const ProblemState& s) {
  if (const std::string broken = checkInvariants(s); !broken.empty())
    return "The problem data are inconsistent (" + broken + "); reopen or re-enter the problem.";
  const bool plan = isPlanProblem(s.problem.problemType);
  if (s.problem.nx < 2)
    return named("Nx", "nx") + " is " + formatD(s.problem.nx) + "; the grid needs at least 2 columns.";
  if (s.problem.nz < 2)
    return named(plan ? "Ny" : "Nz", "nz") + " is " + formatD(s.problem.nz) +
           "; the grid needs at least 2 rows.";
  QUORLAN_REFUSE_IF(plan ? planRefusal(s.problem) : sectionRefusal(s.problem));
  const SolutionKind* kind = solutionKind(s.problem.problemType);
  if (kind != nullptr) QUORLAN_REFUSE_IF(kind->refusal(s.problem));
  if (const int64_t nodes = estimatedNodeCount(s.problem); nodes > limits::kMaxNodes) {
    std::string rows = formatD(s.problem.nx) + " x " + formatD(s.problem.nz) + " nodes";
    if (kind != nullptr) rows += kind->addedRowsNote(s.problem, nodes);
    return "The grid of " + rows + " is larger than the limit of " + formatD(limits::kMaxNodes) +
           " nodes; choose a smaller Nx or " + (plan ? "Ny" : "Nz") + ".";
  }
  return std::nullopt;
}

}  // namespace quorlan
