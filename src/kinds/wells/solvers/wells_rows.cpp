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
void removeRowsNearWells(ProblemState& state) {
  std::vector<double> wellYs;
  for (const Well& well : state.problem.wells) wellYs.push_back(well.y);
  std::sort(wellYs.begin(), wellYs.end());
  std::vector<float>& z = state.result.zCoords;
  int kept = 0;
  for (int j = 0; j < state.result.resultNz; ++j) {
    const double y = z[j];
    const auto above = std::lower_bound(wellYs.begin(), wellYs.end(), y);
    const bool nearAbove = above != wellYs.end() && std::fabs(y - *above) < kRemovalDistance;
    const bool nearBelow = above != wellYs.begin() && std::fabs(y - *(above - 1)) < kRemovalDistance;
    if (!nearAbove && !nearBelow) z[kept++] = z[j];
  }
  state.result.resultNz = kept;
}

// The first interval l with z[l] < y < z[l+1] of ascending rows, or -1.
int intervalOf(const std::vector<float>& z, int rows, float y) {
  const auto first = z.begin();
  const auto end = z.begin() + rows;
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
std::vector<RowPair> plannedPairs(const ProblemState& state) {
  std::vector<RowPair> pairs;
  const std::vector<float>& z = state.result.zCoords;
  const int rows = state.result.resultNz;
  if (rows < 2) return pairs;
  for (int w = 0; w < state.problem.wellCount(); ++w) {
    const float y = state.problem.wells[w].y;
    const bool inPlan = z[0] <= y && y <= z[rows - 1];
    const bool lastWithThisY = w + 1 == state.problem.wellCount() || state.problem.wells[w + 1].y != y;
    if (!inPlan || !lastWithThisY) continue;
    const int interval = intervalOf(z, rows, y);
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

}  // namespace

void sortWellsByY(ProblemState& state) {
  std::vector<Well>& wells = state.problem.wells;
  const int count = state.problem.wellCount();
  for (int w = 1; w < count; ++w) {
    const Well moving = wells[w];
    int v = w;
    for (; v > 0 && wells[v - 1].y > moving.y; --v) wells[v] = wells[v - 1];
    wells[v] = moving;
  }

  ensureAtLeast(state.fileOnly.wellRow, count);
  ensureAtLeast(state.fileOnly.psiBandCutY, count);
  const std::vector<float>& z = state.result.zCoords;
  const int rows = state.result.resultNz;
  for (int w = 0; w < count; ++w) {
    state.fileOnly.psiBandCutY[w] = wells[w].y;
    // The first k with z[k] < y <= z[k+1] of the ascending rows: k + 1 is the first
    // row at or above y.
    const auto atOrAbove = std::lower_bound(z.begin(), z.begin() + rows, wells[w].y);
    const int above = static_cast<int>(atOrAbove - z.begin());
    state.fileOnly.wellRow[w] = above >= 1 && above <= rows - 1 ? above + 1 : 0;
  }
  // Drop the wells outside the rows, then keep the last of each run of equal rows.
  int kept = 0;
  for (int w = 0; w < count; ++w) {
    if (state.fileOnly.wellRow[w] == 0) continue;
    if (kept > 0 && state.fileOnly.wellRow[kept - 1] == state.fileOnly.wellRow[w]) --kept;
    state.fileOnly.wellRow[kept] = state.fileOnly.wellRow[w];
    state.fileOnly.psiBandCutY[kept] = state.fileOnly.psiBandCutY[w];
    ++kept;
  }
}

void adjustWellRows(ProblemState& state) {
  removeRowsNearWells(state);
  sortWellsByY(state);
  const std::vector<RowPair> pairs = plannedPairs(state);

  int inserted = 0;
  for (const RowPair& pair : pairs) inserted += pair.fits ? 1 : 0;
  const int nx = state.problem.nx;
  state.result.zCoords.resize(static_cast<size_t>(state.result.resultNz) + 2 * inserted + 2);
  const size_t nodes =
      static_cast<size_t>(state.result.resultNz + 2 * inserted) * static_cast<size_t>(nx > 0 ? nx : 0);
  state.result.headGrid.resize(nodes);
  state.result.psiGrid.resize(nodes);
  ensureAtLeast(state.result.psiBandEnd, static_cast<int64_t>(state.problem.wellCount()) + 1);
  ensureAtLeast(state.fileOnly.psiBandCutY, static_cast<int64_t>(state.problem.wellCount()) + 1);

  // One pass over the rows, each pair after the row below its interval.
  const std::vector<float> before(state.result.zCoords.begin(),
                                  state.result.zCoords.begin() + state.result.resultNz);
  std::vector<float>& z = state.result.zCoords;
  int rows = 0;
  size_t next = 0;
  for (int l = 0; l < static_cast<int>(before.size()); ++l) {
    z[rows++] = before[l];
    for (; next < pairs.size() && pairs[next].interval == l; ++next) {
      if (pairs[next].fits) {
        state.result.psiBandEnd[next] = rows;
        z[rows++] = pairs[next].below;
        z[rows++] = pairs[next].above;
      } else {
        state.result.psiBandEnd[next] = rows - 1;  // rows l and l + 1 already hold the cut between them
      }
    }
  }
  state.result.resultNz = rows;
  const int cuts = static_cast<int>(pairs.size());
  state.result.psiBandCount = cuts + 1;
  state.result.psiBandEnd[cuts] = rows;
}

}  // namespace quorlan
