/*
 * Turns areas into the outlines they are solved as, and finds inhomogeneities that cannot be
 * solved. The search yields indices into the plan's areas, and the refusal puts those indices into
 * words, so both give the same verdict.
 */
#include "kinds/wells/solvers/area_checks.h"

#include "kinds/wells/solvers/doublet_conditions.h"
#include "model/plan_elements_check.h"

namespace quorlan {

// A circle keeps its centre in vertices[0]. An area with a radius but no vertices is not taken as
// a circle and gives an empty outline.
std::vector<Complex> solvedAreaOutline(const AreaElement& area) {
  if (area.radius > 0.0f && !area.vertices.empty())
    return circlePolygon(Complex(area.vertices[0].x, area.vertices[0].y), area.radius, kInhomogeneityCircleSides);
  std::vector<Complex> outline;
  for (const ElementVertex& v : area.vertices) outline.emplace_back(v.x, v.y);
  return outline;
}

namespace {

bool isCircle(const AreaElement& a) { return a.radius > 0.0f && !a.vertices.empty(); }

std::string named(int index, const AreaElement& area) {
  std::string text = std::to_string(index + 1);
  if (!area.name.empty()) text += " (" + area.name + ")";
  return text;
}

}  // namespace

// The definition's own rules (model/plan_elements_check.h), so that the solver
// refuses what every front refuses.
std::optional<AreaProblem> inhomogeneityProblem(const PlanElements& elements) {
  for (size_t i = 0; i < elements.areas.size(); ++i) {
    const AreaElement& area = elements.areas[i];
    // A circle is solved as a regular polygon, which cannot cross itself, so only drawn polygons
    // are tested.
    if (area.kind != AreaElementKind::inhomogeneity || isCircle(area)) continue;
    std::vector<ElementVertex> ring = area.vertices;
    // A ring may repeat its first vertex at the end; the copy is dropped so that the test gets
    // each corner once.
    if (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y) ring.pop_back();
    if (polygonCrossesItself(ring)) return AreaProblem{static_cast<int>(i), -1};
  }
  // Reached only when no edge crosses itself, so a crossing in a later area is reported before an
  // overlap of earlier ones.
  if (const auto pair = overlappingInhomogeneities(elements)) return AreaProblem{pair->first, pair->second};
  return std::nullopt;
}

std::optional<std::string> inhomogeneityRefusal(const PlanElements& elements) {
  const std::optional<AreaProblem> problem = inhomogeneityProblem(elements);
  if (!problem) return std::nullopt;
  const auto& areas = elements.areas;
  // A negative second index marks a self-crossing, which has only one area to name.
  if (problem->second < 0)
    return "inhomogeneity " + named(problem->first, areas[static_cast<size_t>(problem->first)]) + " crosses itself";
  return "inhomogeneities " + named(problem->first, areas[static_cast<size_t>(problem->first)]) + " and " +
         named(problem->second, areas[static_cast<size_t>(problem->second)]) + " overlap";
}

}  // namespace quorlan
