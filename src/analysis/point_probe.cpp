/*
 * Evaluates a problem at given points by one of two routes. A plan with elements is solved once as
 * a PlanModel, which supplies head, potential and discharge together. Other problems combine two
 * objects: the calculation's solution gives the head or potential, and the analysis's flow field
 * gives the flux.
 */
#include "analysis/point_probe.h"

#include "analysis/flow_field.h"
#include "analysis/section_field.h"
#include "kinds/wells/solvers/plan_model.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan::analysis {

std::variant<std::vector<ProbeValues>, std::string> probeValues(const ProblemDefinition& problem,
                                                                std::span<const ProbePoint> points) {
  // Refusals come first, so neither route starts on a problem the analysis turns down.
  if (auto refusal = analysisRefusal(problem)) return *refusal;
  if (planHasElements(problem)) {
    // The solved model at each point: head in m, Phi in m³/day, Q in m²/day.
    auto outcome = PlanModel::solve(problem);
    if (auto* why = std::get_if<std::string>(&outcome)) return *why;
    const PlanModel& model = std::get<PlanModel>(outcome);
    std::vector<ProbeValues> values;
    for (const ProbePoint& p : points) {
      const PlanPointValue v = model.at(p.x, p.y);
      values.push_back({p.x, p.y, v.head, v.phi, v.qx, v.qy});
    }
    return values;
  }
  const std::unique_ptr<FlowField> field = prepareFlowField(problem);
  const std::unique_ptr<FlowSolution> solution = prepareSolution(solvedDefinition(problem));
  if (!field || !solution) return std::string("the problem has no solution to evaluate");
  const SectionField* section = field->section();
  std::vector<ProbeValues> values;
  values.reserve(points.size());
  for (const ProbePoint& p : points) {
    ProbeValues v;
    v.x = p.x;
    v.y = p.y;
    // The calculation's own value at the point: a node's bits at a node.
    const double at = solution->at(static_cast<float>(p.x), static_cast<float>(p.y)).head;
    // A section's solution value is a head, multiplied by the conductivity at the point's height
    // to give the potential; in the classic plan the same value already is the potential, and head
    // stays empty.
    if (section != nullptr) {
      v.head = at;
      v.potential = section->conductivity(p.y) * at;
    } else {
      v.potential = at;
    }
    const Vector2 q = field->flux(p.x, p.y);
    v.qx = q.x;
    v.qy = q.z;
    values.push_back(v);
  }
  return values;
}

}  // namespace quorlan::analysis
