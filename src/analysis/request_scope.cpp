/*
 * Sorts request parts into those for plans and those for sections, and tests a problem's kind
 * against that.
 */
#include "analysis/request_scope.h"

#include "model/problem_kind.h"

namespace quorlan::analysis {

RequestScope scopeOf(RequestPart part) {
  switch (part) {
    case RequestPart::captureZones:
    case RequestPart::isochrones:
    case RequestPart::fluxLines:
    case RequestPart::wellPathlines:
      return RequestScope::plans;
    case RequestPart::waterTablePathlines:
    case RequestPart::budget:
    case RequestPart::ages:
      break;
  }
  return RequestScope::sections;
}

bool appliesTo(RequestPart part, const ProblemDefinition& problem) {
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  if (kind == nullptr) return false;
  // Both sides are booleans, so a section part on a section matches as false == false, while
  // budget on a plan fails.
  return kind->plan == (scopeOf(part) == RequestScope::plans);
}

}  // namespace quorlan::analysis
