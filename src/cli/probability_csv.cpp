/*
 * Writes one CSV row per grid node for every capture map, taking the probability and its standard
 * error from the counts by map index and node index.
 */
#include "cli/probability_csv.h"

#include <string>

#include "model/number_text.h"

namespace quorlan::cli {

void writeProbabilityCsv(const ensemble::CaptureCounts& counts, std::ostream& out) {
  out << "x,y,well,time,probability,stderr\n";
  const ensemble::MapGrid& grid = counts.grid();
  std::string line;
  for (size_t key = 0; key < counts.keys().size(); ++key) {
    const ensemble::MapKey& map = counts.keys()[key];
    const std::string time = map.time ? text::formatG(*map.time, 9) : std::string("inf");
    for (int j = 0; j < grid.ny; ++j) {
      for (int i = 0; i < grid.nx; ++i) {
        // Nodes are numbered row by row: with nx 4, i 1 and j 2 give node 9.
        const size_t node = static_cast<size_t>(j) * grid.nx + i;
        line = text::formatG(grid.x(i), 9) + ',' + text::formatG(grid.y(j), 9) + ',' + std::to_string(map.well) +
               ',' + time + ',' + text::formatG(counts.probability(key, node), 9) + ',' +
               text::formatG(counts.standardError(key, node), 9) + '\n';
        out << line;
      }
    }
  }
}

}  // namespace quorlan::cli
