/*
 * Evaluates head and stream function of a uniform flow plus point wells at each node of a grid.
 * The constructor fixes the wells' positions and their factors in the same order, so index w means
 * one well in every table. evaluateGrid then describes the work to the grid sweep as three
 * callbacks that share row tables: the tables are sized, filled per row, and read while each
 * column is summed.
 */
#include "kinds/wells/solvers/wells_flow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solvers/grid_sweep.h"

namespace quorlan {

WellsSolution::WellsSolution(const ProblemDefinition& problem)
    : velocity_(problem.uniformVelocity), factors_(wellsFactors(problem)) {
  for (const Well& well : problem.wells) {
    wellX_.push_back(well.x);
    wellY_.push_back(well.y);
  }
}

bool WellsSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                 const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  // An empty grid counts as done: the result is true and out is not touched.
  if (nx <= 0 || nz <= 0) return true;
  const double velocity = velocity_;
  const WellsFactors& factors = factors_;
  const int wells = static_cast<int>(wellX_.size());

  // Per row: y cos a, y sin a, and per well y - y_w and its square.
  std::vector<double> rowCos;
  std::vector<double> rowSin;
  std::vector<double> rowDy;
  std::vector<double> rowDySquared;
  int tableBegin = 0;
  const float* zCoords = grid.zs.data();
  const float* xCoords = grid.xs.data();
  const float* wellX = wellX_.data();
  const float* wellY = wellY_.data();

  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  // Two uniform flow terms and two values per well are held for each row; 3 wells take 8 doubles,
  // 64 bytes.
  sweep.rowTableBytes = (2 + 2 * static_cast<size_t>(wells)) * sizeof(double);
  sweep.nodeCost = std::max(wells, 1);
  // Must run before the rows of a block are prepared: tableBegin turns a grid row j into table row
  // j - tableBegin, so a block beginning at row 40 keeps row 42 in table row 2.
  sweep.beginBlock = [&](int begin, int end) {
    tableBegin = begin;
    const size_t rows = static_cast<size_t>(end - begin);
    rowCos.resize(rows);
    rowSin.resize(rows);
    rowDy.resize(rows * wells);
    rowDySquared.resize(rows * wells);
  };
  sweep.prepareRows = [&](int begin, int end) {
    for (int j = begin; j < end; ++j) {
      const double y = zCoords[j];
      const size_t r = static_cast<size_t>(j - tableBegin);
      rowCos[r] = y * factors.cosAlpha;
      rowSin[r] = y * factors.sinAlpha;
      for (int w = 0; w < wells; ++w) {
        const double dy = y - wellY[w];
        rowDy[r * wells + w] = dy;
        rowDySquared[r * wells + w] = dy * dy;
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    const double x = xCoords[i];
    const double xCos = x * factors.cosAlpha;
    const double xSin = x * factors.sinAlpha;
    std::vector<double> dx(static_cast<size_t>(wells));
    std::vector<double> dxSquared(static_cast<size_t>(wells));
    for (int w = 0; w < wells; ++w) {
      dx[w] = x - wellX[w];
      dxSquared[w] = dx[w] * dx[w];
    }
    for (int j = begin; j < end; ++j) {
      const size_t r = static_cast<size_t>(j - tableBegin);
      // h and p are rounded to single precision after each well is added, so the order of the
      // wells can change the last digits of the result.
      float h = static_cast<float>(-velocity * (xCos + rowSin[r]));
      float p = static_cast<float>(velocity * (xSin - rowCos[r]));
      const double* dy = rowDy.data() + r * wells;  // wells may be 0: no element to refer to
      const double* dySquared = rowDySquared.data() + r * wells;
      for (int w = 0; w < wells; ++w) {
        double squared = dxSquared[w] + dySquared[w];
        // Keeps the logarithm finite at a node on the well itself, where the squared distance is
        // 0.
        if (squared < kSmallestSquaredDistance) squared = kHeldSquaredDistance;
        h = static_cast<float>(std::log(squared) * factors.potential[w] + h);
        // atan2 jumps between pi and -pi across the line running from the well towards -x; this is
        // the cut in psi. At the well itself atan2(0, 0) gives 0.
        p = static_cast<float>(std::atan2(dy[w], dx[w]) * factors.stream[w] + p);
      }
      const size_t n = nodeIndex(i, j, out.rows);
      out.head[n] = h;
      out.psi[n] = p;
    }
  };
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
