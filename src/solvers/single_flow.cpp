/*
 * Sums the cosine series for the head and its conjugate stream function, with every factor that
 * depends only on the term, the row or the column computed once and reused. Coefficients come
 * first, then the row tables the sweep prepares, then each column's cosines and sines, which the
 * interleaved summation combines with the rows. Values are rounded to float at the same points as
 * in the term-by-term solver, so regrouping or widening an operation can change the last bits.
 */
#include "solvers/single_flow.h"

#include <cmath>
#include <vector>

#include "solvers/block_row_tables.h"
#include "solvers/grid_sweep.h"
#include "solvers/hyperbolic.h"
#include "solvers/interleaved_series.h"

namespace quorlan {

namespace {

// Odd k = 1, 3, ..., 199.
constexpr int kTerms = 100;
constexpr int kFirstStoppableK = 43;  // the first 21 terms (k up to 41) are always summed
constexpr double kFourOverPiSquared = 0.40528477352812353;
constexpr int kLanes = 4;  // nodes summed side by side

}  // namespace

void solveSingleFlowSystem(ProblemState& state, const CalculationOptions& options) {
  const int nx = state.problem.nx;
  const int nz = state.problem.nz;
  if (nx <= 0 || nz <= 0) return;
  const double length = state.problem.domainLength;
  const double depth = state.problem.domainDepth;
  const double slope = state.problem.slopeOrAmplitude;
  const double pi = kSinglePi;

  // For length 1000, slope 0.02 and depth 100, c1 is about 8.106 and z0 is 110, the elevation each
  // node's head starts from.
  const float c1 = static_cast<float>(length * slope * kFourOverPiSquared);
  const float z0 = static_cast<float>(length * slope * 0.5 + depth);
  const float ad = static_cast<float>(pi / length * depth);

  // The coefficient of each term depends on k alone.
  std::vector<float> coef(kTerms);
  for (int t = 0; t < kTerms; ++t) {
    const int k = 2 * t + 1;
    // Dividing by k twice instead of by k * k keeps the rounding order of the term-by-term solver.
    coef[t] = static_cast<float>(c1 / clampedCosh(k * static_cast<double>(ad)) / k / k);
  }

  // Per row and term: coef * cosh(zeta) and coef * sinh(zeta), zeta = k * az rounded.
  BlockRowTables rows(kTerms);
  const float* zCoords = state.result.zCoords.data();
  const float* xCoords = state.result.xCoords.data();
  float* headGrid = state.result.headGrid.data();
  float* psiGrid = state.result.psiGrid.data();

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
        psi[t] = coef[t] * clampedSinh(zeta);
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    // Node keeps raw pointers into these two arrays, so it must not outlive this call.
    double cosTheta[kTerms];
    double sinTheta[kTerms];
    const float ax = static_cast<float>(pi / length * xCoords[i]);
    for (int t = 0; t < kTerms; ++t) {
      const int k = 2 * t + 1;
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
        // The signed sum of this term and the previous one is compared with a millionth of the
        // running head, 0.00011 for a head of 110. The term that ends the series is left out of
        // both sums.
        if (2 * t + 1 >= kFirstStoppableK && std::fabs(h) * 1e-6 > std::fabs(prev + term)) return false;
        h = static_cast<float>(h + term);
        prev = static_cast<float>(term);
        p = static_cast<float>(p - psi[t] * sinTheta[t]);
        return true;
      }
    };
    // prev starts at z0 only as a placeholder: the first term tested is k = 43, and by then prev
    // holds the k = 41 term.
    sumRowsInterleaved<kLanes>(
        begin, end, kTerms,
        [&](int j) { return Node{rows.head(j), rows.psi(j), cosTheta, sinTheta, z0, 0.0f, z0}; },
        [&](int j, const Node& node) {
          // A column's rows are adjacent in the grids: with nz = 50, column 2 and row 3 give 103.
          const size_t n = static_cast<size_t>(j) + static_cast<size_t>(i) * nz;
          headGrid[n] = node.h;
          psiGrid[n] = node.p;
        },
        [](int) {});
  };
  runGridSweep(sweep, options);
}

}  // namespace quorlan
