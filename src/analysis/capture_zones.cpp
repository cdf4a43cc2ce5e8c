#include "analysis/capture_zones.h"

#include <algorithm>
#include <cmath>

#include "analysis/polygon_clip.h"
#include "analysis/stagnation_points.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleTolerance = 1e-10;  // radians between neighbours where bisection stops
// Radians below which a long stretch between two ends is followed along a pathline
// instead of being refined further.
constexpr double kDetailTolerance = 1e-6;
constexpr double kLargestGap = 1.0 / 200;  // of the plan's larger side, between ends inside the plan
// Between two ends on the tracking edge, beyond which the water between them
// might belong to another well.
constexpr double kLargestEdgeGap = 0.05;
constexpr double kSameStagnation = 1e-3;  // of the plan's larger side
constexpr double kSpliceReach = 0.02;     // of the plan's larger side
constexpr int kMostRounds = 64;
constexpr size_t kMostParticles = 4000;  // per well
// The start circle lies well within the reach of its own well: at most this
// fraction of |c| / |q_other|, the distance at which the well's own flux equals
// that of everything else there.
constexpr double kStartReach = 0.25;

enum class EndKind { edge, well, stagnation, other };

// A particle traced backward from a well, with the steady zone's time limit.
struct Particle {
  double angle = 0.0;
  Pathline line;
};

// A particle as one zone sees it: its pathline cut at the zone's time.
struct Seen {
  double angle = 0.0;
  const std::vector<PathPoint>* points = nullptr;
  size_t vertices = 0;  // of `points` before the end
  Vector2 end;
  EndKind kind = EndKind::other;
  int well = -1;
  double outline = 0.0;  // position of an edge end along the tracking rectangle's outline
};

// How the outline runs from one particle's end to the next: straight or along the
// tracking edge (continuous), spliced through a dividing streamline (split), or
// not known yet: ends far apart that more particles between them will show to
// close up or not (unresolved).
enum class Join { continuous, split, unresolved };

struct Zone {
  size_t well = 0;  // index into the wells with zones
  std::optional<double> time;
  double timeLimit = 0.0;  // the steady limit, or the isochrone less the start circle
};

// Every zone of a well sees the same particles, each cut at its own time.
struct WellParticles {
  int well = 0;
  double startRadius = 0.0;
  std::vector<Particle> particles;  // by angle
};

double distance(const Vector2& a, const Vector2& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

Vector2 vectorOf(const PathPoint& p) {
  return {p.x, p.z};
}

// The vertex among the first `count` points nearest s, and how near.
std::pair<size_t, double> nearestVertex(const std::vector<PathPoint>& points, size_t count,
                                        const Vector2& s) {
  size_t best = 0;
  double bestDistance = INFINITY;
  for (size_t i = 0; i < count; ++i) {
    const double d = distance(vectorOf(points[i]), s);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return {best, bestDistance};
}

class ZoneBuilder {
 public:
  ZoneBuilder(const WellsField& field, const PathlineTracer& tracer, int threads)
      : field_(field),
        plan_(field.domain()),
        box_(zoneTrackingBounds(field.domain())),
        scale_(field.domain().scale()),
        threads_(threads) {
    settings_ = tracer.settings();
    settings_.bounds = box_;
    settings_.captureRadius = tracer.captureRadius();
    settings_.largestSpeed = tracer.largestSpeed();
    settings_.markerInterval = 0.0;
    captureRadius_ = tracer.captureRadius();
    stagnation_ = planStagnationPoints(field, threads, &box_);
    const Vector2 u = field.uniformFlux();
    flowAngle_ = u.x == 0.0 && u.z == 0.0 ? 0.0 : std::atan2(u.z, u.x);
  }

  std::vector<CaptureZone> build(const ZoneRequest& request) {
    std::vector<WellParticles> wells;
    std::vector<Zone> zones;
    const std::vector<PlanWell>& planWells = field_.wells();
    for (size_t w = 0; w < planWells.size(); ++w) {
      if (!(planWells[w].rate < 0.0)) continue;
      const double radius = startRadius(planWells[w]);
      // The time to cross the start circle to the well's centre in the radial flow.
      const double inner =
          kPi * radius * radius * field_.thickness() * field_.porosity() / std::fabs(planWells[w].rate);
      const size_t index = wells.size();
      wells.push_back({static_cast<int>(w), radius, {}});
      if (request.steady) zones.push_back({index, std::nullopt, settings_.timeLimit});
      for (double t : request.times) zones.push_back({index, t, std::min(t, settings_.timeLimit) - inner});
    }

    // The first particles of every well, then rounds of refinement wherever a
    // zone needs them, each round traced together.
    std::vector<std::pair<size_t, double>> wanted;
    for (size_t w = 0; w < wells.size(); ++w)
      for (int i = 0; i < request.particles; ++i)
        wanted.push_back({w, flowAngle_ + 2 * kPi * i / request.particles});
    for (int round = 0; round < kMostRounds && !wanted.empty(); ++round) {
      trace(wells, wanted);
      wanted.clear();
      for (const Zone& zone : zones) {
        if (!(zone.timeLimit > 0.0) || wells[zone.well].particles.size() >= kMostParticles) continue;
        const std::vector<Seen> seen = view(wells[zone.well], zone);
        for (size_t i = 0; i < seen.size(); ++i) {
          const Seen& a = seen[i];
          const Seen& b = seen[(i + 1) % seen.size()];
          const double gap = (i + 1 == seen.size() ? b.angle + 2 * kPi : b.angle) - a.angle;
          if (wantsMore(a, b, gap)) wanted.push_back({zone.well, a.angle + 0.5 * gap});
        }
      }
      std::sort(wanted.begin(), wanted.end());
      wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    }

    std::vector<CaptureZone> result;
    for (const Zone& zone : zones) {
      CaptureZone out;
      out.well = wells[zone.well].well;
      if (zone.time) out.time = static_cast<float>(*zone.time);
      if (zone.timeLimit > 0.0) {
        double area = 0.0;
        for (const Ring& piece : clipRingToRectangle(outline(view(wells[zone.well], zone)), plan_)) {
          area += signedArea(piece);
          std::vector<ZonePoint> ring;
          for (const Vector2& v : piece) ring.push_back({static_cast<float>(v.x), static_cast<float>(v.z)});
          out.polygons.push_back(std::move(ring));
        }
        out.area = static_cast<float>(area);
      }
      result.push_back(std::move(out));
    }
    return result;
  }

 private:
  void trace(std::vector<WellParticles>& wells, const std::vector<std::pair<size_t, double>>& wanted) {
    std::vector<Particle> traced(wanted.size());
    const PathlineTracer tracer(field_, settings_);
    parallelChunks(static_cast<int64_t>(wanted.size()), 1, threads_, nullptr,
                   [&](int64_t begin, int64_t end) {
                     for (int64_t i = begin; i < end; ++i) {
                       const auto [w, angle] = wanted[static_cast<size_t>(i)];
                       const PlanWell& well = field_.wells()[static_cast<size_t>(wells[w].well)];
                       const double r = wells[w].startRadius;
                       const PathlineStart start{well.x + r * std::cos(angle), well.y + r * std::sin(angle),
                                                 Direction::backward};
                       traced[static_cast<size_t>(i)] = {angle, tracer.trace(start)};
                     }
                   });
    for (size_t i = 0; i < wanted.size(); ++i)
      wells[wanted[i].first].particles.push_back(std::move(traced[i]));
    for (WellParticles& well : wells)
      std::sort(well.particles.begin(), well.particles.end(),
                [](const Particle& a, const Particle& b) { return a.angle < b.angle; });
  }

  // Twice the capture radius, as the well pathlines start, unless the rest of the
  // flow would carry particles that close past the well instead of from it.
  double startRadius(const PlanWell& well) const {
    const Vector2 all = field_.flux(well.x, well.y);  // leaves the well's own term out
    const double others = std::hypot(all.x, all.z);
    const double reach = others > 0.0 ? kStartReach * std::fabs(well.strength) / others : INFINITY;
    return std::min(2.0 * captureRadius_, reach);
  }

  // The well's particles as the zone sees them: each pathline cut at the zone's
  // time where it had not ended before.
  std::vector<Seen> view(const WellParticles& well, const Zone& zone) const {
    std::vector<Seen> seen;
    seen.reserve(well.particles.size());
    for (const Particle& p : well.particles) {
      const std::vector<PathPoint>& points = p.line.points;
      Seen s;
      s.angle = p.angle;
      s.points = &points;
      if (!(p.line.travelTime() > zone.timeLimit)) {
        s.vertices = points.size() - 1;
        s.end = vectorOf(points.back());
        s.well = p.line.well;
        switch (p.line.endReason) {
          case EndReason::boundary:
            s.kind = EndKind::edge;
            s.outline = outlinePosition(box_, s.end);
            break;
          case EndReason::well:
            s.kind = EndKind::well;
            break;
          case EndReason::stagnation:
            s.kind = EndKind::stagnation;
            break;
          default:
            s.kind = EndKind::other;
            break;
        }
      } else {
        size_t i = 1;
        while (i < points.size() && !(points[i].time > zone.timeLimit)) ++i;
        const PathPoint& a = points[i - 1];
        const PathPoint& b = points[i];
        const double t = (zone.timeLimit - a.time) / (static_cast<double>(b.time) - a.time);
        s.vertices = i;
        s.end = {a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
        s.kind = EndKind::other;
      }
      seen.push_back(s);
    }
    return seen;
  }

  double walk(const Seen& a, const Seen& b) const {
    double along = b.outline - a.outline;
    if (along < 0.0) along += outlineLength(box_);
    return along;
  }

  Join join(const Seen& a, const Seen& b) const {
    const double chord = distance(a.end, b.end);
    if (a.kind == EndKind::edge && b.kind == EndKind::edge) {
      if (walk(a, b) > 2.0 * chord + 1e-9 * scale_) return Join::split;
      return chord > kLargestEdgeGap * scale_ ? Join::unresolved : Join::continuous;
    }
    // Ends this close are joined straight whatever ended them (a particle that
    // reaches a well just within an isochrone's time, say, and its neighbour
    // that does not).
    if (chord <= kLargestGap * scale_) return Join::continuous;
    if (a.kind != b.kind) return Join::split;
    switch (a.kind) {
      case EndKind::well:
        return a.well == b.well ? Join::continuous : Join::split;
      case EndKind::stagnation:
        return chord <= kSameStagnation * scale_ ? Join::continuous : Join::split;
      case EndKind::edge:
      case EndKind::other:
        return Join::unresolved;
    }
    return Join::split;
  }

  // Whether a particle between a and b is wanted, `gap` radians apart.
  bool wantsMore(const Seen& a, const Seen& b, double gap) const {
    switch (join(a, b)) {
      case Join::continuous:
        return false;
      case Join::split:
        return gap > kAngleTolerance;
      case Join::unresolved:
        // Two ends on the edge far apart are split until shown otherwise; a long
        // stretch elsewhere is refined only where the plan shows it.
        if (a.kind == EndKind::edge) return gap > kAngleTolerance;
        return gap > kDetailTolerance && needsDetail(a, b);
    }
    return false;
  }

  // A long straight stretch of the outline across the plan.
  bool needsDetail(const Seen& a, const Seen& b) const {
    const Domain& r = plan_;
    return !(std::max(a.end.x, b.end.x) < r.xMin || std::min(a.end.x, b.end.x) > r.xMax ||
             std::max(a.end.z, b.end.z) < r.zMin || std::min(a.end.z, b.end.z) > r.zMax);
  }

  // The zone's outline before clipping.
  Ring outline(const std::vector<Seen>& seen) const {
    Ring ring;
    for (size_t i = 0; i < seen.size(); ++i) {
      const Seen& a = seen[i];
      const Seen& b = seen[(i + 1) % seen.size()];
      ring.push_back(a.end);
      const Join j = join(a, b);
      const bool edges = a.kind == EndKind::edge && b.kind == EndKind::edge;
      if (j == Join::split || (j == Join::unresolved && edges)) {
        splice(a, b, ring);
      } else if (j == Join::unresolved) {
        follow(a, b, ring);
      } else if (edges) {
        const std::vector<Vector2> corners = outlineCornersBetween(box_, a.outline, b.outline);
        ring.insert(ring.end(), corners.begin(), corners.end());
      }
    }
    Ring clean;
    for (const Vector2& v : ring)
      if (clean.empty() || distance(v, clean.back()) > 0.0) clean.push_back(v);
    while (clean.size() > 1 && distance(clean.front(), clean.back()) == 0.0) clean.pop_back();
    if (signedArea(clean) < 0.0) std::reverse(clean.begin(), clean.end());
    return clean;
  }

  // Between two neighbours that part at a dividing streamline: back along a's
  // pathline to where it passes the stagnation point, through the point, and out
  // along b's. Without a stagnation point near both, back along a to the well and
  // out along b.
  void splice(const Seen& a, const Seen& b, Ring& ring) const {
    size_t ia = 0, ib = 0;
    std::optional<Vector2> through;
    double closest = kSpliceReach * scale_;
    for (const Vector2& s : stagnation_) {
      const auto [i, da] = nearestVertex(*a.points, a.vertices, s);
      const auto [j, db] = nearestVertex(*b.points, b.vertices, s);
      if (std::max(da, db) < closest) closest = std::max(da, db), ia = i, ib = j, through = s;
    }
    for (size_t k = a.vertices; k-- > ia;) ring.push_back(vectorOf((*a.points)[k]));
    if (through) ring.push_back(*through);
    for (size_t k = ib; k < b.vertices; ++k) ring.push_back(vectorOf((*b.points)[k]));
  }

  // Between two ends far apart that no dividing streamline parts (an isochrone
  // near its cusp at a stagnation point), along whichever pathline passes the
  // other's end; straight if neither does.
  void follow(const Seen& a, const Seen& b, Ring& ring) const {
    const auto [ja, da] = nearestVertex(*a.points, a.vertices, b.end);
    const auto [jb, db] = nearestVertex(*b.points, b.vertices, a.end);
    if (std::min(da, db) > kLargestGap * scale_) return;
    if (db <= da) {
      for (size_t k = jb; k < b.vertices; ++k) ring.push_back(vectorOf((*b.points)[k]));
    } else {
      for (size_t k = a.vertices; k-- > ja;) ring.push_back(vectorOf((*a.points)[k]));
    }
  }

  const WellsField& field_;
  Domain plan_;
  Domain box_;
  double scale_;
  int threads_;
  TraceSettings settings_;
  double captureRadius_ = 0.0;
  double flowAngle_ = 0.0;
  std::vector<Vector2> stagnation_;
};

}  // namespace

Domain zoneTrackingBounds(const Domain& plan) {
  const double widen = plan.scale();
  return {plan.xMin - widen, plan.xMax + widen, plan.zMin - widen, plan.zMax + widen};
}

std::vector<CaptureZone> captureZones(const WellsField& field, const PathlineTracer& tracer,
                                      const ZoneRequest& request, int threads) {
  return ZoneBuilder(field, tracer, threads).build(request);
}

}  // namespace quorlan::analysis
