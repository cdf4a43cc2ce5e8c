#include "analysis/capture_zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "analysis/elements_field.h"
#include "analysis/polygon_clip.h"
#include "analysis/stagnation_points.h"
#include "model/number_text.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {

// Halvings of a cell's side that place a crossing: about 1e-2 of the cell, 1e-3
// for an isochrone, whose time changes fast near the steady zone's edge.
constexpr int kBisections = 7;
constexpr int kIsochroneBisections = 10;
// An isochrone's crossing is placed where the travel time is within this
// fraction of the isochrone's.
constexpr double kTimeTolerance = 1e-3;
constexpr int kCoarseCells = 8;           // the raster's first blocks, traced at their corners only
constexpr double kCellsAcross = 4.0;      // across the narrowest zone or the closest wells
constexpr double kStillWidening = 100.0;  // the tracking rectangle's reach without a regional flow

// Where the water from one point ends: the extracting well that takes it (or,
// past the wells' indices, the reach: wells + r for reach r), and when.
struct Probe {
  int well = -1;
  double time = INFINITY;
};

struct Zone {
  int well = 0;  // as Probe::well
  std::optional<double> time;
};

bool holds(const Zone& zone, const Probe& p) {
  return p.well == zone.well && (!zone.time || p.time <= *zone.time);
}

// A crossing to place on a raster side: from a point in the zone to one out of it.
struct Crossing {
  size_t zone = 0;
  int64_t side = 0;
  Vector2 in, out;
  Probe inProbe, outProbe;
};

class ZoneBuilder {
 public:
  ZoneBuilder(const FlowField& field, const PathlineTracer& tracer, int cells, int threads)
      : field_(field), plan_(field.domain()), threads_(threads), tracer_(field, settingsOf(field, tracer)) {
    const double longer = std::max(plan_.width(), plan_.height());
    nx_ = std::max(1, static_cast<int>(std::lround(cells * plan_.width() / longer)));
    ny_ = std::max(1, static_cast<int>(std::lround(cells * plan_.height() / longer)));
  }
  // A raster of exactly nx by ny cells.
  ZoneBuilder(const FlowField& field, const PathlineTracer& tracer, int nx, int ny, int threads)
      : field_(field), plan_(field.domain()), threads_(threads), tracer_(field, settingsOf(field, tracer)),
        nx_(nx), ny_(ny) {}

  // The targets besides the wells: the reaches, and whether the wells count.
  void setTargets(bool wells, const std::vector<ZoneReach>& reaches) {
    wells_ = wells;
    reaches_ = reaches;
    reachSegments_.clear();
    const ElementsField* elements = field_.elementsPlan();
    if (elements == nullptr) {
      reaches_.clear();
      return;
    }
    for (const ZoneReach& r : reaches_) {
      const std::vector<ElementVertex>& v = elements->definition().elements.lines[static_cast<size_t>(r.line)].vertices;
      for (int k = r.first; k <= r.last; ++k)
        reachSegments_.push_back({v[static_cast<size_t>(k)].x, v[static_cast<size_t>(k)].y,
                                  v[static_cast<size_t>(k) + 1].x, v[static_cast<size_t>(k) + 1].y});
    }
  }

  // Where the water of every node ends, found as the zones find it.
  std::vector<NodeFate> fates(std::span<const double> times) {
    times_.assign(times.begin(), times.end());
    probeNodes();
    std::vector<NodeFate> result(nodes_.size());
    for (size_t k = 0; k < nodes_.size(); ++k) result[k] = {nodes_[k].well, nodes_[k].time};
    return result;
  }

  CaptureZones build(const ZoneRequest& request) {
    std::vector<Zone> zones;
    const std::span<const PlanWell> wells = field_.planWells();
    setTargets(request.wells, request.reaches);
    const auto add = [&](int target) {
      if (request.steady) zones.push_back({target, std::nullopt});
      for (double t : request.times) zones.push_back({target, t});
    };
    for (size_t w = 0; w < wells.size() && wells_; ++w)
      if (wells[w].rate < 0.0) add(static_cast<int>(w));
    for (size_t r = 0; r < reaches_.size(); ++r) add(static_cast<int>(wells.size() + r));
    if (zones.empty()) return {};

    // The nodes, then the centres of the cells whose corners alternate, then the crossings.
    times_ = request.times;
    if (request.steady) {
      const Domain inner = plan_;
      const std::vector<Vector2> found = field_.wellsPlan() != nullptr
                                             ? planStagnationPoints(*field_.wellsPlan(), threads_, &inner)
                                             : stagnationPoints(field_, threads_);
      for (const Vector2& p : found)
        if (p.x > plan_.xMin && p.x < plan_.xMax && p.z > plan_.zMin && p.z < plan_.zMax) stagnation_.push_back(p);
    }
    probeNodes();
    std::vector<int64_t> saddles;
    for (int j = 0; j < ny_; ++j)
      for (int i = 0; i < nx_; ++i)
        for (const Zone& zone : zones) {
          const bool s0 = holds(zone, probeAt(i, j)), s1 = holds(zone, probeAt(i + 1, j));
          const bool s2 = holds(zone, probeAt(i + 1, j + 1)), s3 = holds(zone, probeAt(i, j + 1));
          if (s0 == s2 && s1 == s3 && s0 != s1) {
            saddles.push_back(static_cast<int64_t>(j) * nx_ + i);
            break;
          }
        }
    const std::vector<Probe> centres = probeAll(static_cast<int64_t>(saddles.size()), [&](int64_t k) {
      const int64_t c = saddles[static_cast<size_t>(k)];
      const Vector2 a = node(static_cast<int>(c % nx_), static_cast<int>(c / nx_));
      const Vector2 b = node(static_cast<int>(c % nx_) + 1, static_cast<int>(c / nx_) + 1);
      return Vector2{0.5 * (a.x + b.x), 0.5 * (a.z + b.z)};
    });
    for (size_t k = 0; k < saddles.size(); ++k) centre_[saddles[k]] = centres[k];

    std::vector<Crossing> crossings;
    for (size_t z = 0; z < zones.size(); ++z) sides(zones[z], z, crossings);
    std::vector<Vector2> placed(crossings.size());
    const std::atomic<bool>* cancel = tracer_.settings().cancel;
    parallelChunks(static_cast<int64_t>(crossings.size()), 1, threads_, cancel,
                   [&](int64_t begin, int64_t end) {
                     for (int64_t k = begin; k < end; ++k) {
                       const Crossing& c = crossings[static_cast<size_t>(k)];
                       placed[static_cast<size_t>(k)] = bisect(zones[c.zone], c);
                     }
                   });
    if (cancel != nullptr && cancel->load()) throw AnalysisCancelled();
    std::vector<std::unordered_map<int64_t, Vector2>> points(zones.size());
    for (size_t k = 0; k < crossings.size(); ++k) points[crossings[k].zone][crossings[k].side] = placed[k];

    std::vector<CaptureZone> result;
    for (size_t z = 0; z < zones.size(); ++z) {
      CaptureZone out;
      out.well = zones[z].well;  // a reach's target for now
      if (zones[z].time) out.time = static_cast<float>(*zones[z].time);
      double area = 0.0;
      for (const Ring& ring : rings(zones[z], points[z])) {
        area += signedArea(ring);
        std::vector<ZonePoint> polygon;
        for (const Vector2& v : ring) polygon.push_back({static_cast<float>(v.x), static_cast<float>(v.z)});
        out.polygons.push_back(std::move(polygon));
      }
      out.area = static_cast<float>(std::max(area, 0.0));
      result.push_back(std::move(out));
    }
    markWholeSteadyZones(result);
    CaptureZones split;
    for (CaptureZone& zone : result) {
      if (zone.well < static_cast<int>(wells.size())) {
        split.wells.push_back(std::move(zone));
        continue;
      }
      const ZoneReach reach = reaches_[static_cast<size_t>(zone.well) - wells.size()];
      zone.well = -1;
      split.reaches.push_back({reach, std::move(zone)});
    }
    return split;
  }

 private:
  static TraceSettings settingsOf(const FlowField& field, const PathlineTracer& tracer) {
    TraceSettings settings = tracer.settings();
    const Vector2 u = field.regionalFlux();
    settings.bounds = zoneTrackingBounds(field.domain(), u.x != 0.0 || u.z != 0.0);
    settings.captureRadius = tracer.captureRadius();
    settings.largestSpeed = tracer.largestSpeed();
    settings.markerInterval = 0.0;
    return settings;
  }

  Vector2 node(int i, int j) const {
    const double x = i == nx_ ? plan_.xMax : plan_.xMin + plan_.width() * i / nx_;
    const double y = j == ny_ ? plan_.zMax : plan_.zMin + plan_.height() * j / ny_;
    return {x, y};
  }
  const Probe& probeAt(int i, int j) const { return nodes_[static_cast<size_t>(j) * (nx_ + 1) + i]; }
  bool inside(int i, int j) const { return i >= 0 && j >= 0 && i <= nx_ && j <= ny_; }

  Probe probe(const Vector2& p) const { return probe(p, tracer_); }
  Probe probe(const Vector2& p, const PathlineTracer& tracer) const {
    const Pathline line = tracer.trace({p.x, p.z, Direction::forward});
    if (line.endReason == EndReason::lineSink) {
      for (size_t r = 0; r < reaches_.size(); ++r)
        if (line.element == reaches_[r].line && line.part >= reaches_[r].first && line.part <= reaches_[r].last)
          return {static_cast<int>(field_.planWells().size() + r), line.travelTime()};
      return {};
    }
    if (!wells_ || line.endReason != EndReason::well || line.well < 0) return {};
    if (!(field_.planWells()[static_cast<size_t>(line.well)].rate < 0.0)) return {};
    return {line.well, line.travelTime()};
  }

  template <typename Where>
  std::vector<Probe> probeAll(int64_t count, const Where& where) const {
    std::vector<Probe> probes(static_cast<size_t>(count));
    parallelChunks(count, 16, threads_, tracer_.settings().cancel, [&](int64_t begin, int64_t end) {
      for (int64_t k = begin; k < end; ++k) probes[static_cast<size_t>(k)] = probe(where(k));
    });
    if (tracer_.settings().cancel != nullptr && tracer_.settings().cancel->load()) throw AnalysisCancelled();
    return probes;
  }

  // Two probes of one class lie in the same zones.
  int64_t classOf(const Probe& p) const {
    if (p.well < 0) return -1;
    int64_t within = 0;
    for (double t : times_) within += p.time <= t ? 1 : 0;
    return p.well * static_cast<int64_t>(times_.size() + 1) + within;
  }

  // A block of the raster: the nodes i0..i1 by j0..j1.
  struct Block {
    int i0, i1, j0, j1;
  };

  // Whether the block must be split: its corners differ, a node probed on its
  // edge differs from them, or an extracting well lies within a block's size of it
  // (where a small zone may lie wholly inside).
  bool mixed(const Block& b, const std::vector<char>& known) const {
    const int64_t c = classOf(probeAt(b.i0, b.j0));
    for (int i = b.i0; i <= b.i1; ++i)
      for (int j : {b.j0, b.j1})
        if (known[index(i, j)] && classOf(probeAt(i, j)) != c) return true;
    for (int j = b.j0; j <= b.j1; ++j)
      for (int i : {b.i0, b.i1})
        if (known[index(i, j)] && classOf(probeAt(i, j)) != c) return true;
    const Vector2 low = node(b.i0, b.j0), high = node(b.i1, b.j1);
    const double wx = high.x - low.x, wy = high.z - low.z;
    for (const PlanWell& w : field_.planWells())
      if (w.rate < 0.0 && w.x >= low.x - wx && w.x <= high.x + wx && w.y >= low.z - wy && w.y <= high.z + wy)
        return true;
    // So too near a reach, whose zone may be a sliver along it.
    for (const std::array<double, 4>& r : reachSegments_)
      if (std::max(r[0], r[2]) >= low.x - wx && std::min(r[0], r[2]) <= high.x + wx &&
          std::max(r[1], r[3]) >= low.z - wy && std::min(r[1], r[3]) <= high.z + wy)
        return true;
    return false;
  }

  // The nodes' probes, traced where they may differ from their neighbours: blocks
  // of kCoarseCells are split in four wherever mixed, down to single cells, and
  // the nodes of the blocks left whole take their corners' probe. A block left
  // whole is split after all once a finer neighbour finds a node on its edge of
  // another class.
  void probeNodes() {
    nodes_.assign(static_cast<size_t>(nx_ + 1) * (ny_ + 1), Probe{});
    std::vector<char> known(nodes_.size(), 0);
    std::vector<int64_t> wanted;
    const auto want = [&](int i, int j) {
      if (!known[index(i, j)]) {
        known[index(i, j)] = 1;
        wanted.push_back(index(i, j));
      }
    };
    const auto probeWanted = [&] {
      std::sort(wanted.begin(), wanted.end());
      const std::vector<Probe> probes = probeAll(static_cast<int64_t>(wanted.size()), [&](int64_t k) {
        const int64_t n = wanted[static_cast<size_t>(k)];
        return node(static_cast<int>(n % (nx_ + 1)), static_cast<int>(n / (nx_ + 1)));
      });
      for (size_t k = 0; k < wanted.size(); ++k) nodes_[static_cast<size_t>(wanted[k])] = probes[k];
      wanted.clear();
    };
    std::vector<Block> blocks;
    for (int j = 0; j < ny_; j += kCoarseCells)
      for (int i = 0; i < nx_; i += kCoarseCells) {
        const Block b{i, std::min(i + kCoarseCells, nx_), j, std::min(j + kCoarseCells, ny_)};
        for (int jj : {b.j0, b.j1})
          for (int ii : {b.i0, b.i1}) want(ii, jj);
        blocks.push_back(b);
      }
    probeWanted();
    std::vector<Block> whole;
    while (!blocks.empty()) {
      std::vector<Block> split;
      for (const Block& b : blocks) (mixed(b, known) ? split : whole).push_back(b);
      std::vector<Block> next;
      while (!split.empty()) {
        for (const Block& b : split) {
          if (b.i1 - b.i0 <= 1 && b.j1 - b.j0 <= 1) continue;  // a cell: its corners are known
          const int mi = b.i1 - b.i0 > 1 ? (b.i0 + b.i1) / 2 : b.i0;
          const int mj = b.j1 - b.j0 > 1 ? (b.j0 + b.j1) / 2 : b.j0;
          for (int i : {b.i0, mi, b.i1})
            for (int j : {b.j0, mj, b.j1}) want(i, j);
          for (const Block& child : {Block{b.i0, mi, b.j0, mj}, Block{mi, b.i1, b.j0, mj},
                                     Block{b.i0, mi, mj, b.j1}, Block{mi, b.i1, mj, b.j1}})
            if (child.i1 > child.i0 && child.j1 > child.j0) next.push_back(child);
        }
        probeWanted();
        // The new probes may show blocks left whole to be mixed after all.
        split.clear();
        std::vector<Block> kept;
        for (const Block& b : whole) (mixed(b, known) ? split : kept).push_back(b);
        whole = std::move(kept);
      }
      blocks = std::move(next);
    }
    for (const Block& b : whole) {
      const Probe corner = probeAt(b.i0, b.j0);
      for (int j = b.j0; j <= b.j1; ++j)
        for (int i = b.i0; i <= b.i1; ++i)
          if (!known[index(i, j)]) nodes_[index(i, j)] = corner;
    }
  }

  size_t index(int i, int j) const { return static_cast<size_t>(j) * (nx_ + 1) + i; }

  // The point between a crossing's two ends where the zone's edge lies: by
  // bisection, or where both ends' water reaches the well (an isochrone within
  // the steady zone), by false position on the travel time (Illinois), which is
  // continuous there. An isochrone's crossings trace only up to a little beyond
  // its time: older water is out of it wherever it goes.
  Vector2 bisect(const Zone& zone, const Crossing& c) const {
    std::optional<PathlineTracer> limited;
    if (zone.time && 2.0 * *zone.time < tracer_.settings().timeLimit) {
      TraceSettings settings = tracer_.settings();
      settings.timeLimit = 2.0 * *zone.time;
      limited.emplace(field_, settings);
    }
    const PathlineTracer& tracer = limited ? *limited : tracer_;
    const auto at = [&](double s) {
      return Vector2{c.in.x + s * (c.out.x - c.in.x), c.in.z + s * (c.out.z - c.in.z)};
    };
    double low = 0.0, high = 1.0;  // in and out
    // Travel times less the isochrone's at both ends, while known.
    std::optional<double> fLow, fHigh;
    if (zone.time && c.outProbe.well == zone.well)
      fLow = c.inProbe.time - *zone.time, fHigh = c.outProbe.time - *zone.time;
    int side = 0;  // which end false position kept last, for the Illinois halving
    const int halvings = zone.time ? kIsochroneBisections : kBisections;
    for (int k = 0; k < 4 * halvings && high - low > std::ldexp(1.0, -halvings); ++k) {
      double s = 0.5 * (low + high);
      if (fLow && fHigh && *fHigh > *fLow)
        s = std::clamp(low + (high - low) * (-*fLow) / (*fHigh - *fLow), low, high);
      if (!(s > low && s < high)) s = 0.5 * (low + high);
      const Probe p = probe(at(s), tracer);
      const bool inside = holds(zone, p);
      if (fLow && fHigh && p.well == zone.well) {
        const double f = p.time - *zone.time;
        if (std::fabs(f) <= kTimeTolerance * *zone.time) return at(s);
        if (inside) {
          low = s, fLow = f;
          if (side < 0) *fHigh *= 0.5;
          side = -1;
        } else {
          high = s, fHigh = f;
          if (side > 0) *fLow *= 0.5;
          side = 1;
        }
      } else {
        (inside ? low : high) = s;
        fLow.reset();
        fHigh.reset();
      }
    }
    return at(0.5 * (low + high));
  }

  // The raster with a ring of nodes outside the plan, which no zone holds: node
  // (i, j) for i from -1 to nx + 1. Side 2 n runs from node n to the next in x,
  // side 2 n + 1 to the next in y.
  int64_t padded(int i, int j) const { return static_cast<int64_t>(j + 1) * (nx_ + 3) + (i + 1); }
  bool in(const Zone& zone, int i, int j) const { return inside(i, j) && holds(zone, probeAt(i, j)); }

  // The sides of the raster the zone's outline crosses within the plan.
  void sides(const Zone& zone, size_t z, std::vector<Crossing>& crossings) const {
    for (int j = 0; j <= ny_; ++j)
      for (int i = 0; i <= nx_; ++i) {
        const bool here = in(zone, i, j);
        if (i < nx_ && here != in(zone, i + 1, j))
          crossings.push_back({z, 2 * padded(i, j), here ? node(i, j) : node(i + 1, j),
                               here ? node(i + 1, j) : node(i, j), here ? probeAt(i, j) : probeAt(i + 1, j),
                               here ? probeAt(i + 1, j) : probeAt(i, j)});
        if (j < ny_ && here != in(zone, i, j + 1))
          crossings.push_back({z, 2 * padded(i, j) + 1, here ? node(i, j) : node(i, j + 1),
                               here ? node(i, j + 1) : node(i, j), here ? probeAt(i, j) : probeAt(i, j + 1),
                               here ? probeAt(i, j + 1) : probeAt(i, j)});
      }
  }

  // Where the outline crosses a side: placed by bisection within the plan, at the
  // node within the plan where the side leaves it.
  Vector2 crossingAt(int64_t side, const std::unordered_map<int64_t, Vector2>& placed) const {
    if (const auto found = placed.find(side); found != placed.end()) return found->second;
    const int64_t n = side / 2;
    const int i = static_cast<int>(n % (nx_ + 3)) - 1, j = static_cast<int>(n / (nx_ + 3)) - 1;
    if (inside(i, j)) return node(i, j);
    return side % 2 == 0 ? node(i + 1, j) : node(i, j + 1);
  }

  // Marching squares over the padded raster, the zone on the left of every piece.
  std::vector<Ring> rings(const Zone& zone, const std::unordered_map<int64_t, Vector2>& placed) const {
    std::unordered_map<int64_t, int64_t> next;
    std::vector<int64_t> order;
    for (int j = -1; j <= ny_; ++j)
      for (int i = -1; i <= nx_; ++i) {
        // Corners and sides counter-clockwise from the lower left.
        const bool s[4] = {in(zone, i, j), in(zone, i + 1, j), in(zone, i + 1, j + 1), in(zone, i, j + 1)};
        if (s[0] == s[1] && s[1] == s[2] && s[2] == s[3]) continue;
        const int64_t side[4] = {2 * padded(i, j), 2 * padded(i + 1, j) + 1, 2 * padded(i, j + 1),
                                 2 * padded(i, j) + 1};
        const bool saddle = s[0] == s[2] && s[1] == s[3];
        bool joined = true;  // a saddle's in corners meet through its centre
        if (saddle) joined = holds(zone, centre_.at(static_cast<int64_t>(j) * nx_ + i));
        for (int k = 0; k < 4; ++k) {
          if (!(s[k] && !s[(k + 1) % 4])) continue;  // leaves the zone along side k
          int to = (k + 1) % 4;
          if (saddle && !joined)
            to = (k + 3) % 4;
          else
            while (!(!s[to] && s[(to + 1) % 4])) to = (to + 1) % 4;
          next[side[k]] = side[to];
          order.push_back(side[k]);
        }
      }
    std::vector<Ring> result;
    std::unordered_map<int64_t, bool> done;
    for (int64_t first : order) {
      if (done[first]) continue;
      Ring ring;
      for (int64_t s = first; !done[s]; s = next.at(s)) {
        done[s] = true;
        ring.push_back(crossingAt(s, placed));
      }
      tidy(ring);
      if (!zone.time) throughStagnationPoints(ring);
      if (ring.size() >= 3 && signedArea(ring) != 0.0) result.push_back(std::move(ring));
    }
    return result;
  }

  // A steady zone's edge runs along dividing streamlines, through the stagnation
  // points they part at: a stagnation point within a quarter cell of the outline
  // takes the place of its nearest vertex there, or becomes a vertex of the piece
  // of the outline beside it.
  void throughStagnationPoints(Ring& ring) const {
    const double reach = 0.25 * std::min(plan_.width() / nx_, plan_.height() / ny_);
    for (const Vector2& p : stagnation_) {
      size_t vertex = ring.size();
      double nearestVertex = reach;
      for (size_t k = 0; k < ring.size(); ++k) {
        const double d = std::hypot(ring[k].x - p.x, ring[k].z - p.z);
        if (d < nearestVertex) nearestVertex = d, vertex = k;
      }
      size_t best = ring.size();
      double nearest = reach;
      for (size_t k = 0; k < ring.size(); ++k) {
        const Vector2& a = ring[k];
        const Vector2& b = ring[(k + 1) % ring.size()];
        const double dx = b.x - a.x, dy = b.z - a.z, length2 = dx * dx + dy * dy;
        if (!(length2 > 0.0)) continue;
        const double t = ((p.x - a.x) * dx + (p.z - a.z) * dy) / length2;
        if (!(t > 0.0 && t < 1.0)) continue;
        const double d = std::hypot(a.x + t * dx - p.x, a.z + t * dy - p.z);
        if (d < nearest) nearest = d, best = k;
      }
      if (best < ring.size() && nearest < 0.5 * nearestVertex)
        ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(best) + 1, p);
      else if (vertex < ring.size())
        ring[vertex] = p;
    }
  }

  // Without repeated points, nor the nodes along a straight run of the plan's edge.
  void tidy(Ring& ring) const {
    const auto onEdge = [&](const Vector2& a, const Vector2& b, const Vector2& c) {
      for (double x : {plan_.xMin, plan_.xMax})
        if (a.x == x && b.x == x && c.x == x) return true;
      for (double y : {plan_.zMin, plan_.zMax})
        if (a.z == y && b.z == y && c.z == y) return true;
      return false;
    };
    Ring kept;
    for (const Vector2& v : ring)
      if (kept.empty() || v.x != kept.back().x || v.z != kept.back().z) kept.push_back(v);
    while (kept.size() > 1 && kept.front() == kept.back()) kept.pop_back();
    bool changed = true;
    while (changed && kept.size() >= 3) {
      changed = false;
      Ring shorter;
      for (size_t k = 0; k < kept.size(); ++k) {
        const Vector2& before = shorter.empty() ? kept.back() : shorter.back();
        const Vector2& after = kept[(k + 1) % kept.size()];
        if (onEdge(before, kept[k], after)) {
          changed = true;
          continue;
        }
        shorter.push_back(kept[k]);
      }
      kept = std::move(shorter);
    }
    ring = std::move(kept);
  }

  // An isochrone whose outline is the steady zone's: every point of the zone in
  // the plan is reached within its time.
  static void markWholeSteadyZones(std::vector<CaptureZone>& zones) {
    const CaptureZone* steady = nullptr;
    for (CaptureZone& zone : zones) {
      if (!zone.time) {
        steady = &zone;
        continue;
      }
      if (steady != nullptr && steady->well == zone.well && !zone.polygons.empty())
        zone.wholeSteadyZone = zone.polygons == steady->polygons;
    }
  }

  const FlowField& field_;
  Domain plan_;
  int threads_;
  PathlineTracer tracer_;
  bool wells_ = true;
  std::vector<ZoneReach> reaches_;
  std::vector<std::array<double, 4>> reachSegments_;  // x1, y1, x2, y2 of each reach's segments
  int nx_ = 1, ny_ = 1;
  std::vector<double> times_;
  std::vector<Vector2> stagnation_;  // within the plan
  std::vector<Probe> nodes_;
  std::unordered_map<int64_t, Probe> centre_;
};

}  // namespace

std::vector<std::vector<size_t>> zoneParts(const CaptureZone& zone) {
  std::vector<Ring> rings;
  for (const std::vector<ZonePoint>& points : zone.polygons) {
    Ring ring;
    for (const ZonePoint& p : points) ring.push_back({p.x, p.z});
    rings.push_back(std::move(ring));
  }
  std::vector<std::vector<size_t>> parts;
  for (size_t r = 0; r < rings.size(); ++r)
    if (!(signedArea(rings[r]) < 0.0)) parts.push_back({r});
  for (size_t r = 0; r < rings.size(); ++r) {
    if (!(signedArea(rings[r]) < 0.0) || rings[r].empty()) continue;
    // Within the smallest outline that holds it (an outline may lie in another's hole).
    std::vector<size_t>* holder = nullptr;
    double smallest = INFINITY;
    for (std::vector<size_t>& part : parts) {
      const double area = signedArea(rings[part[0]]);
      if (area < smallest && insideRing(rings[part[0]], rings[r][0])) smallest = area, holder = &part;
    }
    if (holder != nullptr) holder->push_back(r);
  }
  return parts;
}

int zoneCells(const FlowField& field) {
  const Domain& plan = field.domain();
  const double scale = std::max(plan.width(), plan.height());
  double narrowest = INFINITY;
  const std::span<const PlanWell> wells = field.planWells();
  for (size_t w = 0; w < wells.size(); ++w) {
    if (!(wells[w].rate < 0.0)) continue;
    // Far from the well its zone is Q / (b |q|) wide, q the rest of the flow at it
    // (the flux at a well's centre leaves its own term out).
    const Vector2 q = field.flux(wells[w].x, wells[w].y);
    const double others = std::hypot(q.x, q.z);
    if (others > 0.0)
      narrowest = std::min(narrowest, std::fabs(wells[w].rate) / (field.aquiferThickness() * others));
    for (size_t v = 0; v < wells.size(); ++v)
      if (v != w && wells[v].rate != 0.0)
        narrowest = std::min(narrowest, std::hypot(wells[v].x - wells[w].x, wells[v].y - wells[w].y));
  }
  if (!(narrowest > 0.0) || !std::isfinite(narrowest)) return kLeastZoneCells;
  const double cells = std::ceil(kCellsAcross * scale / narrowest);
  return static_cast<int>(
      std::clamp(cells, static_cast<double>(kLeastZoneCells), static_cast<double>(kMostZoneCells)));
}

double zoneWork(const ProblemDefinition& problem, int zones) {
  const WellsField field(problem);
  int64_t extracting = 0;
  for (const PlanWell& w : field.wells()) extracting += w.rate < 0.0 ? 1 : 0;
  if (extracting == 0 || zones <= 0) return 0.0;
  const Domain& plan = field.domain();
  const double cells = zoneCells(field);
  const double longer = std::max(plan.width(), plan.height());
  const double nodes = (cells * plan.width() / longer + 1) * (cells * plan.height() / longer + 1);
  // The nodes once; then about as many crossings per zone as the raster has along
  // one side per well's share of it, each placed by kBisections pathlines.
  const double crossings = zones * extracting * 4.0 * std::sqrt(nodes / static_cast<double>(extracting));
  constexpr double kEvaluationsPerPathline = 600.0;
  return (nodes + crossings * kBisections) * kEvaluationsPerPathline *
         static_cast<double>(field.wells().size());
}

std::optional<std::string> zoneRefusal(const ProblemDefinition& problem, int zones) {
  const double work = zoneWork(problem, zones);
  if (!(work > kMostZoneWork)) return std::nullopt;
  return "Capture zones of " + text::formatD(problem.wellCount()) + " wells need about " +
         text::formatD(static_cast<int64_t>(std::ceil(work / 1e9))) + " billion well terms, more than the " +
         text::formatD(static_cast<int64_t>(kMostZoneWork / 1e9)) +
         " billion they may take; ask for fewer wells or fewer isochrones.";
}

Domain zoneTrackingBounds(const Domain& plan, bool regionalFlow) {
  // Without a regional flow the water between the wells runs round circles
  // (doublets) that reach far beyond the plan before they come back.
  const double widen = (regionalFlow ? 1.0 : kStillWidening) * plan.scale();
  return {plan.xMin - widen, plan.xMax + widen, plan.zMin - widen, plan.zMax + widen};
}

std::vector<NodeFate> nodeFates(const FlowField& field, const PathlineTracer& tracer, int nx, int ny,
                                std::span<const double> times, int threads) {
  if (nx < 2 || ny < 2) return {};
  return ZoneBuilder(field, tracer, nx - 1, ny - 1, threads).fates(times);
}

std::vector<CaptureZone> captureZones(const FlowField& field, const PathlineTracer& tracer,
                                      const ZoneRequest& request, int threads) {
  ZoneRequest wellsOnly = request;
  wellsOnly.wells = true;
  wellsOnly.reaches.clear();
  const int cells = request.cells > 0 ? request.cells : zoneCells(field);
  return ZoneBuilder(field, tracer, cells, threads).build(wellsOnly).wells;
}

CaptureZones wellAndReachZones(const FlowField& field, const PathlineTracer& tracer, const ZoneRequest& request,
                               int threads) {
  ZoneRequest resolved = request;
  for (ZoneReach& reach : resolved.reaches) {
    if (field.elementsPlan() == nullptr) return {};
    const ProblemDefinition& problem = field.elementsPlan()->definition();
    if (reachRefusal(problem, reach)) return {};
    if (reach.last < 0) reach.last = static_cast<int>(problem.elements.lines[static_cast<size_t>(reach.line)].vertices.size()) - 2;
  }
  // Reaches that share a segment are made in passes of their own, so that each
  // zone is its reach's whole; the first pass has the wells.
  std::vector<std::vector<size_t>> passes;
  const auto shares = [&](size_t a, size_t b) {
    const ZoneReach& x = resolved.reaches[a];
    const ZoneReach& y = resolved.reaches[b];
    return x.line == y.line && x.first <= y.last && y.first <= x.last;
  };
  for (size_t r = 0; r < resolved.reaches.size(); ++r) {
    size_t pass = 0;
    while (pass < passes.size() &&
           std::any_of(passes[pass].begin(), passes[pass].end(), [&](size_t other) { return shares(r, other); }))
      ++pass;
    if (pass == passes.size()) passes.emplace_back();
    passes[pass].push_back(r);
  }
  const int cells = request.cells > 0 ? request.cells : zoneCells(field);
  if (passes.empty()) return ZoneBuilder(field, tracer, cells, threads).build(resolved);
  CaptureZones result;
  std::vector<std::vector<ReachZone>> byReach(resolved.reaches.size());
  for (size_t pass = 0; pass < passes.size(); ++pass) {
    ZoneRequest one = resolved;
    one.wells = resolved.wells && pass == 0;
    one.reaches.clear();
    for (const size_t r : passes[pass]) one.reaches.push_back(resolved.reaches[r]);
    CaptureZones made = ZoneBuilder(field, tracer, cells, threads).build(one);
    if (pass == 0) result.wells = std::move(made.wells);
    // Each reach's zones come steady first, then by time, reach after reach.
    const size_t each = made.reaches.size() / passes[pass].size();
    for (size_t k = 0; k < made.reaches.size(); ++k)
      byReach[passes[pass][k / each]].push_back(std::move(made.reaches[k]));
  }
  for (std::vector<ReachZone>& zones : byReach)
    for (ReachZone& zone : zones) result.reaches.push_back(std::move(zone));
  return result;
}

std::optional<std::string> reachRefusal(const ProblemDefinition& problem, const ZoneReach& reach) {
  const std::vector<LineElement>& lines = problem.elements.lines;
  if (reach.line < 0 || static_cast<size_t>(reach.line) >= lines.size())
    return "there is no line element " + text::formatD(reach.line + 1) + "; the plan has " +
           text::formatD(static_cast<int64_t>(lines.size()));
  const LineElement& line = lines[static_cast<size_t>(reach.line)];
  const char* kind = line.kind == LineElementKind::river    ? "river"
                     : line.kind == LineElementKind::drain  ? "drain"
                     : line.kind == LineElementKind::lineSink ? "line sink"
                     : line.kind == LineElementKind::wall   ? "wall"
                                                            : "leaky wall";
  std::string label = std::string(kind) + " " + text::formatD(reach.line + 1);
  if (!line.name.empty()) label += " (" + line.name + ")";
  if (line.kind == LineElementKind::wall || line.kind == LineElementKind::leakyWall)
    return label + " takes no water; a zone belongs to a river, drain or line sink";
  const int segments = static_cast<int>(line.vertices.size()) - 1;
  const int last = reach.last < 0 ? segments - 1 : reach.last;
  if (reach.first < 0 || last < reach.first || last >= segments)
    return label + " has segments 1 to " + text::formatD(segments) + "; the reach " +
           text::formatD(reach.first + 1) + " to " + text::formatD(last + 1) + " is not among them";
  return std::nullopt;
}

}  // namespace quorlan::analysis
