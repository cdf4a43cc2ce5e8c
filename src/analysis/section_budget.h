// The flow budget of a section: where water crosses the water table, how much,
// and which flow systems carry it.
//
// Along the top of all three section solutions the stream function falls where
// water goes down (q_z = K dpsi/dx < 0). So the recharge over [x0, x1] is
// K (psi(x0) - psi(x1)) and the discharge K (psi(x1) - psi(x0)), K psi being the
// top row's (the top layer's for the layered section); figures are m2/day per
// metre of section width.
//
// A flow system is a maximal set of streamlines that run from one sub-interval of
// a recharge area to one discharge area. The sub-intervals are found by tracing
// from each recharge area and bisecting where the discharge area changes, to
// 1e-4 of the area's length; where a system's water comes up follows from psi,
// which streamlines keep. Its kind follows Toth (1963): "regional" from the area
// at the main divide (the water table's higher end) to the one at the valley
// bottom (its lower end), "local" between adjacent areas, "intermediate"
// otherwise. Systems below 1e-3 of the total recharge are merged into a
// neighbour of their recharge area (dropped where there is none).
//
// Hinge points: a sign change of the vertical flux through the water table where
// the flux on both sides exceeds kHingeTolerance (1e-6) of its largest value; a
// stretch below that between a recharge and a discharge area gives one hinge at
// its middle.
#pragma once

#include <ostream>
#include <vector>

#include "analysis/pathline.h"
#include "analysis/section_field.h"

namespace quorlan::analysis {

// Of the largest vertical flux through the water table: below it the flux's sign
// reads no hinge.
inline constexpr double kHingeTolerance = 1e-6;

struct Interval {
  float x0 = 0.0f;
  float x1 = 0.0f;
  bool operator==(const Interval&) const = default;
};

enum class FlowSystemKind { local, intermediate, regional };
const char* flowSystemKindName(FlowSystemKind kind);
std::ostream& operator<<(std::ostream& out, FlowSystemKind kind);

struct FlowSystem {
  Interval recharge;   // the sub-interval of the water table it takes its water from
  Interval discharge;  // where that water comes up again
  float flux = 0.0f;   // K |delta psi| over the recharge sub-interval
  FlowSystemKind kind = FlowSystemKind::local;
  bool operator==(const FlowSystem&) const = default;
};

struct SectionBudget {
  float recharge = 0.0f;  // total over the recharge areas
  float discharge = 0.0f;
  std::vector<Interval> rechargeAreas;  // left to right
  std::vector<Interval> dischargeAreas;
  std::vector<float> hingePoints;       // where the vertical flux at the top changes sign
  std::vector<FlowSystem> flowSystems;  // by recharge sub-interval, left to right
  // Systems below kNegligibleSystem of the recharge merged into a neighbour of
  // their recharge area, and dropped where they had none.
  int mergedFlowSystems = 0;
  int droppedFlowSystems = 0;
  bool operator==(const SectionBudget&) const = default;
};

// Areas, hinge points and totals, without the flow systems.
SectionBudget waterTableBudget(const SectionField& field);

// All of it: the flow systems traced with the tracer, on up to `threads` threads.
SectionBudget sectionBudget(const SectionField& field, const PathlineTracer& tracer, int threads = 0);

// Systems whose flux is below 1e-3 of the total recharge, the smallest first, go
// into the neighbouring system of their recharge area with the larger flux (the
// recharge parts joined, the fluxes added, the neighbour's discharge area and kind
// kept), or are dropped where their area has no other; counted in the budget.
void mergeNegligibleSystems(SectionBudget& budget);

// The starts of --water-table-pathlines: forward, at the centres of `count` equal
// parts of the total recharge length, just below the water table, left to right.
std::vector<PathlineStart> waterTableStarts(const SectionField& field,
                                            const std::vector<Interval>& rechargeAreas, int count);

// How far below the water table the starts lie.
double belowWaterTable(const SectionField& field);

}  // namespace quorlan::analysis
