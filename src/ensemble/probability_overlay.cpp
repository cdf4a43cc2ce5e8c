/*
 * Traces the probability contours of each capture map and appends them to the overlay. The tracer
 * gets its coordinates and levels once and its grid anew for each map; its callback joins the
 * pieces into lines and labels the first line of each level.
 */
#include "ensemble/probability_overlay.h"

#include <string>

#include "plot/contour_tracer.h"
#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

namespace {

std::string shown(float value) {
  return fallback::toCharsShortest(value);
}

}  // namespace

void addProbabilityContours(const CaptureCounts& counts, FlowNetOverlay& overlay) {
  const MapGrid& grid = counts.grid();
  // Contours need at least one grid cell, and a probability at least one realisation; otherwise
  // the overlay stays as it was, legend included.
  if (grid.nx < 2 || grid.ny < 2 || counts.realisations() == 0) return;
  ContourTracer tracer;
  tracer.work.resize(grid.nx, grid.ny);
  // The tracer's arrays are filled from index 1, hence the shift by one here and in the grid
  // below.
  for (int i = 0; i < grid.nx; ++i) tracer.work.workX[static_cast<size_t>(i) + 1] = static_cast<float>(grid.x(i));
  for (int j = 0; j < grid.ny; ++j) tracer.work.workZ[static_cast<size_t>(j) + 1] = static_cast<float>(grid.y(j));
  tracer.work.levelCount = static_cast<int32_t>(std::size(kProbabilityLevels));
  tracer.work.workLevels.assign(std::begin(kProbabilityLevels), std::end(kProbabilityLevels));
  for (size_t key = 0; key < counts.keys().size(); ++key) {
    // The tracer's grid runs along j first, the counts along i first. With nx = 3 and ny = 2, node
    // i = 2, j = 1 is count 5 and tracer entry 6.
    for (int i = 0; i < grid.nx; ++i)
      for (int j = 0; j < grid.ny; ++j)
        tracer.work.workGrid[1 + static_cast<size_t>(j) + static_cast<size_t>(i) * grid.ny] =
            static_cast<float>(counts.probability(key, static_cast<size_t>(j) * grid.nx + i));
    const MapKey& map = counts.keys()[key];
    // Where this map's lines begin, so that labels are sought among its own lines and not those of
    // earlier maps.
    const size_t first = overlay.labelledLines.size();
    tracer.Trace(grid.nx, grid.ny, [&](float level, std::span<const WorldPoint> points, bool continues) {
      // The second test keeps a map's first piece from being joined to the previous map's last
      // line.
      if (!continues || overlay.labelledLines.size() == first) {
        size_t k = 0;
        while (k + 1 < std::size(kProbabilityLevels) && kProbabilityLevels[k] != level) ++k;
        // The colour stands for the level here, so the colours must differ from one another.
        bool labelled = false;
        for (size_t m = first; m < overlay.labelledLines.size(); ++m)
          labelled = labelled || overlay.labelledLines[m].color == kProbabilityColors[k];
        std::string label;
        if (!labelled)
          label = "P " + shown(level) + (map.time ? " (" + shown(*map.time) + " d)" : "");
        overlay.labelledLines.push_back({{}, std::move(label), kProbabilityColors[k]});
      }
      std::vector<WorldPoint>& line = overlay.labelledLines.back().points;
      // A continued piece starts where the one before it ended.
      line.insert(line.end(), points.begin() + (continues && !line.empty() ? 1 : 0), points.end());
    });
  }
  overlay.legend.push_back("Capture probability (light orange to brown): 0.1, 0.5, 0.9, over " +
                           std::to_string(counts.realisations()) + " realisations");
}

}  // namespace quorlan::ensemble
