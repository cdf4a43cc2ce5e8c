#include "kinds/general/solvers/general_flow.h"

#include <algorithm>
#include <cmath>

#include "model/flow_result.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

// Depth factors above 1 come only from conductivities of mixed signs, which the
// refusals keep out, or a top row a rounding step above the top.
constexpr double kDepthFactorLimit = 1.001;
// The angle sum turns cos and sin on from term to term; they are taken afresh
// every this many terms, so the rounding never builds up.
constexpr int kAngleRestart = 64;

}  // namespace

GeneralFlowSolution::GeneralFlowSolution(const ProblemDefinition& problem) : series_(generalSeries(problem)) {}

bool GeneralFlowSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                       const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  if (nx <= 0 || nz <= 0) return true;
  const GeneralSeries& series = series_;
  const GeneralGeometry& geometry = series.geometry;
  const int most = static_cast<int>(series.terms.size());

  // Per row: c F and c G of the terms it sums, side by side.
  std::vector<std::vector<double>> rows;
  int tableBegin = 0;
  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  sweep.rowTableBytes = 2 * static_cast<size_t>(most) * sizeof(double) + sizeof(std::vector<double>);
  sweep.rowsPerChunk = 16;
  sweep.beginBlock = [&](int begin, int end) {
    tableBegin = begin;
    rows.assign(static_cast<size_t>(end - begin), {});
  };
  sweep.prepareRows = [&](int begin, int end) {
    for (int j = begin; j < end; ++j) {
      const double z = std::clamp(static_cast<double>(grid.zs[j]), 0.0, geometry.top);
      const int layer = generalLayerAt(geometry, z);
      std::vector<double>& factors = rows[static_cast<size_t>(j - tableBegin)];
      for (int l = 1; l <= most; ++l) {
        const GeneralTerm& term = series.terms[static_cast<size_t>(l - 1)];
        const GeneralDepthFactors d = generalDepthFactors(term, geometry, z, layer);
        if (!(std::fabs(d.head) <= kDepthFactorLimit) || !std::isfinite(d.psi)) break;
        factors.push_back(term.c * d.head);
        factors.push_back(term.c * d.psi);
        if (generalSeriesEndsAfter(series, l, d)) break;
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    int needed = 0;
    for (int j = begin; j < end; ++j)
      needed = std::max(needed, static_cast<int>(rows[static_cast<size_t>(j - tableBegin)].size() / 2));
    std::vector<double> cosine(static_cast<size_t>(needed)), sine(static_cast<size_t>(needed));
    const double theta = geometry.wave * grid.xs[i];
    const double stepCos = std::cos(theta), stepSin = std::sin(theta);
    double c = 1.0, s = 0.0;
    for (int t = 0; t < needed; ++t) {
      if (t % kAngleRestart == 0) {
        c = std::cos((t + 1) * theta);
        s = std::sin((t + 1) * theta);
      } else {
        const double next = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = next;
      }
      cosine[static_cast<size_t>(t)] = c;
      sine[static_cast<size_t>(t)] = s;
    }
    for (int j = begin; j < end; ++j) {
      const std::vector<double>& factors = rows[static_cast<size_t>(j - tableBegin)];
      double h = geometry.h0, p = 0.0;
      const size_t terms = factors.size() / 2;
      for (size_t t = 0; t < terms; ++t) {
        h += factors[2 * t] * cosine[t];
        p -= factors[2 * t + 1] * sine[t];
      }
      const size_t n = nodeIndex(i, j, out.rows);
      out.head[n] = static_cast<float>(h);
      out.psi[n] = static_cast<float>(p);
    }
  };
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
