/*
 * Writes the computed head and psi grids as CSV text, one line per node, building each line in a
 * reused string before sending it to the stream. The loop limits come from both the stored sizes
 * and the coordinate lists.
 */
#include "cli/grid_csv.h"

#include <algorithm>
#include <string>

#include "model/number_text.h"

namespace quorlan::cli {

void writeGridCsv(const ProblemState& s, std::ostream& out, const std::vector<float>* ages) {
  out << (ages != nullptr ? "i,j,x,z,head,psi,age\n" : "i,j,x,z,head,psi\n");
  // Bounded by the lists as well, so a state read from a damaged file cannot make
  // this read past them.
  const size_t columns =
      std::min(static_cast<size_t>(std::max(s.result.resultNx, 0)), s.result.xCoords.size());
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // counts.
  const size_t rows = std::min(static_cast<size_t>(std::max(s.result.resultNz, 0)), s.result.zCoords.size());
  // The stride keeps the full stored row count, not the limited one: with resultNz 10 and 8 z
  // coordinates, the second column still starts at node 10.
  const size_t stride = static_cast<size_t>(std::max(s.result.resultNz, 0));
  std::string line;
  for (size_t i = 0; i < columns; ++i) {
    for (size_t j = 0; j < rows; ++j) {
      const size_t node =
          nodeIndex(static_cast<int64_t>(i), static_cast<int64_t>(j), static_cast<int64_t>(stride));
      // Ends the table at the first node either grid lacks; lines already written stay.
      if (node >= s.result.headGrid.size() || node >= s.result.psiGrid.size()) return;
      line.clear();
      line += std::to_string(i);
      line += ',';
      line += std::to_string(j);
      for (float value :
           {s.result.xCoords[i], s.result.zCoords[j], s.result.headGrid[node], s.result.psiGrid[node]}) {
        line += ',';
        line += text::formatG(value, 9);
      }
      if (ages != nullptr && node < ages->size()) {
        line += ',';
        line += text::formatG((*ages)[node], 9);
      }
      line += '\n';
      out << line;
    }
  }
}

}  // namespace quorlan::cli
