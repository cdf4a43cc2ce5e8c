/*
 * Sums the series for head and stream function beneath a water table of constant slope.
 * singleFlowSeries derives the mean head and the coefficients once, and evaluateGrid multiplies
 * them by the depth functions of each row and the cosines and sines of each column. The row tables
 * of a block have to be complete before a column reads them.
 */
#include "kinds/single/solvers/single_flow.h"

#include <cmath>
#include <vector>

#include "solvers/block_row_tables.h"
#include "solvers/grid_sweep.h"
#include "solvers/hyperbolic.h"
#include "solvers/interleaved_series.h"

namespace quorlan {

namespace {

constexpr int kTerms = SingleFlowSeries::kTerms;
constexpr int kFirstStoppableK = 43;  // the first 21 terms (k up to 41) are always summed
constexpr double kFourOverPiSquared = 0.40528477352812353;
constexpr int kLanes = 4;  // nodes summed side by side

}  // namespace

// A straight water table has only odd cosine terms, so index t stands for k = 2t + 1. With length
// 100, slope 0.02 and depth 50, z0 is 51 and c1 about 0.81.
SingleFlowSeries singleFlowSeries(const ProblemDefinition& problem) {
  const double length = problem.domainLength;
  const double depth = problem.domainDepth;
  const double slope = problem.slopeOrAmplitude;
  const double pi = kSinglePi;
  SingleFlowSeries series;
  const float c1 = static_cast<float>(length * slope * kFourOverPiSquared);
  series.z0 = static_cast<float>(length * slope * 0.5 + depth);
  const float ad = static_cast<float>(pi / length * depth);
  // The coefficient of each term depends on k alone.
  series.coef.resize(kTerms);
  for (int t = 0; t < kTerms; ++t) {
    const int k = 2 * t + 1;
    // The cosh at full depth is divided out here, so the row tables need only multiply by the cosh
    // or sinh at their own height. At the water table the two cosh factors cancel and c1 / k^2
    // remains, about 0.09 for k = 3 in the example above.
    series.coef[t] = static_cast<float>(c1 / clampedCosh(k * static_cast<double>(ad)) / k / k);
  }
  return series;
}

SingleFlowSolution::SingleFlowSolution(const ProblemDefinition& problem)
    : length_(problem.domainLength), series_(singleFlowSeries(problem)) {}

bool SingleFlowSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                      const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  if (nx <= 0 || nz <= 0) return true;
  const double length = length_;
  const double pi = kSinglePi;
  const float z0 = series_.z0;
  const std::vector<float>& coef = series_.coef;

  // Per row and term: coef * cosh(zeta) and coef * sinh(zeta), zeta = k * az rounded.
  BlockRowTables rows(kTerms);
  const float* zCoords = grid.zs.data();
  const float* xCoords = grid.xs.data();

  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  sweep.rowTableBytes = rows.bytesPerRow();
  sweep.beginBlock = [&](int begin, int end) { rows.beginBlock(begin, end); };
  sweep.prepareRows = [&](int begin, int end) {
    for (int j = begin; j < end; ++j) {
      const float az = static_cast<float>(pi / length * zCoords[j]);
      double* head = rows.head(j);
      double* psi = rows.psi(j);
      for (int t = 0; t < kTerms; ++t) {
        const int k = 2 * t + 1;
        const float zeta = static_cast<float>(k * static_cast<double>(az));
        head[t] = coef[t] * clampedCosh(zeta);
        // Unlike in the multiple flow series, psi already contains the coefficient, so the
        // column's sines stay bare.
        psi[t] = coef[t] * clampedSinh(zeta);
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    double cosTheta[kTerms];
    double sinTheta[kTerms];
    const float ax = static_cast<float>(pi / length * xCoords[i]);
    for (int t = 0; t < kTerms; ++t) {
      const int k = 2 * t + 1;
      // The angle is rounded to single precision before the cosine and sine, just as zeta is for
      // the rows.
      const float theta = static_cast<float>(k * static_cast<double>(ax));
      cosTheta[t] = std::cos(static_cast<double>(theta));
      sinTheta[t] = std::sin(static_cast<double>(theta));
    }
    struct Node {
      const double* head;
      const double* psi;
      const double* cosTheta;
      const double* sinTheta;
      float h, p, prev;
      bool step(int t) {
        const double term = head[t] * cosTheta[t];
        // Compares the signed sum of the last two terms with a millionth of the head, before the
        // new term is added. With h = 51 the limit is 5.1e-5, so terms of 4e-5 and 5e-6 end the
        // series. The test first runs at t = 21, by which time prev has long lost its starting
        // value z0.
        if (2 * t + 1 >= kFirstStoppableK && std::fabs(h) * 1e-6 > std::fabs(prev + term)) return false;
        h = static_cast<float>(h + term);
        prev = static_cast<float>(term);
        // The minus sign makes psi the conjugate of the head: its slope in z equals the head's
        // slope in x. At z = 0 the sinh is 0, so psi stays 0 along the base.
        p = static_cast<float>(p - psi[t] * sinTheta[t]);
        return true;
      }
    };
    // The constant term z0 goes into the head alone; psi starts from 0.
    sumRowsInterleaved<kLanes>(
        begin, end, kTerms,
        [&](int j) { return Node{rows.head(j), rows.psi(j), cosTheta, sinTheta, z0, 0.0f, z0}; },
        [&](int j, const Node& node) {
          const size_t n = nodeIndex(i, j, out.rows);
          out.head[n] = node.h;
          out.psi[n] = node.p;
        },
        [](int) {});
  };
  // Passes on the sweep's own result, so the caller learns from it whether the grid was completed.
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
