// Capture zones of the extracting wells: the area whose water ends in a well
// (steady), or reaches it within a travel time (an isochrone). In a plan with
// elements, also of a reach of a river, drain or line sink on request: the area
// whose water ends in one of its segments.
//
// Every node of a raster over the plan is followed forward to where its water
// ends; a zone holds the nodes whose water a well takes (in time). Its outline
// runs between the nodes in and out of it (marching squares), each crossing
// placed on the cell's side by bisection, so the outline lies on the dividing
// streamlines (and the isochrone) and, where the zone reaches the plan's edge,
// along that edge. The zones of one flow field therefore never overlap and their
// polygons lie within the plan. Water is followed beyond the plan (see
// zoneTrackingBounds), so water that leaves the plan and comes back is still
// counted.
#pragma once

#include <cstdint>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/pathline.h"
#include "analysis/wells_field.h"

namespace quorlan::analysis {

// A vertex of a zone's outline (z: the plan's y).
using ZonePoint = WorldPoint;

struct CaptureZone {
  int well = -1;              // index into the problem's wells
  std::optional<float> time;  // days; empty for the steady zone
  // Rings within the plan, each without its first point repeated: counter-clockwise
  // round the zone, clockwise round water within it that the well does not take.
  std::vector<std::vector<ZonePoint>> polygons;
  float area = 0.0f;  // m2
  // An isochrone that holds the whole steady zone within the plan: the plan cuts
  // the zone off where its water is still younger than the isochrone's time.
  bool wholeSteadyZone = false;
  bool operator==(const CaptureZone&) const = default;
};

// A reach of a line element: its index in elements.lines and its segments first
// to last (counted from 0, both taken; a last below 0 is the line's last).
struct ZoneReach {
  int line = -1;
  int first = 0;
  int last = 0;
  bool operator==(const ZoneReach&) const = default;
};

// The zone of a reach: the zone's well is -1.
struct ReachZone {
  ZoneReach reach;
  CaptureZone zone;
  bool operator==(const ReachZone&) const = default;
};

// Why a reach cannot have a zone in `problem` (no such line, a wall, segments
// beyond its end), naming it as messages name elements ("river 2 (Aa)"); nothing
// when it can.
std::optional<std::string> reachRefusal(const ProblemDefinition& problem, const ZoneReach& reach);

// The zone's polygons as outlines with their holes: for each counter-clockwise
// ring, its index first, then those of the clockwise rings within it.
std::vector<std::vector<size_t>> zoneParts(const CaptureZone& zone);

struct ZoneRequest {
  bool steady = true;
  std::vector<double> times;  // isochrones, days
  int cells = 0;              // of the raster along the plan's longer side; 0: chosen from the wells
  bool wells = true;          // the zones of the extracting wells
  // The zones of these reaches (a plan with elements), each steady and at each
  // time as the wells'. Reaches may share segments: each zone is its reach's own.
  std::vector<ZoneReach> reaches;
};

// The zones of every extracting well, well by well: the steady zone first, then
// the isochrones in the order given. The tracer gives the capture radius, the
// time limit of the steady zone and the speed the stagnation end is measured
// against. A plan without extracting wells has none.
std::vector<CaptureZone> captureZones(const FlowField& field, const PathlineTracer& tracer,
                                      const ZoneRequest& request, int threads = 0);

// The wells' zones (when request.wells) and the reaches', from one raster: water
// a well takes is not a reach's, and the other way round.
struct CaptureZones {
  std::vector<CaptureZone> wells;
  std::vector<ReachZone> reaches;
};
CaptureZones wellAndReachZones(const FlowField& field, const PathlineTracer& tracer, const ZoneRequest& request,
                               int threads = 0);

// Where the water of each node of a grid over the plan ends: nx by ny nodes
// from corner to corner, row by row from the plan's lower edge. The extracting
// well that takes it (-1: none within the time limit) and its travel time, in
// days. The nodes are found as the zones' raster is (blocks traced at their
// corners and split where they differ, down to single cells, with the times as
// further boundaries), so a node's fate is its own pathline's except within a
// block whose corners and edges all agree. What an ensemble of capture maps
// needs, without the zones' outlines.
struct NodeFate {
  int well = -1;
  double time = INFINITY;
  bool operator==(const NodeFate&) const = default;
};
std::vector<NodeFate> nodeFates(const FlowField& field, const PathlineTracer& tracer, int nx, int ny,
                                std::span<const double> times, int threads = 0);

// The raster's cells along the plan's longer side: enough for four across the
// narrowest zone and the closest pair of wells, within kLeastZoneCells and
// kMostZoneCells.
inline constexpr int kLeastZoneCells = 128;
inline constexpr int kMostZoneCells = 512;
int zoneCells(const FlowField& field);

// The cost of the zones, in well terms evaluated: the flux costs one term per
// well, every raster node and every halving of a crossing traces a pathline of
// some 600 evaluations. Zones beyond kMostZoneWork (about a minute and a half
// on eight cores; 100 wells on the start plan take a quarter of it, 1000 wells
// six times it) are refused before any work starts.
inline constexpr double kMostZoneWork = 2e10;
double zoneWork(const ProblemDefinition& problem, int zones);
std::optional<std::string> zoneRefusal(const ProblemDefinition& problem, int zones);

// The tracking rectangle of the zones: the plan widened by its larger side each
// way, by a hundred times that without a regional flow.
Domain zoneTrackingBounds(const Domain& plan, bool regionalFlow = true);

}  // namespace quorlan::analysis
