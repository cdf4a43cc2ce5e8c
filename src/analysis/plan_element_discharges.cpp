/*
 * Turns a solved plan model into a water balance. elementDischarges reads the discharge of the
 * elements that take water and notes which list of the definition each came from;
 * solvedElementValues and dischargeTotals regroup the result by that place and by kind. planBudget
 * adds up the elements lying wholly within the rectangle and compares the sum with the flow
 * integrated along its four edges. The stored places index into the definition, so the one passed
 * in must be the one the model was solved from.
 */
#include "analysis/plan_element_discharges.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace quorlan::analysis {

namespace {

// The definition's list an element of this kind comes from.
ElementFamily familyOf(const char* kind) {
  // The copy makes the tests below compare text; == on two char pointers would compare addresses.
  // A kind not listed ends as `model`.
  const std::string k = kind;
  if (k == "well") return ElementFamily::well;
  if (k == "headWell") return ElementFamily::headWell;
  if (k == "river" || k == "drain" || k == "lineSink" || k == "wall" || k == "leakyWall") return ElementFamily::line;
  if (k == "recharge" || k == "inhomogeneity") return ElementFamily::area;
  return ElementFamily::model;
}

// Kinds that take no water: they have no place in a budget.
bool takesWater(const char* kind) {
  // This is a list of exclusions, so a new kind counts as taking water until it is named here.
  return std::strcmp(kind, "uniformFlow") != 0 && std::strcmp(kind, "constant") != 0 &&
         std::strcmp(kind, "wall") != 0 && std::strcmp(kind, "leakyWall") != 0 &&
         std::strcmp(kind, "inhomogeneity") != 0;
}

}  // namespace

std::vector<ElementDischarge> elementDischarges(const PlanModel& model) {
  std::vector<ElementDischarge> out;
  for (const auto& element : model.elements()) {
    if (!takesWater(element->kindName())) continue;
    ElementDischarge d;
    d.element = element->kindName();
    d.name = element->name();
    const ElementFamily family = familyOf(element->kindName());
    d.place = {family, family == ElementFamily::model ? 0 : element->sourceIndex()};
    for (int k = 0; k < element->strengthCount(); ++k) d.parts.push_back(element->partDischarge(k));
    d.discharge = element->discharge();
    out.push_back(std::move(d));
  }
  return out;
}

SolvedElementValues solvedElementValues(const std::vector<ElementDischarge>& discharges,
                                        const ProblemDefinition& problem) {
  SolvedElementValues v;
  const PlanElements& e = problem.elements;
  // Sizing each list to the definition keeps positions aligned: an element without a discharge
  // entry, such as a wall, stays at 0.
  v.wells.assign(problem.wells.size(), 0.0);
  v.headWells.assign(e.headWells.size(), 0.0);
  v.lines.assign(e.lines.size(), 0.0);
  v.areas.assign(e.areas.size(), 0.0);
  for (const ElementDischarge& d : discharges) {
    std::vector<double>* list = nullptr;
    switch (d.place.family) {
      case ElementFamily::well: list = &v.wells; break;
      case ElementFamily::headWell: list = &v.headWells; break;
      case ElementFamily::line: list = &v.lines; break;
      case ElementFamily::area: list = &v.areas; break;
      default: break;
    }
    // Model-wide entries leave the pointer null and are dropped. The sign is tested before the
    // cast, which would turn a negative index into a huge one.
    if (list != nullptr && d.place.index >= 0 && static_cast<size_t>(d.place.index) < list->size())
      (*list)[static_cast<size_t>(d.place.index)] += d.discharge;
  }
  return v;
}

std::vector<DischargeTotal> dischargeTotals(const std::vector<ElementDischarge>& discharges) {
  std::vector<DischargeTotal> totals;
  for (const ElementDischarge& d : discharges) {
    auto found = std::find_if(totals.begin(), totals.end(), [&](const DischargeTotal& t) { return t.element == d.element; });
    if (found == totals.end()) {
      totals.push_back({d.element, 0.0});
      // push_back may reallocate and invalidate the iterator, so it is taken afresh.
      found = totals.end() - 1;
    }
    found->discharge += d.discharge;
  }
  return totals;
}

namespace {

// Points on the edge count as inside. The margin is a circle's radius: a centre at x = 5 with
// radius 10 fails against xMin = 0, since 5 - 10 < 0.
bool vertexInside(const WorldRect& plan, const ElementVertex& v, double margin = 0.0) {
  return v.x - margin >= plan.xMin && v.x + margin <= plan.xMax && v.y - margin >= plan.zMin &&
         v.y + margin <= plan.zMax;
}

std::optional<bool> inside(const ElementDischarge& d, const ProblemDefinition& problem, const WorldRect& plan) {
  const PlanElements& e = problem.elements;
  // A negative index wraps to a huge value here, fails the size tests and ends as nullopt.
  const auto k = static_cast<size_t>(d.place.index);
  switch (d.place.family) {
    case ElementFamily::well:
      if (k < problem.wells.size()) return plan.contains(problem.wells[k].x, problem.wells[k].y);
      break;
    case ElementFamily::headWell:
      if (k < e.headWells.size()) return plan.contains(e.headWells[k].x, e.headWells[k].y);
      break;
    case ElementFamily::line:
      // The rectangle is convex, so segments between vertices inside it stay inside too.
      if (k < e.lines.size())
        return std::all_of(e.lines[k].vertices.begin(), e.lines[k].vertices.end(),
                           [&](const ElementVertex& v) { return vertexInside(plan, v); });
      break;
    case ElementFamily::area:
      if (k < e.areas.size())
        return std::all_of(e.areas[k].vertices.begin(), e.areas[k].vertices.end(),
                           [&](const ElementVertex& v) { return vertexInside(plan, v, e.areas[k].radius); });
      break;
    default:
      // The uniform recharge's discharge is its rate over the plan's rectangle
      // itself, wherever no straight boundary cuts that rectangle down.
      if (d.element == "uniformRecharge") return problem.elements.boundaries.empty() ? std::optional<bool>(true) : std::nullopt;
      break;
  }
  return std::nullopt;  // a model-wide element: part of it lies outside
}

// Inflow through the segment from a to b, walking with the rectangle inside on the
// left: -Q.n with n the outward normal (dy, -dx) / length. Four-point
// Gauss-Legendre on each of `panels` equal panels.
double inflow(const PlanModel& model, double ax, double ay, double bx, double by, int panels) {
  static constexpr double kNodes[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                       0.8611363115940526};
  static constexpr double kWeights[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                         0.3478548451374538};
  const double dx = (bx - ax) / panels, dy = (by - ay) / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    double panel = 0.0;
    for (int g = 0; g < 4; ++g) {
      // Maps a node from [-1, 1] into panel p, in units of panels from a: the first node of panel
      // 0 gives t = 0.069.
      const double t = p + 0.5 * (1.0 + kNodes[g]);
      const PlanField f = model.field(ax + t * dx, ay + t * dy);
      // On the bottom edge dy = 0 and dx > 0, so this is qy * dx: flow upwards into the plan
      // counts as positive.
      panel += kWeights[g] * -(f.qx * dy - f.qy * dx);
    }
    // The weights add up to 2, so half the sum is the panel's mean; dx and dy already carry its
    // length.
    sum += 0.5 * panel;
  }
  return sum;
}

}  // namespace

PlanBudget planBudget(const PlanModel& model, const std::vector<ElementDischarge>& discharges,
                      const ProblemDefinition& problem, const WorldRect& plan) {
  PlanBudget b;
  b.totals = dischargeTotals(discharges);
  for (const ElementDischarge& d : discharges) {
    const std::optional<bool> in = inside(d, problem, plan);
    // An element partly inside is left out whole, so what it takes inside stays in the imbalance;
    // read that as an error measure only while everyElementInside holds.
    if (!in || !*in) {
      b.everyElementInside = false;
      continue;
    }
    b.elementsInside += d.discharge;
  }
  constexpr int kPanels = 2000;
  // The corners must run counter-clockwise, as inflow expects the interior on the left; a reversed
  // edge would change its sign.
  b.edgeInflow = inflow(model, plan.xMin, plan.zMin, plan.xMax, plan.zMin, kPanels) +
                 inflow(model, plan.xMax, plan.zMin, plan.xMax, plan.zMax, kPanels) +
                 inflow(model, plan.xMax, plan.zMax, plan.xMin, plan.zMax, kPanels) +
                 inflow(model, plan.xMin, plan.zMax, plan.xMin, plan.zMin, kPanels);
  b.imbalance = b.edgeInflow - b.elementsInside;
  return b;
}

}  // namespace quorlan::analysis
