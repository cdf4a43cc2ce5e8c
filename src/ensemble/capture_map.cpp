/*
 * Counts, for each map and grid node, how many realisations captured the node, and turns the
 * counts into probabilities. A realisation comes in either as zones, with every node tested
 * against their rings, or as node fates already traced. Both ways raise the same realisation
 * total, which the probability and its standard error divide by.
 */
#include "ensemble/capture_map.h"

#include <cmath>
#include <stdexcept>

namespace quorlan::ensemble {

bool insideZone(const analysis::CaptureZone& zone, double x, double y) {
  bool inside = false;
  for (const std::vector<analysis::ZonePoint>& ring : zone.polygons) {
    const size_t n = ring.size();
    // j trails i by one and starts at the last point, so the closing side is tested even when the
    // ring does not repeat its first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = ring[i].x, yi = ring[i].z, xj = ring[j].x, yj = ring[j].z;
      // A crossing of the ray towards +x by the side from j to i (half-open in y,
      // so a vertex on the ray counts once).
      if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) inside = !inside;
    }
  }
  return inside;
}

// The size is taken from keys_, as keys has been moved from by then; this relies on keys_ being
// declared before counts_.
CaptureCounts::CaptureCounts(const MapGrid& grid, std::vector<MapKey> keys)
    : grid_(grid), keys_(std::move(keys)), counts_(keys_.size() * grid.nodes(), 0) {}

void CaptureCounts::add(const std::vector<analysis::CaptureZone>& zones) {
  for (const analysis::CaptureZone& zone : zones) {
    size_t key = 0;
    while (key < keys_.size() && !(keys_[key] == MapKey{zone.well, zone.time})) ++key;
    if (key == keys_.size()) continue;
    // Each key owns one block of nodes() counts: on a 3 by 2 grid, key 1 at i = 2, j = 1 is entry
    // 6 + 3 + 2 = 11.
    int64_t* counts = &counts_[key * grid_.nodes()];
    for (int j = 0; j < grid_.ny; ++j)
      for (int i = 0; i < grid_.nx; ++i)
        if (insideZone(zone, grid_.x(i), grid_.y(j))) ++counts[static_cast<size_t>(j) * grid_.nx + i];
  }
  // Raised even when no zone matched a map, since a realisation that captures nothing still
  // belongs in the denominator.
  ++realisations_;
}

void CaptureCounts::addFates(const std::vector<analysis::NodeFate>& fates) {
  if (fates.size() != grid_.nodes()) throw std::invalid_argument("node fates of another grid");
  for (size_t key = 0; key < keys_.size(); ++key) {
    const MapKey& map = keys_[key];
    int64_t* counts = &counts_[key * grid_.nodes()];
    for (size_t n = 0; n < fates.size(); ++n)
      if (fates[n].well == map.well && (!map.time || fates[n].time <= static_cast<double>(*map.time)))
        ++counts[n];
  }
  ++realisations_;
}

void CaptureCounts::merge(const CaptureCounts& other) {
  // Checked before anything is added, so a refused merge leaves these counts as they were.
  if (!(other.grid_ == grid_) || !(other.keys_ == keys_))
    throw std::invalid_argument("capture counts of different maps cannot be merged");
  for (size_t k = 0; k < counts_.size(); ++k) counts_[k] += other.counts_[k];
  realisations_ += other.realisations_;
}

double CaptureCounts::probability(size_t key, size_t node) const {
  if (realisations_ == 0) return 0.0;
  return static_cast<double>(count(key, node)) / static_cast<double>(realisations_);
}

double CaptureCounts::standardError(size_t key, size_t node) const {
  if (realisations_ == 0) return 0.0;
  const double p = probability(key, node);
  // With p = 0.25 and 100 realisations this is sqrt(0.1875 / 100), about 0.043; it is 0 when p is
  // 0 or 1.
  return std::sqrt(p * (1.0 - p) / static_cast<double>(realisations_));
}

}  // namespace quorlan::ensemble
