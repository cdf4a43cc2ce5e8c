#include "plot/contour_joining.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace quorlan {

namespace {

// Ends are found through a hash of cells of the tolerance's size; an end is
// looked for in its own cell and the eight around it.
struct EndIndex {
  double cell = 1.0;
  std::unordered_map<uint64_t, std::vector<size_t>> cells;  // end id = line * 2 + (0 start, 1 end)

  static uint64_t key(int64_t i, int64_t j) {
    return (static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(j);
  }
  int64_t cellOf(float v) const { return static_cast<int64_t>(std::floor(v / cell)); }
  void add(const WorldPoint& p, size_t id) { cells[key(cellOf(p.x), cellOf(p.z))].push_back(id); }
};

}  // namespace

std::vector<ContourLine> joinContourLines(std::vector<ContourLine> lines) {
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const ContourLine& l) { return l.empty(); }),
              lines.end());
  if (lines.size() < 2) return lines;

  double largest = 1.0;
  for (const ContourLine& line : lines)
    for (const WorldPoint& p : line) largest = std::max({largest, std::fabs(double{p.x}), std::fabs(double{p.z})});
  const double tolerance = 8.0 * FLT_EPSILON * largest;
  auto near = [&](const WorldPoint& a, const WorldPoint& b) {
    return std::fabs(double{a.x} - b.x) <= tolerance && std::fabs(double{a.z} - b.z) <= tolerance;
  };

  // A line split after 50 points may go on by running back to where it was: drop
  // that last point, which the line already holds, so the line ends where the
  // contour goes on.
  for (ContourLine& line : lines)
    if (line.size() >= 3 && near(line.back(), line[line.size() - 3])) line.pop_back();

  EndIndex index;
  index.cell = tolerance;
  for (size_t i = 0; i < lines.size(); ++i) {
    index.add(lines[i].front(), 2 * i);
    index.add(lines[i].back(), 2 * i + 1);
  }
  std::vector<bool> used(lines.size(), false);
  // The lowest-numbered unused end that meets p.
  auto meeting = [&](const WorldPoint& p) -> std::optional<size_t> {
    std::optional<size_t> best;
    const int64_t ci = index.cellOf(p.x), cj = index.cellOf(p.z);
    for (int64_t di = -1; di <= 1; ++di)
      for (int64_t dj = -1; dj <= 1; ++dj) {
        const auto found = index.cells.find(EndIndex::key(ci + di, cj + dj));
        if (found == index.cells.end()) continue;
        for (const size_t id : found->second) {
          const ContourLine& other = lines[id / 2];
          if (used[id / 2] || !near(p, id % 2 == 0 ? other.front() : other.back())) continue;
          if (!best || id < *best) best = id;
        }
      }
    return best;
  };

  std::vector<ContourLine> joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    ContourLine chain = std::move(lines[i]);
    // Forward from the chain's end, then backward from its start.
    while (const auto id = meeting(chain.back())) {
      ContourLine& next = lines[*id / 2];
      used[*id / 2] = true;
      if (*id % 2 == 1) std::reverse(next.begin(), next.end());
      chain.insert(chain.end(), next.begin(), next.end());
    }
    std::vector<size_t> before;  // lines to go in front, nearest first, each turned to end at the next
    for (WorldPoint front = chain.front(); const auto id = meeting(front);) {
      ContourLine& line = lines[*id / 2];
      used[*id / 2] = true;
      if (*id % 2 == 0) std::reverse(line.begin(), line.end());
      front = line.front();
      before.push_back(*id / 2);
    }
    if (!before.empty()) {
      ContourLine whole;
      for (auto k = before.rbegin(); k != before.rend(); ++k) whole.insert(whole.end(), lines[*k].begin(), lines[*k].end());
      whole.insert(whole.end(), chain.begin(), chain.end());
      chain = std::move(whole);
    }
    joined.push_back(std::move(chain));
  }
  return joined;
}

}  // namespace quorlan
