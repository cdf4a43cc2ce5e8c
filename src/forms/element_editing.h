// The plan's elements edited with the mouse, without widgets: the tools of the
// element toolbar, which element or vertex a point hits, snapping to the vertices
// there are, and the changes a tool, a drag and Delete make to the definition.
//
// An element is named by its kind and its place in its list ("River 2", the
// second line element that is a river), or by its name when it has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/well_editing.h"
#include "model/problem_state.h"

namespace quorlan {

enum class ElementTool {
  select,
  well,
  headWell,
  river,
  drain,
  wall,
  leakyWall,
  rechargeArea,
  inhomogeneity,
  reference,
  boundary,
};

// Every tool in the toolbar's order.
const std::vector<ElementTool>& elementTools();
// "Select", "Well", "Head well", "River", ..., "Boundary line".
std::string toolLabel(ElementTool tool);
// What the tool does, for the status bar and What's This.
std::string toolHelp(ElementTool tool);
// Tools that take a click per vertex (polylines, polygons and the boundary's two points).
bool takesVertices(ElementTool tool);
bool makesPolygon(ElementTool tool);
// The vertices the tool needs at least (and, for the boundary, at most).
size_t minimumVertices(ElementTool tool);
size_t maximumVertices(ElementTool tool);

// A click within this many pixels of a vertex puts the new one on it.
inline constexpr double kVertexSnapRadius = 6.0;

enum class ElementKind { well, headWell, line, area, reference, boundary };

struct ElementRef {
  ElementKind kind = ElementKind::well;
  int32_t index = 0;  // in its list (problem.wells, elements.headWells, .lines, .areas, .boundaries)
  bool operator==(const ElementRef&) const = default;
};

struct ElementHit {
  ElementRef element;
  std::optional<int32_t> vertex;  // a vertex of a line or area, 0 or 1 of a boundary
  bool operator==(const ElementHit&) const = default;
};

// Every element of the problem, in the order of the Elements window: wells, head
// wells, lines, areas, the reference, boundaries.
std::vector<ElementRef> allElements(const ProblemDefinition& problem);
bool elementExists(const ProblemDefinition& problem, const ElementRef& element);

// What lies under `pixel`: a vertex or point element within kWellHitRadius first
// (the nearest), then a line, an area's edge or a boundary within that distance,
// then the area it lies inside (the last drawn, so the one on top).
std::optional<ElementHit> elementAt(const ProblemDefinition& problem, const PictureMapping& mapping,
                                    PixelPoint pixel);

// The vertex or point element within kVertexSnapRadius of `pixel` (the nearest),
// where a new vertex goes instead of under the pointer; `skip` is left out (the
// one being dragged).
std::optional<PlanPoint> snapTarget(const ProblemDefinition& problem, const PictureMapping& mapping,
                                    PixelPoint pixel, const std::optional<ElementHit>& skip = std::nullopt);

// The values a new element of the tool starts with (the heads of a river, the rate of an
// area, a conductivity); the form then changes them.
struct NewElementValues {
  float rate = kFirstNewWellRate;  // wells, m³/day
  float head = 10.0f;              // head wells, rivers, drains, the reference, head boundaries
  float headWellRadius = 0.1f;
  float rechargeRate = 0.001f;  // m/day
  float conductivity = 10.0f;   // m/day
  // days: a leaky wall needs a resistance above 0 to be part of a model.
  float leakyWallResistance = 10.0f;
};

// Why the tool cannot make this element, or nothing.
std::optional<std::string> addElementRefusal(const ProblemState& state, ElementTool tool,
                                             const std::vector<PlanPoint>& vertices);
// The element the tool makes through `vertices` (one point for point tools); its reference.
ElementRef addElement(ProblemState& state, ElementTool tool, const std::vector<PlanPoint>& vertices,
                      const NewElementValues& values = {});
void removeElement(ProblemState& state, const ElementRef& element);
// Moves the whole element by (dx, dy), every vertex rounded to float.
void moveElement(ProblemState& state, const ElementRef& element, double dx, double dy);
// Puts one vertex (or a point element, vertex ignored) at (x, y).
void moveVertex(ProblemState& state, const ElementHit& hit, float x, float y);
// Where a vertex (or point element) is.
std::optional<PlanPoint> vertexPosition(const ProblemDefinition& problem, const ElementHit& hit);

// "River 2", "Recharge area 1", "Reference point", "Well 3"; the element's name when it has one.
std::string elementTitle(const ProblemDefinition& problem, const ElementRef& element);
// "River", "Drain", "Line sink", "Wall", "Leaky wall", "Recharge area", "Inhomogeneity", ...
std::string elementKindLabel(const ProblemDefinition& problem, const ElementRef& element);

}  // namespace quorlan
