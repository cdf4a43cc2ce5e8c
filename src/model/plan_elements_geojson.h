// The plan's elements as a GeoJSON FeatureCollection, read and written for every
// front (the batch command's --elements and --write-elements, scripts, the
// window).
//
// Each feature's property `element` names its kind:
//   Point       well (rate), headWell (head, radius), reference (head); a
//               recharge or inhomogeneity with a radius is a circle
//   LineString  river, drain (head: one number or one per vertex; resistance,
//               width), lineSink (rate per metre), wall, leakyWall (resistance),
//               boundary (condition noflow or head; head)
//   Polygon     recharge (rate), inhomogeneity (conductivity; thickness, base,
//               porosity)
// with `name` for any of them. Units: m, days, m³/day for a well's rate
// (negative extracts, as the wells table), m²/day per metre of a line sink
// (negative extracts), m/day for recharge (positive into the aquifer). Other
// properties are left alone, so files from a GIS keep their attributes.
//
// The collection's own member `origin` ([x, y], projected metres) is subtracted
// from every coordinate in double before the values are stored in single
// precision, so real-world coordinates keep their precision; `aquifer` ({"type":
// "confined" or "unconfined", "base"}) and `recharge` ({"rate", "centre"}) are
// read when present.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/plan_elements.h"
#include "model/plan_elements_check.h"
#include "model/problem_definition.h"

namespace quorlan {

// What a file holds: the wells of given rate (problem.wells) and the elements,
// with the feature each came from.
struct ElementsFile {
  std::vector<Well> wells;
  PlanElements elements;
  // Feature index of every well, head well, line, area and boundary, by family and
  // index; the reference's.
  std::vector<int> wellFeatures, headWellFeatures, lineFeatures, areaFeatures, boundaryFeatures;
  int referenceFeature = -1;
};

// The most features and vertices a file may hold.
inline constexpr size_t kMaxElementFeatures = 100'000;
inline constexpr size_t kMaxElementVertices = 1'000'000;

// Reads a FeatureCollection; on bad input one line naming the feature by its index
// (and kind and name, when known) and the property, e.g.
// "feature 3 (river \"Aare\"): head: expected a number or one number per vertex".
// The rules of plan_elements_check.h are applied too.
std::variant<ElementsFile, std::string> readElementsGeoJson(std::string_view text);
// The same from a file; messages start with the file's name in quotes.
std::variant<ElementsFile, std::string> readElementsGeoJsonFile(const std::string& path);

// A refusal of planElementsRefusal as a file's reader words it, naming features;
// the words for one element ("feature 3 (river \"Aare\")").
std::string describePlace(const ElementPlace& place, const ElementsFile& file);
std::string describeRefusal(const ElementRefusal& refusal, const ElementsFile& file);

// What a solution found, written back with the elements: each element's discharge,
// m³/day taken out of the aquifer (positive for an extracting well or a gaining
// river), by family in the order of its list; empty lists are left out.
struct SolvedElementValues {
  std::vector<double> wells;
  std::vector<double> headWells;
  std::vector<double> lines;
  std::vector<double> areas;
  std::vector<double> boundaries;
};

// The features elementsGeoJson writes, in its order: wells, head wells, the
// reference, lines, boundaries, areas (describePlace names them by it).
ElementsFile writtenOrder(const std::vector<Well>& wells, const PlanElements& elements);

// The elements as a FeatureCollection that readElementsGeoJson reads back to the
// same values (coordinates with the origin added back, in double). With `solved`,
// every feature also has `discharge`.
std::string elementsGeoJson(const std::vector<Well>& wells, const PlanElements& elements,
                            const SolvedElementValues* solved = nullptr);

}  // namespace quorlan
