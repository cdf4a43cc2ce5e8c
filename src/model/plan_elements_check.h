// The rules a plan's elements keep before anything is solved, checked once for
// every front (the GeoJSON reader, the batch options, scripts, the window), so
// each refuses with the same words: finite values, lines and polygons with
// length and area, polygons that do not cross themselves, inhomogeneities that do
// not overlap, a reference head wherever a head is given and nothing else fixes
// the potential's constant, boundaries that are one line or two perpendicular
// ones. The message names the property; the caller names the element (a
// feature's index, an option) from the place it reports.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/plan_elements.h"
#include "model/problem_definition.h"

namespace quorlan {

// Where an element is held: the problem's wells, or one of the lists of
// PlanElements, with its index there; `model` for the elements as a whole.
enum class ElementFamily { well, headWell, line, area, boundary, reference, model };

struct ElementPlace {
  ElementFamily family = ElementFamily::model;
  int index = 0;
  bool operator==(const ElementPlace&) const = default;
};

struct ElementRefusal {
  ElementPlace place;
  std::string property;  // as the GeoJSON names it: "head", "coordinates", "conductivity", ...
  std::string message;   // what is wrong, without the element's name
  // The element the message ends with, when it concerns two (overlapping areas).
  std::optional<ElementPlace> other;
  bool operator==(const ElementRefusal&) const = default;
};

// The first rule the elements break, with the wells of given rate they go with.
// Without `requireReference` a head without a reference passes: a front that
// builds the model one element at a time asks for the reference when it solves.
std::optional<ElementRefusal> planElementsRefusal(const PlanElements& elements, const std::vector<Well>& wells,
                                                  bool requireReference = true);

// The name the GeoJSON gives a kind ("river", "leakyWall", "inhomogeneity", ...).
const char* lineKindName(LineElementKind kind);
const char* areaKindName(AreaElementKind kind);

// Geometry the rules use, also for tests: whether segments ab and cd share a
// point, and whether a polygon (not closed) crosses or touches itself anywhere but
// at the shared vertices of neighbouring edges.
bool segmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
bool polygonCrossesItself(const std::vector<ElementVertex>& ring);
// The first pair of inhomogeneities that share any area (edges crossing, one
// inside the other, a circle reaching over an edge), as indices into
// elements.areas in their order; circles are taken as circles.
std::optional<std::pair<int, int>> overlappingInhomogeneities(const PlanElements& elements);

}  // namespace quorlan
