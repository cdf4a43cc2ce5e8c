// The flow of a plan with analytic elements (kinds/wells/solvers/plan_model.h):
// the seepage velocity v = Q / (n b), Q the discharge vector, b the saturated
// thickness at the point (from its head) and n the porosity there, so that
// flux() is the Darcy flux averaged over the saturated thickness, Q / b.
//
// Pathlines end in the wells (planWells: the wells of given rate and of given
// head, with their solved rates), in the line sinks that take the water (a
// gaining segment forward, a losing one backward: EndReason::lineSink) and in the
// recharge areas (taking water out forward, putting it in backward:
// EndReason::areaSink), and never at walls.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/flow_field.h"
#include "kinds/wells/solvers/plan_model.h"

namespace quorlan::analysis {

class ElementsField : public FlowField {
 public:
  ElementsField(const ProblemDefinition& problem, std::shared_ptr<const PlanModel> model);

  Vector2 flux(double x, double y) const override;
  // Central differences of the flux over a millionth of the plan.
  FluxJacobian fluxJacobian(double x, double y) const override;
  Vector2 velocity(double x, double y) const override;

  std::span<const PlanWell> planWells() const override { return wells_; }
  double aquiferThickness() const override { return thickness_; }
  double elementEndDistance(double x, double y, bool forward) const override;
  std::optional<ElementEnd> elementEnd(double x, double y, double radius, bool forward) const override;
  const ElementsField* elementsPlan() const override { return this; }
  Vector2 regionalFlux() const override { return regional_; }

  const PlanModel& model() const { return *model_; }
  const ProblemDefinition& definition() const { return definition_; }
  // The model's field as its grid has it (its boxes' series), each box made once
  // on first use over the plan and a plan's width around it; directly beyond.
  PlanField field(double x, double y) const;
  // The model's element behind each of planWells (index into model().elements()).
  const std::vector<int>& wellElements() const { return wellElements_; }

 private:
  ProblemDefinition definition_;
  std::shared_ptr<const PlanModel> model_;
  std::vector<PlanWell> wells_;
  std::vector<int> wellElements_;
  std::vector<int> ending_;  // the model's elements other than wells that can end a pathline
  double thickness_;
  Vector2 regional_;
  // Boxes first used: columns boxColumn0_.. and rows boxRow0_.., boxesAcross_ each way.
  int64_t boxColumn0_ = 0, boxRow0_ = 0, boxesAcross_ = 0;
  mutable std::unique_ptr<std::atomic<const BoxExpansion*>[]> boxes_;
  mutable std::vector<std::unique_ptr<BoxExpansion>> made_;
  mutable std::mutex making_;
};

// The solved field of a plan with elements, or nullptr when the model cannot be solved.
std::unique_ptr<FlowField> prepareElementsField(const ProblemDefinition& problem);

}  // namespace quorlan::analysis
