/*
 * Holds the table of element builders and makes the labels that messages use. Each builder appends
 * to the list it is given, so running the table in turn fixes the order of the elements in that
 * list.
 */
#include "kinds/wells/solvers/plan_element_registry.h"

#include "model/number_text.h"

namespace quorlan {

// Each element kind's builder, defined in its file of this folder.
std::optional<std::string> buildUniformFlow(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildRateWells(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildHeadWells(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildLineSinks(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildAreaSinks(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildUniformRecharge(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildWalls(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildInhomogeneities(const PlanBuildContext&, PlanElementList&);
std::optional<std::string> buildPotentialConstant(const PlanBuildContext&, PlanElementList&);

std::span<const PlanElementBuilder> planElementBuilders() {
  // Static, because the returned span points into this array and would dangle if the array ended
  // with the call.
  static const PlanElementBuilder builders[] = {
      buildUniformFlow,
      buildRateWells,
      buildHeadWells,
      buildLineSinks,
      buildAreaSinks,
      buildUniformRecharge,
      buildWalls,
      buildInhomogeneities,
      buildPotentialConstant,  // last: the other elements' conditions come first
  };
  return builders;
}

// The index counts from 0 and the label from 1: kind "river", index 1 and name "Rhine" give "river
// 2 (Rhine)", and an empty name gives "river 2".
std::string elementLabel(const char* kind, int index, const std::string& name) {
  std::string label = std::string(kind) + " " + text::formatD(index + 1);
  if (!name.empty()) label += " (" + name + ")";
  return label;
}

}  // namespace quorlan
