// Capture maps: which nodes of a map grid over the plan lie in a capture zone,
// and the counts of many realisations reduced to probabilities.
//
// The counts are integers, so realisations added in any order, on any thread,
// or counted in parts and merged give the same bits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/capture_zones.h"
#include "analysis/flow_field.h"

namespace quorlan::ensemble {

inline constexpr int kDefaultMapNodes = 101;
inline constexpr int kLeastMapNodes = 2;
inline constexpr int kMostMapNodes = 1001;

// nx by ny nodes from corner to corner of the plan, row by row from yMin.
struct MapGrid {
  analysis::Domain plan;
  int nx = kDefaultMapNodes;
  int ny = kDefaultMapNodes;
  double x(int i) const { return plan.xMin + plan.width() * i / (nx - 1); }
  double y(int j) const { return plan.zMin + plan.height() * j / (ny - 1); }
  size_t nodes() const { return static_cast<size_t>(nx) * static_cast<size_t>(ny); }
  bool operator==(const MapGrid&) const = default;
};

// Whether the point lies within the zone's rings: the even-odd rule over all of
// them, so water a well does not take within its zone (a clockwise ring) is out.
bool insideZone(const analysis::CaptureZone& zone, double x, double y);

// One map: a well and a time (none: the steady zone).
struct MapKey {
  int well = -1;
  std::optional<float> time;
  bool operator==(const MapKey&) const = default;
};

class CaptureCounts {
 public:
  CaptureCounts() = default;
  CaptureCounts(const MapGrid& grid, std::vector<MapKey> keys);

  // One realisation: every node of every map counts once when it lies within that
  // map's zone (a zone of no map is left out, a map without its zone counts none).
  void add(const std::vector<analysis::CaptureZone>& zones);
  // One realisation from where the water of every node ends (analysis::nodeFates
  // on this grid): a node counts in a well's map when that well takes its water,
  // in an isochrone's when within its time.
  void addFates(const std::vector<analysis::NodeFate>& fates);
  // The counts of other realisations of the same grid and maps.
  void merge(const CaptureCounts& other);

  const MapGrid& grid() const { return grid_; }
  const std::vector<MapKey>& keys() const { return keys_; }
  int64_t realisations() const { return realisations_; }
  int64_t count(size_t key, size_t node) const { return counts_[key * grid_.nodes() + node]; }
  // The share of realisations that captured the node, and its Monte Carlo
  // standard error sqrt(p (1 - p) / N).
  double probability(size_t key, size_t node) const;
  double standardError(size_t key, size_t node) const;

  bool operator==(const CaptureCounts&) const = default;

 private:
  MapGrid grid_;
  std::vector<MapKey> keys_;
  std::vector<int64_t> counts_;
  int64_t realisations_ = 0;
};

}  // namespace quorlan::ensemble
