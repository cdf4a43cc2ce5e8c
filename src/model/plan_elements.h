// The plan problem's analytic elements beyond its wells of given rate, as the user
// defines them: the aquifer, a reference head, wells of given head, line elements
// (rivers, drains, given line sinks, walls), areas (recharge, inhomogeneities) and
// straight boundaries. A value, like the rest of the definition: the solved
// strengths live in the solution, never here.
//
// Coordinates are metres relative to the model origin (kept in double, so that
// projected coordinates such as UTM keep their precision while the stored values
// stay single precision). Empty elements and a confined aquifer are the plan
// problem as it always was: nothing is solved and every output stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan {

enum class AquiferType { confined, unconfined };

// The aquifer of the plan: confined (thickness and K of the problem), or unconfined
// over a base; a confined aquifer whose head falls below its top turns unconfined
// there (Strack 1989, ch. 8).
struct PlanAquifer {
  AquiferType type = AquiferType::confined;
  float base = 0.0f;  // m, the aquifer's bottom elevation
  bool operator==(const PlanAquifer&) const = default;
};

// A point of given head fixing the potential's constant where nothing else does.
struct ReferencePoint {
  bool present = false;
  float x = 0.0f;
  float y = 0.0f;
  float head = 0.0f;  // m
  bool operator==(const ReferencePoint&) const = default;
};

// A well whose head at its radius is given; its rate is solved.
struct HeadWell {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.1f;  // m
  float head = 0.0f;    // m
  std::string name;
  bool operator==(const HeadWell&) const = default;
};

struct ElementVertex {
  float x = 0.0f;
  float y = 0.0f;
  float head = 0.0f;  // m, rivers and drains: linear along each segment
  bool operator==(const ElementVertex&) const = default;
};

enum class LineElementKind {
  river,      // head given at the vertices, with an optional bed resistance
  drain,      // a river that only takes water, where the aquifer stands above it
  lineSink,   // a given discharge per length (ditches, known in- or outflows)
  wall,       // impermeable: no normal flux
  leakyWall,  // a normal flux set by the wall's resistance
};

struct LineElement {
  LineElementKind kind = LineElementKind::river;
  std::vector<ElementVertex> vertices;
  float resistance = 0.0f;           // days: bed (rivers, drains) or wall resistance
  float width = 0.0f;                // m, bed width (rivers, drains)
  float dischargePerLength = 0.0f;   // m²/day taken out of the aquifer (lineSink)
  std::string name;
  bool operator==(const LineElement&) const = default;
};

enum class AreaElementKind {
  recharge,       // a rate into the aquifer over the area
  inhomogeneity,  // its own conductivity (and thickness or base, and porosity)
};

struct AreaElement {
  AreaElementKind kind = AreaElementKind::recharge;
  // A polygon (vertices in order, not closed), or a circle when radius > 0 (then
  // vertices holds the one centre).
  std::vector<ElementVertex> vertices;
  float radius = 0.0f;
  float rate = 0.0f;          // m/day, positive into the aquifer (recharge)
  float conductivity = 0.0f;  // m/day (inhomogeneity)
  float thickness = 0.0f;     // m, confined (inhomogeneity); 0 keeps the aquifer's
  float base = 0.0f;          // m, unconfined (inhomogeneity)
  float porosity = 0.0f;      // 0 keeps the aquifer's
  std::string name;
  bool operator==(const AreaElement&) const = default;
};

enum class BoundaryCondition { noFlow, head };

// A straight boundary through (x0, y0) and (x1, y1), by images; the aquifer lies on
// the left of the direction from the first point to the second. A second boundary
// must be perpendicular to the first.
struct StraightBoundary {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  BoundaryCondition condition = BoundaryCondition::noFlow;
  float head = 0.0f;  // m, constant-head boundaries
  bool operator==(const StraightBoundary&) const = default;
};

struct PlanElements {
  double originX = 0.0;  // m, added to every stored coordinate on import and export
  double originY = 0.0;
  PlanAquifer aquifer;
  ReferencePoint reference;
  float uniformRecharge = 0.0f;  // m/day over the whole model, centred at rechargeCentre
  float rechargeCentreX = 0.0f;
  float rechargeCentreY = 0.0f;
  std::vector<std::string> wellNames;  // names of the problem's wells, by index; may be shorter
  std::vector<HeadWell> headWells;
  std::vector<LineElement> lines;
  std::vector<AreaElement> areas;
  std::vector<StraightBoundary> boundaries;  // none, one, or two perpendicular

  // True when the plan is the classic one: wells of given rate in a uniform flow.
  bool empty() const { return *this == PlanElements{}; }
  bool operator==(const PlanElements&) const = default;
};

}  // namespace quorlan

namespace quorlan {

// Visits every value of the elements in one fixed order, with the lists' lengths:
// visitor.real(float), visitor.wide(double), visitor.integer(int64_t) and
// visitor.text(const std::string&). Comparisons and fingerprints walk it, so a new
// field added here reaches them both.
template <typename Visitor>
void visitPlanElementValues(const PlanElements& e, Visitor& v) {
  const auto vertices = [&v](const std::vector<ElementVertex>& list) {
    v.integer(static_cast<int64_t>(list.size()));
    for (const ElementVertex& p : list) {
      v.real(p.x);
      v.real(p.y);
      v.real(p.head);
    }
  };
  v.wide(e.originX);
  v.wide(e.originY);
  v.integer(static_cast<int64_t>(e.aquifer.type));
  v.real(e.aquifer.base);
  v.integer(e.reference.present ? 1 : 0);
  v.real(e.reference.x);
  v.real(e.reference.y);
  v.real(e.reference.head);
  v.real(e.uniformRecharge);
  v.real(e.rechargeCentreX);
  v.real(e.rechargeCentreY);
  v.integer(static_cast<int64_t>(e.wellNames.size()));
  for (const std::string& name : e.wellNames) v.text(name);
  v.integer(static_cast<int64_t>(e.headWells.size()));
  for (const HeadWell& w : e.headWells) {
    v.real(w.x);
    v.real(w.y);
    v.real(w.radius);
    v.real(w.head);
    v.text(w.name);
  }
  v.integer(static_cast<int64_t>(e.lines.size()));
  for (const LineElement& line : e.lines) {
    v.integer(static_cast<int64_t>(line.kind));
    vertices(line.vertices);
    v.real(line.resistance);
    v.real(line.width);
    v.real(line.dischargePerLength);
    v.text(line.name);
  }
  v.integer(static_cast<int64_t>(e.areas.size()));
  for (const AreaElement& area : e.areas) {
    v.integer(static_cast<int64_t>(area.kind));
    vertices(area.vertices);
    for (const float value : {area.radius, area.rate, area.conductivity, area.thickness, area.base, area.porosity})
      v.real(value);
    v.text(area.name);
  }
  v.integer(static_cast<int64_t>(e.boundaries.size()));
  for (const StraightBoundary& b : e.boundaries) {
    for (const float value : {b.x0, b.y0, b.x1, b.y1}) v.real(value);
    v.integer(static_cast<int64_t>(b.condition));
    v.real(b.head);
  }
}

}  // namespace quorlan
