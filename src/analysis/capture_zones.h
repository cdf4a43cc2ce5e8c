// Capture zones of the extracting wells: the area whose water ends in a well
// (steady), or reaches it within a travel time (an isochrone).
//
// Particles start on a circle of twice the capture radius around the well (closer
// where the rest of the flow is strong enough to carry water past the well at
// that distance) and are tracked backward, 360 of them counter-clockwise from the flow direction,
// with more in between wherever neighbours end differently (bisection) or far
// apart. In order round the well their ends outline the zone: two neighbours
// that leave the tracking rectangle are joined along its edge; two that part at a
// stagnation point, where a dividing streamline runs, are joined through it along
// their own pathlines. The tracking rectangle is the plan widened by its larger
// side each way, so water that leaves the plan and comes back is still followed;
// the outline is then clipped to the plan, and a zone the clipping splits has
// several polygons.
#pragma once

#include <optional>
#include <vector>

#include "analysis/pathline.h"
#include "analysis/wells_field.h"

namespace quorlan::analysis {

inline constexpr int kZoneParticles = 360;

struct ZonePoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const ZonePoint&) const = default;
};

struct CaptureZone {
  int well = -1;              // index into the problem's wells
  std::optional<float> time;  // days; empty for the steady zone
  // Counter-clockwise rings within the plan, each without its first point repeated.
  std::vector<std::vector<ZonePoint>> polygons;
  float area = 0.0f;  // m2
  bool operator==(const CaptureZone&) const = default;
};

struct ZoneRequest {
  bool steady = true;
  std::vector<double> times;  // isochrones, days
  int particles = kZoneParticles;
};

// The zones of every extracting well, well by well: the steady zone first, then
// the isochrones in the order given. The tracer gives the capture radius, the
// time limit of the steady zone and the speed the stagnation end is measured
// against. A plan without extracting wells has none.
std::vector<CaptureZone> captureZones(const WellsField& field, const PathlineTracer& tracer,
                                      const ZoneRequest& request, int threads = 0);

// The tracking rectangle of the zones.
Domain zoneTrackingBounds(const Domain& plan);

}  // namespace quorlan::analysis
