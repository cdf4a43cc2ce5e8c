#include "analysis/point_probe.h"

#include "analysis/flow_field.h"
#include "analysis/section_field.h"
#include "solvers/flow_solution.h"
#include "solvers/grid_layout.h"

namespace quorlan::analysis {

std::variant<std::vector<ProbeValues>, std::string> probeValues(const ProblemDefinition& problem,
                                                                std::span<const ProbePoint> points) {
  if (auto refusal = analysisRefusal(problem)) return *refusal;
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
