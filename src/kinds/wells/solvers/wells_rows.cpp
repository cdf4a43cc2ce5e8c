#include "kinds/wells/solvers/wells_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorlan {

namespace {

constexpr double kRemovalDistance = 0.0011;
constexpr double kInsertionOffset = 0.001;

// One pair of rows to insert: below and above every well of a cluster, in the
// interval between rows `interval` and `interval` + 1.
struct RowPair {
  int interval = 0;
  float below = 0.0f;
  float above = 0.0f;
  bool fits = true;  // false: the pair cannot be told apart from its neighbours
};

// Removes every row within 0.0011 of some well's y, keeping the order of the rest
// (what removing them one at a time gives). Each row is checked against the wells
// nearest to it in y, so that fine grids with many wells stay fast.
void removeRowsNearWells(const std::vector<Well>& wells, std::vector<float>& z) {
  std::vector<double> wellYs;
  for (const Well& well : wells) wellYs.push_back(well.y);
  std::sort(wellYs.begin(), wellYs.end());
  size_t kept = 0;
  for (size_t j = 0; j < z.size(); ++j) {
    const double y = z[j];
    const auto above = std::lower_bound(wellYs.begin(), wellYs.end(), y);
    const bool nearAbove = above != wellYs.end() && std::fabs(y - *above) < kRemovalDistance;
    const bool nearBelow = above != wellYs.begin() && std::fabs(y - *(above - 1)) < kRemovalDistance;
    if (!nearAbove && !nearBelow) z[kept++] = z[j];
  }
  z.resize(kept);
}

// The first interval l with z[l] < y < z[l+1] of ascending rows, or -1.
int intervalOf(const std::vector<float>& z, float y) {
  const auto first = z.begin();
  const auto end = z.end();
  const auto atOrAbove = std::lower_bound(first, end, y);
  const auto above = std::upper_bound(atOrAbove, end, y);
  // A row exactly at y leaves no interval with y strictly inside.
  if (atOrAbove != above || atOrAbove == first || atOrAbove == end) return -1;
  return static_cast<int>(atOrAbove - first) - 1;
}

// The rows 0.001 below and above y; where single precision cannot hold them apart
// from y (large coordinates), the nearest values that it can.
void pairAround(float y, float& below, float& above) {
  below = static_cast<float>(y - kInsertionOffset);
  above = static_cast<float>(y + kInsertionOffset);
  if (!(below < y)) below = std::nextafter(y, -INFINITY);
  if (!(above > y)) above = std::nextafter(y, INFINITY);
}

// The pairs to insert, in ascending y: one per marked well, except that wells whose
// pairs would overlap share one pair around all of them, so that the rows ascend
// strictly and no band of rows reaches across a cut.
std::vector<RowPair> plannedPairs(const std::vector<Well>& sorted, const std::vector<float>& z) {
  std::vector<RowPair> pairs;
  const int rows = static_cast<int>(z.size());
  if (rows < 2) return pairs;
  const int count = static_cast<int>(sorted.size());
  for (int w = 0; w < count; ++w) {
    const float y = sorted[w].y;
    const bool inPlan = z[0] <= y && y <= z[rows - 1];
    const bool lastWithThisY = w + 1 == count || sorted[w + 1].y != y;
    if (!inPlan || !lastWithThisY) continue;
    const int interval = intervalOf(z, y);
    if (interval < 0) continue;
    RowPair pair;
    pair.interval = interval;
    pairAround(y, pair.below, pair.above);
    if (!pairs.empty() && pairs.back().interval == interval && pair.below <= pairs.back().above) {
      pairs.back().above = pair.above;
    } else {
      pairs.push_back(pair);
    }
  }
  for (RowPair& pair : pairs) pair.fits = z[pair.interval] < pair.below && pair.above < z[pair.interval + 1];
  return pairs;
}

// wellRow and psiBandCutY of the sorted wells over the rows z.
void wellRowsOf(const std::vector<Well>& sorted, const std::vector<float>& z, GridLayout& layout) {
  const int count = static_cast<int>(sorted.size());
  const int rows = static_cast<int>(z.size());
  layout.wellRow.assign(static_cast<size_t>(count), 0);
  layout.psiBandCutY.assign(static_cast<size_t>(count), 0.0f);
  for (int w = 0; w < count; ++w) {
    layout.psiBandCutY[w] = sorted[w].y;
    // The first k with z[k] < y <= z[k+1] of the ascending rows: k + 1 is the first
    // row at or above y.
    const auto atOrAbove = std::lower_bound(z.begin(), z.end(), sorted[w].y);
    const int above = static_cast<int>(atOrAbove - z.begin());
    layout.wellRow[w] = above >= 1 && above <= rows - 1 ? above + 1 : 0;
  }
  // Drop the wells outside the rows, then keep the last of each run of equal rows.
  int kept = 0;
  for (int w = 0; w < count; ++w) {
    if (layout.wellRow[w] == 0) continue;
    if (kept > 0 && layout.wellRow[kept - 1] == layout.wellRow[w]) --kept;
    layout.wellRow[kept] = layout.wellRow[w];
    layout.psiBandCutY[kept] = layout.psiBandCutY[w];
    ++kept;
  }
}

}  // namespace

std::vector<int32_t> wellOrderByY(const std::vector<Well>& wells) {
  std::vector<int32_t> order(wells.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int32_t>(k);
  for (size_t w = 1; w < order.size(); ++w) {
    const int32_t moving = order[w];
    size_t v = w;
    for (; v > 0 && wells[order[v - 1]].y > wells[moving].y; --v) order[v] = order[v - 1];
    order[v] = moving;
  }
  return order;
}

void layOutWellRows(const ProblemDefinition& problem, GridLayout& layout) {
  removeRowsNearWells(problem.wells, layout.zs);
  layout.wellOrder = wellOrderByY(problem.wells);
  std::vector<Well> sorted;
  sorted.reserve(problem.wells.size());
  for (const int32_t w : layout.wellOrder) sorted.push_back(problem.wells[static_cast<size_t>(w)]);
  wellRowsOf(sorted, layout.zs, layout);
  const std::vector<RowPair> pairs = plannedPairs(sorted, layout.zs);

  int inserted = 0;
  for (const RowPair& pair : pairs) inserted += pair.fits ? 1 : 0;
  const std::vector<float> before = std::move(layout.zs);
  std::vector<float>& z = layout.zs;
  z.clear();
  z.reserve(before.size() + 2 * static_cast<size_t>(inserted));
  layout.psiBandEnd.assign(pairs.size() + 1, 0);
  // One pass over the rows, each pair after the row below its interval.
  size_t next = 0;
  for (int l = 0; l < static_cast<int>(before.size()); ++l) {
    z.push_back(before[l]);
    for (; next < pairs.size() && pairs[next].interval == l; ++next) {
      const auto rows = static_cast<int32_t>(z.size());
      if (pairs[next].fits) {
        layout.psiBandEnd[next] = rows;
        z.push_back(pairs[next].below);
        z.push_back(pairs[next].above);
      } else {
        layout.psiBandEnd[next] = rows - 1;  // rows l and l + 1 already hold the cut between them
      }
    }
  }
  const int cuts = static_cast<int>(pairs.size());
  layout.psiBandCount = cuts + 1;
  layout.psiBandEnd[cuts] = static_cast<int32_t>(z.size());
}

}  // namespace quorlan
