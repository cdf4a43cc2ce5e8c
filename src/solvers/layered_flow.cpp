/*
 * Sums a cosine series for the head and a sine series for the stream function over a grid of x and
 * z. The constructor computes the coefficients of the terms once, and evaluateGrid only reads
 * them, keeping its tables local to the call. Within each block of rows the sweep first fills a
 * table per row with the factors that depend on z, then each column multiplies them by the cosines
 * and sines of its x. A single point takes the same path as a grid of one node.
 */
#include "solvers/layered_flow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solvers/grid_sweep.h"
#include "solvers/hyperbolic.h"
#include "solvers/interleaved_series.h"
#include "solvers/layered_terms.h"

namespace quorlan {

namespace {

// The bottom layer's step divides by nz / 3 - 1, so nz must be at least 6; nine rows give each
// layer three.
constexpr int kSmallestRowCount = 9;
constexpr int kTerms = kLayeredLastTerm;
// Column tables grow in steps of this many terms, as far as a node of the column needs.
constexpr int kColumnTableStep = 32;
constexpr int kLanes = 4;  // nodes summed side by side

}  // namespace

void layOutLayeredRows(ProblemState& state) {
  if (state.problem.nz < kSmallestRowCount) {
    state.problem.nz = kSmallestRowCount;
    resizeGrids(state, state.problem.nx, kSmallestRowCount);
  }
  const int nz = state.problem.nz;
  const int m = nz / 3;
  std::vector<float>& z = state.result.zCoords;
  z[0] = 0.0f;
  // With nz = 11, m is 3: rows 0 to 2 are half the bottom thickness apart, rows 3 to 5 climb by
  // thirds of the middle one and rows 6 to 10 by fifths of the top one.
  const double bottomStep = static_cast<double>(state.problem.layerThickness[2]) / (m - 1);
  for (int j = 1; j <= m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + bottomStep);
  const double middleStep = static_cast<double>(state.problem.layerThickness[1]) / m;
  for (int j = m; j <= 2 * m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + middleStep);
  const double topStep = static_cast<double>(state.problem.layerThickness[0]) / (nz - 2 * m);
  for (int j = 2 * m; j <= nz - 1; ++j) z[j] = static_cast<float>(z[j - 1] + topStep);
}

// Assigns layers by row number with the same split as layOutLayeredRows, so rounding in z cannot
// move a row across an interface.
std::vector<int8_t> layeredRowLayers(int32_t nz) {
  const int32_t rows = std::max(nz, 0);
  const int32_t m = rows / 3;
  std::vector<int8_t> layers(static_cast<size_t>(rows), 1);
  for (int32_t j = 0; j < std::min(2 * m, rows); ++j) layers[static_cast<size_t>(j)] = j < m ? 3 : 2;
  return layers;
}

LayeredFlowSolution::LayeredFlowSolution(const ProblemDefinition& problem, int threads)
    : length_(problem.domainLength), geometry_(layeredGeometry(problem)), terms_(kTerms) {
  // Each term costs a cosine per breakpoint and six hyperbolic values; only many
  // segments make the terms worth sharing out.
  const int64_t termsPerChunk = std::max<int64_t>(16, 65536 / (problem.slopeCount() + 12));
  // Each t writes only its own slot, so the threads need no lock. With 10 segments a chunk would
  // be 65536 / 22 = 2978 terms, more than the 999, and the calling thread does them all.
  parallelChunks(kTerms, termsPerChunk, threads, nullptr, [&](int64_t begin, int64_t end) {
    for (int64_t t = begin; t < end; ++t)
      terms_[t] = layeredTerm(problem, geometry_, static_cast<int>(t + 1));
  });
}

HeadAndPsi LayeredFlowSolution::at(float x, float z) const {
  // layersOfRows would leave a lone z above the top in layer 3, its starting value, so that case
  // is decided here.
  const int8_t layer = z > geometry_.top ? 1 : layersOfRows(std::span<const float>(&z, 1), geometry_)[0];
  HeadAndPsi value;
  CalculationOptions oneThread;
  oneThread.threads = 1;
  evaluateGrid(
      {std::span<const float>(&x, 1), std::span<const float>(&z, 1), std::span<const int8_t>(&layer, 1)},
      FieldGridView{&value.head, &value.psi, 1}, oneThread);
  return value;
}

bool LayeredFlowSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                       const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  if (nx <= 0 || nz <= 0) return true;
  const double length = length_;
  const std::vector<LayeredTerm>& terms = terms_;
  const std::vector<int8_t> layersFromZ =
      grid.rowLayers.empty() ? layersOfRows(grid.zs, geometry_) : std::vector<int8_t>{};
  const int8_t* layers = grid.rowLayers.empty() ? layersFromZ.data() : grid.rowLayers.data();

  // Per row, for each term before its depth factor breaks down: A * F and A * G
  // side by side, F and G the depth factors of head and stream function. Only the
  // terms a row can use are kept, which is usually a few tens of the 999.
  std::vector<std::vector<double>> rowFactors;
  int tableBegin = 0;
  const float* zCoords = grid.zs.data();
  const float* xCoords = grid.xs.data();
  const float h0 = static_cast<float>(geometry_.h0);

  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  sweep.rowTableBytes = 2 * kTerms * sizeof(double) + sizeof(std::vector<double>);
  sweep.rowsPerChunk = 16;
  sweep.beginBlock = [&](int begin, int end) {
    tableBegin = begin;
    rowFactors.assign(static_cast<size_t>(end - begin), {});
  };
  sweep.prepareRows = [&](int begin, int end) {
    std::vector<double> factors;
    factors.reserve(2 * kTerms);
    for (int j = begin; j < end; ++j) {
      const double kz = kLayeredPi / length * zCoords[j];
      const int layer = layers[j] - 1;
      factors.clear();
      for (int t = 0; t < kTerms; ++t) {
        const double bz = (t + 1) * kz;
        const double sz = clampedSinh(bz);
        const double cz = clampedCosh(bz);
        const double f = terms[t].f[layer];
        const double g = terms[t].g[layer];
        const double depthFactor = f * cz + g * sz;
        const double a = terms[t].a;
        const double head = a * depthFactor;
        // On the base z = 0 gives sz = 0, and g is 0 in layer 3, so psi gains nothing there from
        // any term.
        const double psi = a * (f * sz + g * cz);
        // The negated comparison also catches NaN. Stopping at the first bad term keeps the table
        // a prefix of the series, so its length alone tells how many terms are usable.
        if (!(std::fabs(depthFactor) <= kLayeredDepthFactorLimit) || !std::isfinite(head) ||
            !std::isfinite(psi))
          break;
        factors.push_back(head);
        factors.push_back(psi);
      }
      rowFactors[static_cast<size_t>(j - tableBegin)] = factors;
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    // Filled as far as a node of the column needs, in steps of kColumnTableStep.
    double cosTheta[kTerms];
    double sinTheta[kTerms];
    int filled = 0;
    const double kx = kLayeredPi / length * xCoords[i];
    auto extendTo = [&](int count) {
      // From empty, term 0 fills 32 entries and term 32 extends them to 64; the last step ends at
      // 999.
      const int target = std::min(kTerms, std::max(count, filled + kColumnTableStep));
      for (int t = filled; t < target; ++t) {
        const double theta = (t + 1) * kx;
        cosTheta[t] = std::cos(theta);
        sinTheta[t] = std::sin(theta);
      }
      filled = target;
    };
    struct Node {
      const double* factors;  // A * F and A * G of each term
      const double* cosTheta;
      const double* sinTheta;
      int usable;
      float h, p;
      double previousEnvelope;
      bool step(int t) {
        if (t >= usable) return false;
        const double head = factors[2 * t];
        const double psi = factors[2 * t + 1];
        const float nextHead = static_cast<float>(h + head * cosTheta[t]);
        const float nextPsi = static_cast<float>(p - psi * sinTheta[t]);
        if (!std::isfinite(nextHead) || !std::isfinite(nextPsi)) return false;
        h = nextHead;
        p = nextPsi;
        const double envelope = std::max(std::fabs(head), std::fabs(psi));
        // The envelopes leave out cosine and sine, so a near-zero cosine at this x cannot end the
        // series early. With h = 50 the two must add up to less than 0.05; with h = 0 the test
        // never passes.
        if (t > 0 && previousEnvelope + envelope < 0.001 * std::fabs(h)) return false;
        previousEnvelope = envelope;
        return true;
      }
    };
    sumRowsInterleaved<kLanes>(
        begin, end, kTerms,
        [&](int j) {
          const std::vector<double>& row = rowFactors[static_cast<size_t>(j - tableBegin)];
          return Node{row.data(), cosTheta, sinTheta, static_cast<int>(row.size() / 2), h0, 0.0f, 0.0};
        },
        [&](int j, const Node& node) {
          const size_t n = nodeIndex(i, j, out.rows);
          out.head[n] = node.h;
          out.psi[n] = node.p;
        },
        [&](int t) {
          if (t >= filled) extendTo(t + 1);
        });
  };
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
