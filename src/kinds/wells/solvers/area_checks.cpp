#include "kinds/wells/solvers/area_checks.h"

#include "kinds/wells/solvers/doublet_conditions.h"

namespace quorlan {

std::vector<Complex> solvedAreaOutline(const AreaElement& area) {
  if (area.radius > 0.0f && !area.vertices.empty())
    return circlePolygon(Complex(area.vertices[0].x, area.vertices[0].y), area.radius, kInhomogeneityCircleSides);
  std::vector<Complex> outline;
  for (const ElementVertex& v : area.vertices) outline.emplace_back(v.x, v.y);
  return outline;
}

namespace {

bool isCircle(const AreaElement& a) { return a.radius > 0.0f && !a.vertices.empty(); }

bool overlap(const AreaElement& a, const AreaElement& b) {
  if (isCircle(a) && isCircle(b)) {
    const double dx = static_cast<double>(a.vertices[0].x) - b.vertices[0].x;
    const double dy = static_cast<double>(a.vertices[0].y) - b.vertices[0].y;
    const double reach = static_cast<double>(a.radius) + b.radius;
    return dx * dx + dy * dy < reach * reach;
  }
  return polygonsOverlap(solvedAreaOutline(a), solvedAreaOutline(b));
}

std::string named(int index, const AreaElement& area) {
  std::string text = std::to_string(index + 1);
  if (!area.name.empty()) text += " (" + area.name + ")";
  return text;
}

}  // namespace

std::optional<AreaProblem> inhomogeneityProblem(const PlanElements& elements) {
  std::vector<int> found;
  for (size_t i = 0; i < elements.areas.size(); ++i)
    if (elements.areas[i].kind == AreaElementKind::inhomogeneity) found.push_back(static_cast<int>(i));
  for (const int i : found)
    if (!isCircle(elements.areas[static_cast<size_t>(i)]) && polygonCrossesItself(solvedAreaOutline(elements.areas[static_cast<size_t>(i)])))
      return AreaProblem{i, -1};
  for (size_t p = 0; p < found.size(); ++p)
    for (size_t q = p + 1; q < found.size(); ++q)
      if (overlap(elements.areas[static_cast<size_t>(found[p])], elements.areas[static_cast<size_t>(found[q])]))
        return AreaProblem{found[p], found[q]};
  return std::nullopt;
}

std::optional<std::string> inhomogeneityRefusal(const PlanElements& elements) {
  const std::optional<AreaProblem> problem = inhomogeneityProblem(elements);
  if (!problem) return std::nullopt;
  const auto& areas = elements.areas;
  if (problem->second < 0)
    return "inhomogeneity " + named(problem->first, areas[static_cast<size_t>(problem->first)]) + " crosses itself";
  return "inhomogeneities " + named(problem->first, areas[static_cast<size_t>(problem->first)]) + " and " +
         named(problem->second, areas[static_cast<size_t>(problem->second)]) + " overlap";
}

}  // namespace quorlan
