/*
 * Holds the rules for drawing, picking and changing the elements of a plan, without widgets. A
 * tool says how many points it needs; addElementRefusal checks the collected points and addElement
 * then appends the element. Picking works in pixels through the picture mapping and yields an
 * ElementHit, which the move, remove and title functions take up again. Elements are named by kind
 * and list index, so a removal can make references held from before stale, and the editing
 * functions do nothing when a reference no longer exists.
 */
#include "forms/element_editing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "plot/plan_element_drawing.h"

namespace quorlan {

namespace {

struct ToolInfo {
  ElementTool tool;
  const char* label;
  const char* help;
};

// The order here is the order elementTools returns. Select stays first because infoOf falls back
// on the first entry.
const std::vector<ToolInfo>& toolInfo() {
  static const std::vector<ToolInfo> kTools = {
      {ElementTool::select, "Select",
       "Pick an element or one of its vertices: drag to move it, Delete removes it, a double-click opens its "
       "properties"},
      {ElementTool::well, "Well", "Add a well of given rate with a click"},
      {ElementTool::headWell, "Head well", "Add a well of given head with a click; its rate is solved"},
      {ElementTool::river, "River",
       "Draw a river: a click per vertex, a double-click or Return ends it, Escape cancels it"},
      {ElementTool::drain, "Drain",
       "Draw a drain, which takes water only where the aquifer stands above it: a click per vertex, a "
       "double-click or Return ends it"},
      {ElementTool::wall, "Wall",
       "Draw an impermeable wall: a click per vertex, a double-click or Return ends it"},
      {ElementTool::leakyWall, "Leaky wall",
       "Draw a leaky wall with a resistance: a click per vertex, a double-click or Return ends it"},
      {ElementTool::rechargeArea, "Recharge area",
       "Draw a recharge area: a click per corner, a double-click or Return closes it"},
      {ElementTool::inhomogeneity, "Inhomogeneity",
       "Draw an area of its own conductivity: a click per corner, a double-click or Return closes it"},
      {ElementTool::reference, "Reference point", "Put the point of given head with a click"},
      {ElementTool::boundary, "Boundary line",
       "Draw a straight boundary through two clicks; the aquifer lies on the left of the direction"},
  };
  return kTools;
}

// A tool without an entry gets the first one, so the reference returned is valid for any value.
const ToolInfo& infoOf(ElementTool tool) {
  for (const ToolInfo& info : toolInfo())
    if (info.tool == tool) return info;
  return toolInfo().front();
}

double pixelDistance(PixelPoint a, PixelPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p on the line through a and b and clamps the foot to the segment. For p (5, 3), a (0,
// 0) and b (10, 0), t is 0.5 and the distance 3; for p (14, 3), t is clamped to 1 and the distance
// is 5.
double segmentDistance(PixelPoint p, PixelPoint a, PixelPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // Two equal ends would divide by zero, so t is 0 and the distance is that to the point a.
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Counts the edges crossed on the way from p towards larger x; an odd number means inside. In the
// square from (0, 0) to (10, 10), the point (4, 5) crosses just the right edge. An empty ring
// gives false, since the loop does not run.
bool insidePolygon(const std::vector<PixelPoint>& ring, PixelPoint p) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const PixelPoint a = ring[i], b = ring[j];
    // The first test holds only if the ends differ in y, so the division after it cannot be by
    // zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Each vertex or point of the problem with the hit that names it.
template <typename Visit>
void forEachVertex(const ProblemDefinition& problem, Visit&& visit) {
  // The visiting order decides ties in nearestVertex. Wells, head wells and the reference point
  // come without a vertex number, and a boundary's two points are its vertices 0 and 1; a hit
  // built elsewhere must follow the same scheme to compare equal.
  const PlanElements& e = problem.elements;
  for (size_t w = 0; w < problem.wells.size(); ++w)
    visit(ElementHit{{ElementKind::well, static_cast<int32_t>(w)}, std::nullopt},
          PlanPoint{problem.wells[w].x, problem.wells[w].y});
  for (size_t w = 0; w < e.headWells.size(); ++w)
    visit(ElementHit{{ElementKind::headWell, static_cast<int32_t>(w)}, std::nullopt},
          PlanPoint{e.headWells[w].x, e.headWells[w].y});
  for (size_t l = 0; l < e.lines.size(); ++l)
    for (size_t v = 0; v < e.lines[l].vertices.size(); ++v)
      visit(ElementHit{{ElementKind::line, static_cast<int32_t>(l)}, static_cast<int32_t>(v)},
            PlanPoint{e.lines[l].vertices[v].x, e.lines[l].vertices[v].y});
  for (size_t a = 0; a < e.areas.size(); ++a) {
    if (e.areas[a].radius > 0.0f) continue;  // a circle's centre is no vertex of its outline
    for (size_t v = 0; v < e.areas[a].vertices.size(); ++v)
      visit(ElementHit{{ElementKind::area, static_cast<int32_t>(a)}, static_cast<int32_t>(v)},
            PlanPoint{e.areas[a].vertices[v].x, e.areas[a].vertices[v].y});
  }
  if (e.reference.present)
    visit(ElementHit{{ElementKind::reference, 0}, std::nullopt}, PlanPoint{e.reference.x, e.reference.y});
  for (size_t b = 0; b < e.boundaries.size(); ++b) {
    visit(ElementHit{{ElementKind::boundary, static_cast<int32_t>(b)}, 0},
          PlanPoint{e.boundaries[b].x0, e.boundaries[b].y0});
    visit(ElementHit{{ElementKind::boundary, static_cast<int32_t>(b)}, 1},
          PlanPoint{e.boundaries[b].x1, e.boundaries[b].y1});
  }
}

std::optional<ElementHit> nearestVertex(const ProblemDefinition& problem, const PictureMapping& mapping,
                                        PixelPoint pixel, double radius, const std::optional<ElementHit>& skip,
                                        PlanPoint* at = nullptr) {
  // Distances are measured in pixels, so the reach on screen is the same at any zoom. When nothing
  // is near enough, `at` is left as it was.
  std::optional<ElementHit> nearest;
  double best = radius;
  forEachVertex(problem, [&](const ElementHit& hit, PlanPoint point) {
    // A skip with a vertex leaves out that vertex alone, so a dragged vertex can still snap to its
    // neighbours on the same line. A skip without a vertex leaves out the whole element.
    if (skip && hit.element == skip->element && (hit.vertex == skip->vertex || !skip->vertex)) return;
    const double distance = pixelDistance(mapping.toPixels(point), pixel);
    // A vertex exactly at the radius still counts, but a later one must be strictly nearer, so the
    // first visited wins a tie.
    if (distance <= best && (!nearest || distance < best)) {
      nearest = hit;
      best = distance;
      if (at != nullptr) *at = point;
    }
  });
  return nearest;
}

// Narrows to float; addElementRefusal has the range check that keeps this cast defined.
ElementVertex vertexAt(PlanPoint p, float head) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), head};
}

}  // namespace

// Built once, on the first call, from the table above, so a tool added there appears here by
// itself.
const std::vector<ElementTool>& elementTools() {
  static const std::vector<ElementTool> kTools = [] {
    std::vector<ElementTool> tools;
    for (const ToolInfo& info : toolInfo()) tools.push_back(info.tool);
    return tools;
  }();
  return kTools;
}

std::string toolLabel(ElementTool tool) {
  return infoOf(tool).label;
}
std::string toolHelp(ElementTool tool) {
  return infoOf(tool).help;
}

// True for the line, area and boundary tools; the others are finished with a single click.
bool takesVertices(ElementTool tool) {
  return minimumVertices(tool) > 1;
}

bool makesPolygon(ElementTool tool) {
  return tool == ElementTool::rechargeArea || tool == ElementTool::inhomogeneity;
}

// Select falls under the default as well, though it makes no element: addElementRefusal turns it
// away before it looks at the number of points.
size_t minimumVertices(ElementTool tool) {
  switch (tool) {
    case ElementTool::river:
    case ElementTool::drain:
    case ElementTool::wall:
    case ElementTool::leakyWall:
    case ElementTool::boundary:
      return 2;
    case ElementTool::rechargeArea:
    case ElementTool::inhomogeneity:
      return 3;
    default:
      return 1;
  }
}

// The cases must be asked in this order, because the boundary tool also takes vertices and would
// otherwise get the large limit.
size_t maximumVertices(ElementTool tool) {
  if (tool == ElementTool::boundary) return 2;
  if (takesVertices(tool)) return 100000;
  return 1;
}

// Kinds come in the same order as in forEachVertex, and each reference returned passes
// elementExists until the problem changes.
std::vector<ElementRef> allElements(const ProblemDefinition& problem) {
  std::vector<ElementRef> all;
  const PlanElements& e = problem.elements;
  for (size_t i = 0; i < problem.wells.size(); ++i) all.push_back({ElementKind::well, static_cast<int32_t>(i)});
  for (size_t i = 0; i < e.headWells.size(); ++i) all.push_back({ElementKind::headWell, static_cast<int32_t>(i)});
  for (size_t i = 0; i < e.lines.size(); ++i) all.push_back({ElementKind::line, static_cast<int32_t>(i)});
  for (size_t i = 0; i < e.areas.size(); ++i) all.push_back({ElementKind::area, static_cast<int32_t>(i)});
  if (e.reference.present) all.push_back({ElementKind::reference, 0});
  for (size_t i = 0; i < e.boundaries.size(); ++i) all.push_back({ElementKind::boundary, static_cast<int32_t>(i)});
  return all;
}

bool elementExists(const ProblemDefinition& problem, const ElementRef& r) {
  const PlanElements& e = problem.elements;
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  const auto within = [&](size_t size) { return r.index >= 0 && static_cast<size_t>(r.index) < size; };
  switch (r.kind) {
    case ElementKind::well:
      return within(problem.wells.size());
    case ElementKind::headWell:
      return within(e.headWells.size());
    case ElementKind::line:
      return within(e.lines.size());
    case ElementKind::area:
      return within(e.areas.size());
    // There is one reference point at most, so 0 is its single valid index.
    case ElementKind::reference:
      return r.index == 0 && e.reference.present;
    case ElementKind::boundary:
      return within(e.boundaries.size());
  }
  return false;
}

// Searches in three stages: vertices and points, then edges and boundary lines, then the inside of
// areas. An earlier stage wins outright, so a vertex within reach is taken even where an edge
// passes nearer, and an area is hit by its inside only when no outline is close.
std::optional<ElementHit> elementAt(const ProblemDefinition& problem, const PictureMapping& mapping,
                                    PixelPoint pixel) {
  if (auto vertex = nearestVertex(problem, mapping, pixel, kWellHitRadius, std::nullopt)) return vertex;
  const PlanElements& e = problem.elements;
  std::optional<ElementHit> nearest;
  double best = kWellHitRadius;
  // Keeps the nearest edge so far across lines and areas, with the same tie rule as nearestVertex.
  // Edge hits carry no vertex, which marks the element as a whole.
  const auto consider = [&](ElementRef element, PixelPoint a, PixelPoint b) {
    const double distance = segmentDistance(pixel, a, b);
    if (distance <= best && (!nearest || distance < best)) {
      nearest = ElementHit{element, std::nullopt};
      best = distance;
    }
  };
  for (size_t l = 0; l < e.lines.size(); ++l) {
    const auto& v = e.lines[l].vertices;
    for (size_t i = 1; i < v.size(); ++i)
      consider({ElementKind::line, static_cast<int32_t>(l)}, mapping.toPixels({v[i - 1].x, v[i - 1].y}),
               mapping.toPixels({v[i].x, v[i].y}));
  }
  // Holds one ring per area, empty ones included, so that an index into rings is also an index
  // into e.areas.
  std::vector<std::vector<PixelPoint>> rings;
  for (size_t a = 0; a < e.areas.size(); ++a) {
    std::vector<PixelPoint> ring;
    // The outline's positions carry the plan's y in z.
    for (const WorldPosition& p : areaOutline(e.areas[a])) ring.push_back(mapping.toPixels({p.x, p.z}));
    // The remainder joins the last point to the first, so the closing edge can be hit too.
    for (size_t i = 0; i < ring.size(); ++i)
      consider({ElementKind::area, static_cast<int32_t>(a)}, ring[i], ring[(i + 1) % ring.size()]);
    rings.push_back(std::move(ring));
  }
  for (size_t b = 0; b < e.boundaries.size(); ++b) {
    const StraightBoundary& line = e.boundaries[b];
    // The whole line, not only between its two points.
    const PixelPoint p0 = mapping.toPixels({line.x0, line.y0}), p1 = mapping.toPixels({line.x1, line.y1});
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, length = std::hypot(dx, dy);
    // Points that fall on the same pixel position give no direction, and the distance below would
    // divide by zero.
    if (!(length > 0.0)) continue;
    // Distance to the endless line by the cross product: for p0 (0, 0), p1 (10, 0) and the pixel
    // (50, 4) it is 40 / 10 = 4, although the pixel lies far beyond p1.
    const double distance = std::fabs((pixel.x - p0.x) * dy - (pixel.y - p0.y) * dx) / length;
    if (distance <= best && (!nearest || distance < best)) {
      nearest = ElementHit{{ElementKind::boundary, static_cast<int32_t>(b)}, std::nullopt};
      best = distance;
    }
  }
  if (nearest) return nearest;
  // Runs from the last area to the first, so where areas overlap the later one is picked. The
  // decrement sits in the condition because an unsigned index cannot go below 0.
  for (size_t a = rings.size(); a-- > 0;)
    if (rings[a].size() >= 3 && insidePolygon(rings[a], pixel))
      return ElementHit{{ElementKind::area, static_cast<int32_t>(a)}, std::nullopt};
  return std::nullopt;
}

// Returns the vertex's own plan position and not the pixel converted back, so a snapped point
// coincides with its target.
std::optional<PlanPoint> snapTarget(const ProblemDefinition& problem, const PictureMapping& mapping,
                                    PixelPoint pixel, const std::optional<ElementHit>& skip) {
  PlanPoint at;
  if (nearestVertex(problem, mapping, pixel, kVertexSnapRadius, skip, &at)) return at;
  return std::nullopt;
}

// Checks without changing the state and gives the first reason found. The number of points is
// settled before the boundary rules, which read vertices[0] and vertices[1].
std::optional<std::string> addElementRefusal(const ProblemState& state, ElementTool tool,
                                             const std::vector<PlanPoint>& vertices) {
  if (tool == ElementTool::select) return "Select makes no element.";
  if (tool == ElementTool::well) {
    if (auto refusal = addWellRefusal(state)) return refusal;
  }
  if (vertices.size() < minimumVertices(tool))
    return toolLabel(tool) + " needs at least " + std::to_string(minimumVertices(tool)) + " points.";
  if (vertices.size() > maximumVertices(tool))
    return toolLabel(tool) + " takes at most " + std::to_string(maximumVertices(tool)) + " points.";
  // addElement stores floats, so each coordinate must fit one. The negated test refuses NaN as
  // well.
  for (const PlanPoint& p : vertices)
    if (!(std::fabs(p.x) <= std::numeric_limits<float>::max()) ||
        !(std::fabs(p.y) <= std::numeric_limits<float>::max()))
      return toolLabel(tool) + ": a point lies beyond the plan's numbers.";
  if (tool == ElementTool::boundary) {
    const PlanElements& e = state.problem.elements;
    if (vertices[0].x == vertices[1].x && vertices[0].y == vertices[1].y)
      return "A boundary line needs two different points.";
    if (e.boundaries.size() >= 2) return "The plan takes at most two boundary lines.";
    if (e.boundaries.size() == 1) {
      const StraightBoundary& first = e.boundaries[0];
      const double ax = static_cast<double>(first.x1) - first.x0, ay = static_cast<double>(first.y1) - first.y0;
      const double bx = vertices[1].x - vertices[0].x, by = vertices[1].y - vertices[0].y;
      // The cosine of the angle between the two directions, 0 when perpendicular. Against a first
      // line along (100, 0), the direction (0, 50) gives 0 and passes, while (1, 50) gives about
      // 0.02 and is refused. The negated test below also refuses a NaN, which a first line without
      // length would give.
      const double cosine = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
      if (!(std::fabs(cosine) < 1e-3)) return "A second boundary line must be perpendicular to the first.";
    }
  }
  if (tool == ElementTool::reference && state.problem.elements.reference.present)
    return "The plan has a reference point already: drag it to move it.";
  return std::nullopt;
}

// Applies none of the rules in addElementRefusal, so that must be asked first. The reference
// returned names the new element and holds until an element of that kind is removed.
ElementRef addElement(ProblemState& state, ElementTool tool, const std::vector<PlanPoint>& vertices,
                      const NewElementValues& values) {
  PlanElements& e = state.problem.elements;
  const PlanPoint first = vertices.empty() ? PlanPoint{} : vertices.front();
  const auto lineOf = [&](LineElementKind kind) {
    LineElement line;
    line.kind = kind;
    // Only rivers and drains take the given head; the vertices of walls get 0.
    const bool heads = kind == LineElementKind::river || kind == LineElementKind::drain;
    for (const PlanPoint& p : vertices) line.vertices.push_back(vertexAt(p, heads ? values.head : 0.0f));
    if (kind == LineElementKind::leakyWall) line.resistance = values.leakyWallResistance;
    e.lines.push_back(std::move(line));
    // Read after the push, so the last index is that of the new line.
    return ElementRef{ElementKind::line, static_cast<int32_t>(e.lines.size() - 1)};
  };
  const auto areaOf = [&](AreaElementKind kind) {
    AreaElement area;
    area.kind = kind;
    for (const PlanPoint& p : vertices) area.vertices.push_back(vertexAt(p, 0.0f));
    if (kind == AreaElementKind::recharge) area.rate = values.rechargeRate;
    if (kind == AreaElementKind::inhomogeneity) area.conductivity = values.conductivity;
    e.areas.push_back(std::move(area));
    return ElementRef{ElementKind::area, static_cast<int32_t>(e.areas.size() - 1)};
  };
  switch (tool) {
    case ElementTool::select:
      break;
    case ElementTool::well:
      addWell(state, {static_cast<float>(first.x), static_cast<float>(first.y), values.rate});
      // Takes the last well in the list as the one just added.
      return {ElementKind::well, state.problem.wellCount() - 1};
    case ElementTool::headWell:
      e.headWells.push_back(
          {static_cast<float>(first.x), static_cast<float>(first.y), values.headWellRadius, values.head, {}});
      return {ElementKind::headWell, static_cast<int32_t>(e.headWells.size() - 1)};
    case ElementTool::river:
      return lineOf(LineElementKind::river);
    case ElementTool::drain:
      return lineOf(LineElementKind::drain);
    case ElementTool::wall:
      return lineOf(LineElementKind::wall);
    case ElementTool::leakyWall:
      return lineOf(LineElementKind::leakyWall);
    case ElementTool::rechargeArea:
      return areaOf(AreaElementKind::recharge);
    case ElementTool::inhomogeneity:
      return areaOf(AreaElementKind::inhomogeneity);
    case ElementTool::reference:
      // Replaces the single reference point as a whole; one that was present before is lost.
      e.reference = {true, static_cast<float>(first.x), static_cast<float>(first.y), values.head};
      return {ElementKind::reference, 0};
    case ElementTool::boundary: {
      // Keeps the access in range when just one point was given; both ends then coincide.
      const PlanPoint second = vertices.size() > 1 ? vertices[1] : first;
      e.boundaries.push_back({static_cast<float>(first.x), static_cast<float>(first.y),
                              static_cast<float>(second.x), static_cast<float>(second.y),
                              BoundaryCondition::noFlow, 0.0f});
      return {ElementKind::boundary, static_cast<int32_t>(e.boundaries.size() - 1)};
    }
  }
  // Reached for Select, which adds nothing; the default reference returned names no new element.
  return {};
}

// Erasing from a list moves the later elements down by one index, so a selection or hit kept from
// before may name a different element afterwards.
void removeElement(ProblemState& state, const ElementRef& r) {
  if (!elementExists(state.problem, r)) return;
  PlanElements& e = state.problem.elements;
  const auto index = static_cast<size_t>(r.index);
  switch (r.kind) {
    case ElementKind::well:
      removeWell(state, r.index);
      // Names are matched to wells by index and the list may be shorter than the wells. With 5
      // wells and 2 names, removing the well at index 3 leaves the names alone, while removing
      // index 0 must drop its name or the next well would inherit it.
      if (index < e.wellNames.size()) e.wellNames.erase(e.wellNames.begin() + r.index);
      break;
    case ElementKind::headWell:
      e.headWells.erase(e.headWells.begin() + r.index);
      break;
    case ElementKind::line:
      e.lines.erase(e.lines.begin() + r.index);
      break;
    case ElementKind::area:
      e.areas.erase(e.areas.begin() + r.index);
      break;
    case ElementKind::reference:
      e.reference = ReferencePoint{};
      break;
    case ElementKind::boundary:
      e.boundaries.erase(e.boundaries.begin() + r.index);
      break;
  }
}

// Moves the whole element by an offset in plan units, so its shape is kept up to rounding. Each
// call rounds the sums to float, so many small moves can drift a little from one large move.
void moveElement(ProblemState& state, const ElementRef& r, double dx, double dy) {
  if (!elementExists(state.problem, r)) return;
  PlanElements& e = state.problem.elements;
  const auto shift = [&](float& x, float& y) {
    x = static_cast<float>(x + dx);
    y = static_cast<float>(y + dy);
  };
  const auto index = static_cast<size_t>(r.index);
  switch (r.kind) {
    case ElementKind::well:
      shift(state.problem.wells[index].x, state.problem.wells[index].y);
      break;
    case ElementKind::headWell:
      shift(e.headWells[index].x, e.headWells[index].y);
      break;
    case ElementKind::line:
      for (ElementVertex& v : e.lines[index].vertices) shift(v.x, v.y);
      break;
    case ElementKind::area:
      // Covers circles too, whose centre is kept among the vertices.
      for (ElementVertex& v : e.areas[index].vertices) shift(v.x, v.y);
      break;
    case ElementKind::reference:
      shift(e.reference.x, e.reference.y);
      break;
    case ElementKind::boundary:
      // Both points shift together, which keeps the direction and so the right angle to another
      // boundary.
      shift(e.boundaries[index].x0, e.boundaries[index].y0);
      shift(e.boundaries[index].x1, e.boundaries[index].y1);
      break;
  }
}

// Puts a vertex at an absolute position, unlike moveElement, which takes an offset. Wells, head
// wells and the reference point have one position, so the hit's vertex is not looked at for them.
void moveVertex(ProblemState& state, const ElementHit& hit, float x, float y) {
  const ElementRef& r = hit.element;
  if (!elementExists(state.problem, r)) return;
  PlanElements& e = state.problem.elements;
  const auto index = static_cast<size_t>(r.index);
  // A hit on an edge or an inside has no vertex, and a stale one may be out of range; both leave
  // the vertices as they are.
  const auto put = [&](std::vector<ElementVertex>& vertices) {
    if (hit.vertex && *hit.vertex >= 0 && static_cast<size_t>(*hit.vertex) < vertices.size()) {
      vertices[static_cast<size_t>(*hit.vertex)].x = x;
      vertices[static_cast<size_t>(*hit.vertex)].y = y;
    }
  };
  switch (r.kind) {
    case ElementKind::well:
      moveWell(state, r.index, x, y);
      break;
    case ElementKind::headWell:
      e.headWells[index].x = x;
      e.headWells[index].y = y;
      break;
    case ElementKind::line:
      put(e.lines[index].vertices);
      break;
    case ElementKind::area:
      put(e.areas[index].vertices);
      break;
    case ElementKind::reference:
      e.reference.x = x;
      e.reference.y = y;
      break;
    case ElementKind::boundary:
      // Any vertex other than 1, or none, moves the first point.
      if (hit.vertex == 1) {
        e.boundaries[index].x1 = x;
        e.boundaries[index].y1 = y;
      } else {
        e.boundaries[index].x0 = x;
        e.boundaries[index].y0 = y;
      }
      break;
  }
}

// Walks the same list as the picking, so the hit must match exactly: a line needs its vertex
// number and a well must have none. A circle's centre is not visited and gives nothing.
std::optional<PlanPoint> vertexPosition(const ProblemDefinition& problem, const ElementHit& hit) {
  std::optional<PlanPoint> found;
  forEachVertex(problem, [&](const ElementHit& candidate, PlanPoint point) {
    if (!found && candidate == hit) found = point;
  });
  return found;
}

std::string elementKindLabel(const ProblemDefinition& problem, const ElementRef& r) {
  if (!elementExists(problem, r)) return {};
  const PlanElements& e = problem.elements;
  switch (r.kind) {
    case ElementKind::well:
      return "Well";
    case ElementKind::headWell:
      return "Head well";
    case ElementKind::line:
      // Lines share one element kind, so their label comes from the kind of the line itself. The
      // switch has no default; a value outside it falls through to the empty text at the end.
      switch (e.lines[static_cast<size_t>(r.index)].kind) {
        case LineElementKind::river:
          return "River";
        case LineElementKind::drain:
          return "Drain";
        case LineElementKind::lineSink:
          return "Line sink";
        case LineElementKind::wall:
          return "Wall";
        case LineElementKind::leakyWall:
          return "Leaky wall";
      }
      break;
    case ElementKind::area:
      return e.areas[static_cast<size_t>(r.index)].kind == AreaElementKind::recharge ? "Recharge area"
                                                                                    : "Inhomogeneity";
    case ElementKind::reference:
      return "Reference point";
    case ElementKind::boundary:
      return "Boundary line";
  }
  return {};
}

// The element's own name if it has one, else its label and a number counted from 1. The number
// follows from the list position, so removing an earlier element renumbers the unnamed ones after
// it.
std::string elementTitle(const ProblemDefinition& problem, const ElementRef& r) {
  if (!elementExists(problem, r)) return {};
  const PlanElements& e = problem.elements;
  const auto index = static_cast<size_t>(r.index);
  std::string name;
  int32_t number = r.index + 1;  // among the elements of its kind label
  switch (r.kind) {
    case ElementKind::well:
      if (index < e.wellNames.size()) name = e.wellNames[index];
      break;
    case ElementKind::headWell:
      name = e.headWells[index].name;
      break;
    case ElementKind::line:
      name = e.lines[index].name;
      // Counts the lines of the same kind before this one: in the list river, wall, river, the
      // last has one river ahead and becomes "River 2", not "River 3".
      number = 1 + static_cast<int32_t>(std::count_if(e.lines.begin(), e.lines.begin() + r.index,
                                                      [&](const LineElement& l) { return l.kind == e.lines[index].kind; }));
      break;
    case ElementKind::area:
      name = e.areas[index].name;
      number = 1 + static_cast<int32_t>(std::count_if(e.areas.begin(), e.areas.begin() + r.index,
                                                      [&](const AreaElement& a) { return a.kind == e.areas[index].kind; }));
      break;
    case ElementKind::reference:
      // Needs no number, as the plan holds a single reference point.
      return "Reference point";
    case ElementKind::boundary:
      break;
  }
  if (!name.empty()) return name;
  return elementKindLabel(problem, r) + " " + text::formatD(number);
}

}  // namespace quorlan
