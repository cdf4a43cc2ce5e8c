// Plan elements edited by mouse in the page, through the core's element editing:
// the clicked points placed as the window's editor places them (on a vertex
// there is, on a vertex of the element being drawn, else at the pointer
// rounded to the pixel's length), and every edit recalculated when results are drawn.
#include <cmath>

#include "forms/command_flags.h"
#include "solvers/calculate.h"
#include "web_session.h"

namespace quorlan::web {

namespace {

// Exact comparison is enough for its use on clicks, because a snapped click holds a copy of the
// vertex coordinates and not a nearby value.
bool samePoint(const PlanPoint& a, const PlanPoint& b) {
  return a.x == b.x && a.y == b.y;
}

// Whether the hit moves one point (a vertex or a point element) rather than the whole element.
bool movesAPoint(const ElementHit& hit) {
  return hit.vertex || hit.element.kind == ElementKind::well || hit.element.kind == ElementKind::headWell ||
         hit.element.kind == ElementKind::reference;
}

}  // namespace

std::optional<ElementHit> WebSession::elementAt(const ViewPoint& at) {
  if (!plan()) return std::nullopt;
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return std::nullopt;
  return quorlan::elementAt(state_.problem, *map, {at.x, at.y});
}

std::string WebSession::addElementAt(ElementTool tool, const std::vector<ViewPoint>& clicks) {
  if (!plan()) return "Elements are drawn on the plan.";
  if (clicks.empty() || tool == ElementTool::select) return "";
  // One mapping, taken from the first click, serves all of them, so every click must refer to the
  // same target size. Only the first has to lie inside the frame.
  const std::optional<PictureMapping> map = mapping(clicks.front());
  if (!map) return "No picture to draw on.";
  if (!map->insideFrame({clicks.front().x, clicks.front().y})) return "Click inside the frame to draw an element.";
  const double step = map->planPerPixel();
  std::vector<PlanPoint> points;
  for (const ViewPoint& click : clicks) {
    const PixelPoint pixel{click.x, click.y};
    std::optional<PlanPoint> placed = snapTarget(state_.problem, *map, pixel);
    for (size_t k = 0; !placed && k < points.size(); ++k) {
      const PixelPoint shown = map->toPixels(points[k]);
      // The distance is measured in pixels, so the snapping reach looks the same at every zoom.
      // Existing vertices were tried first and win over points of the element being drawn.
      if (std::hypot(shown.x - pixel.x, shown.y - pixel.y) <= kVertexSnapRadius) placed = points[k];
    }
    if (!placed) {
      const PlanPoint plan = map->toPlan(pixel);
      placed = PlanPoint{snappedCoordinate(plan.x, step), snappedCoordinate(plan.y, step)};
    }
    points.push_back(*placed);
  }
  // A double-click's second press lands on the last vertex again, and a polygon
  // closed onto its first vertex by hand holds it once.
  if (points.size() > 1 && samePoint(points.back(), points[points.size() - 2])) points.pop_back();
  // The order of these two steps matters. Clicks A, B, C, A, A first lose the repeated A and then
  // the closing one, leaving A, B, C. The bound of 3 leaves A, B, A as it is, for
  // addElementRefusal to judge.
  if (makesPolygon(tool) && points.size() > 3 && samePoint(points.back(), points.front())) points.pop_back();
  if (auto refusal = addElementRefusal(state_, tool, points)) return *refusal;
  endDrag();
  const ProblemState before = state_;
  const ElementRef made = addElement(state_, tool, points);
  // The title is read before the recalculation, which may reorder the wells and leave the
  // reference pointing at another one.
  const std::string title = elementTitle(state_.problem, made);
  const std::string message = recalculateIfDrawn();
  record(before, "Add " + title);
  return message;
}

// Handles one frame of a drag and, like moveWell, records nothing itself. The caller passes the
// returned hit to the next frame, because a well's index can change. Nothing is returned once the
// element no longer exists.
std::optional<ElementHit> WebSession::moveVertexTo(const ElementHit& hit, const ViewPoint& at, bool recalculate) {
  if (!elementExists(state_.problem, hit.element)) return std::nullopt;
  const std::optional<PictureMapping> map = mapping(at);
  if (!map) return hit;
  const std::optional<PlanPoint> from = vertexPosition(state_.problem, hit);
  if (!from) return hit;
  const double step = map->planPerPixel();
  const PixelPoint pixel{at.x, at.y};
  PlanPoint to = map->toPlan(pixel);
  to = {snappedCoordinate(to.x, step), snappedCoordinate(to.y, step)};
  if (const auto snapped = snapTarget(state_.problem, *map, pixel, hit)) to = *snapped;
  // A frame that ends where the point already lies returns before dragFrom, so a click without
  // movement opens no drag and costs no calculation.
  if (samePoint(*from, to)) return hit;
  dragFrom(state_);
  if (movesAPoint(hit))
    moveVertex(state_, hit, static_cast<float>(to.x), static_cast<float>(to.y));
  else
    moveElement(state_, hit.element, to.x - from->x, to.y - from->y);
  ElementHit moved = hit;
  // Wells have their own path because a calculation sorts them. The index is followed through the
  // sort order and then confirmed by looking for the copied well. Other kinds return the hit with
  // its index unchanged.
  if (hit.element.kind == ElementKind::well) {
    const Well well = state_.problem.wells[static_cast<size_t>(hit.element.index)];
    changed();
    if (resultsDrawn() && recalculate) {
      std::vector<int32_t> order;
      if (!quorlan::calculate(state_, {}, &order)) {
        moved.element.index = positionAfterSort(order, hit.element.index);
        analyse();
      } else {
        afterParameterForm(state_, false, true);
      }
    } else {
      afterParameterForm(state_, false, true);
    }
    moved.element.index = findWell(state_.problem.wells, moved.element.index, well).value_or(moved.element.index);
    return moved;
  }
  if (recalculate) {
    // The refusal text is dropped here, as a frame returns only the hit. The element stays where
    // it was moved.
    recalculateIfDrawn();
  } else {
    afterParameterForm(state_, false, true);
    changed();
  }
  return moved;
}

std::string WebSession::removeElementOf(const ElementRef& element) {
  if (!elementExists(state_.problem, element)) return "No such element.";
  endDrag();
  const ProblemState before = state_;
  // The title has to be read while the element still exists, since the reference does not name it
  // after the removal.
  const std::string title = elementTitle(state_.problem, element);
  removeElement(state_, element);
  const std::string message = recalculateIfDrawn();
  record(before, "Delete " + title);
  return message;
}

std::vector<ElementProperty> WebSession::propertiesOf(const ElementRef& element) const {
  if (!elementExists(state_.problem, element)) return {};
  return elementProperties(state_.problem, element);
}

FieldTexts WebSession::propertyTexts(const ElementRef& element) const {
  if (!elementExists(state_.problem, element)) return {};
  return loadElementProperties(state_.problem, element);
}

std::optional<FieldRefusal> WebSession::storeProperties(const ElementRef& element, const FieldTexts& texts) {
  if (!elementExists(state_.problem, element)) return FieldRefusal{"", "No such element."};
  endDrag();
  const ProblemState before = state_;
  // The texts are stored into a copy of the definition, so a refused field leaves the problem
  // unchanged. An equal copy returns early and spares a recalculation.
  ProblemDefinition edited = state_.problem;
  if (auto refusal = storeElementProperties(edited, element, texts)) return refusal;
  if (edited == state_.problem) return std::nullopt;
  state_.problem = std::move(edited);
  const std::string message = recalculateIfDrawn();
  // The title comes from the earlier definition, in which the reference is certain to name the
  // edited element even if the calculation has reordered the wells.
  record(before, propertiesTitle(before.problem, element));
  // A message here means that the calculation was refused, not the fields: the new properties are
  // already stored and recorded.
  if (!message.empty()) return FieldRefusal{"", message};
  return std::nullopt;
}

std::vector<PixelPoint> WebSession::vertexPixels(const ElementRef& element, int32_t width, int32_t height) {
  std::vector<PixelPoint> pixels;
  const std::optional<PictureMapping> map = mapping({0.0, 0.0, width, height});
  if (!map || !elementExists(state_.problem, element)) return pixels;
  // Vertices are asked for by rising index until one is missing. A triangle gives positions for 0,
  // 1 and 2, and the loop ends at 3.
  for (int32_t v = 0;; ++v) {
    const auto at = vertexPosition(state_.problem, {element, v});
    if (!at) break;
    pixels.push_back(map->toPixels(*at));
  }
  // An element without numbered vertices yields nothing above, so its single position is asked for
  // without a vertex index.
  if (pixels.empty())
    if (const auto at = vertexPosition(state_.problem, {element, std::nullopt})) pixels.push_back(map->toPixels(*at));
  return pixels;
}

std::string WebSession::elementTitleOf(const ElementRef& element) const {
  return elementExists(state_.problem, element) ? elementTitle(state_.problem, element) : "";
}

}  // namespace quorlan::web
