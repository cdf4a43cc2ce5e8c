/*
 * Sums the cosine series for head and stream function of the multiple flow systems over a grid.
 * The constructor fixes what depends on the parameters alone; evaluateGrid then fills tables per
 * row, and each column combines them with its own cosines and sines. A block's row tables must be
 * filled before its columns are summed.
 */
#include "kinds/multiple/solvers/multiple_flow.h"

#include <cmath>
#include <vector>

#include "solvers/block_row_tables.h"
#include "solvers/grid_sweep.h"
#include "solvers/hyperbolic.h"
#include "solvers/interleaved_series.h"
#include "solvers/series_constants.h"

namespace quorlan {

namespace {
constexpr int kMultipleTerms = series::kMultipleFlowTerms;
constexpr int kMultipleLanes = 4;  // nodes summed side by side
}  // namespace

MultipleFlowSolution::MultipleFlowSolution(const ProblemDefinition& problem)
    : length_(problem.domainLength), constants_(multipleFlowConstants(problem)) {
  ck_.resize(kMultipleTerms);
  kd_.resize(kMultipleTerms);
  for (int t = 0; t < kMultipleTerms; ++t) {
    // Terms are stored from index 0 but the series starts at k = 1; the constant term is h0.
    const int k = t + 1;
    ck_[t] = multipleFlowCoefficient(problem, constants_, k);
    kd_[t] = multipleFlowDepthArgument(problem, k);
  }
}

bool MultipleFlowSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                        const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  // An empty grid counts as finished, not as a failure.
  if (nx <= 0 || nz <= 0) return true;
  const double length = length_;
  const double pi = kSinglePi;
  const std::vector<float>& ck = ck_;
  const std::vector<float>& kd = kd_;
  const float h0 = constants_.h0;

  // Per row and term: C_k * cosh(kaz) / cosh(kd), which is also the envelope of the
  // head term, and sinh(kaz) / cosh(kd).
  BlockRowTables rows(kMultipleTerms);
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
      for (int t = 0; t < kMultipleTerms; ++t) {
        // The product is formed in double from the already rounded az, then rounded once more;
        // changing the order changes the last bits of the results.
        const float kaz = static_cast<float>((t + 1) * static_cast<double>(az));
        head[t] = ck[t] * coshOverCosh(kaz, kd[t]);
        // C_k is left out here because the column's sine table carries it; putting it in both
        // would apply it twice.
        psi[t] = sinhOverCosh(kaz, kd[t]);
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    double cosKax[kMultipleTerms];
    double sinKaxTimesCk[kMultipleTerms];
    const float ax = static_cast<float>(pi / length * xCoords[i]);
    for (int t = 0; t < kMultipleTerms; ++t) {
      const float kax = static_cast<float>((t + 1) * static_cast<double>(ax));
      cosKax[t] = std::cos(static_cast<double>(kax));
      sinKaxTimesCk[t] = std::sin(static_cast<double>(kax)) * ck[t];
    }
    struct Node {
      const double* head;
      const double* psi;
      const double* cosKax;
      const double* sinKaxTimesCk;
      float h, p;
      double previousEnvelope;
      bool step(int t) {
        const double envelope = std::fabs(head[t]);
        // The test runs before term t is added, and a stop ends head and psi together. With h =
        // 100 the limit is 1e-4: envelopes of 6e-5 and 3e-5 stop the sum, 8e-5 and 3e-5 do not.
        // Taking two envelopes matters when the amplitude is 0, since even terms then nearly
        // vanish while odd ones still count. A head of exactly 0 never stops early.
        if (t > 0 && std::fabs(h) * 1e-6 > previousEnvelope + envelope) return false;
        h = static_cast<float>(h + head[t] * cosKax[t]);
        p = static_cast<float>(p - sinKaxTimesCk[t] * psi[t]);
        previousEnvelope = envelope;
        return true;
      }
    };
    // Each node starts from the mean elevation h0 with psi at 0; its sums reach the output once
    // its series has ended.
    sumRowsInterleaved<kMultipleLanes>(
        begin, end, kMultipleTerms,
        [&](int j) { return Node{rows.head(j), rows.psi(j), cosKax, sinKaxTimesCk, h0, 0.0f, 0.0}; },
        [&](int j, const Node& node) {
          const size_t n = nodeIndex(i, j, out.rows);
          out.head[n] = node.h;
          out.psi[n] = node.p;
        },
        [](int) {});
  };
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
