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
  const double bottomStep = static_cast<double>(state.problem.layerThickness[2]) / (m - 1);
  for (int j = 1; j <= m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + bottomStep);
  const double middleStep = static_cast<double>(state.problem.layerThickness[1]) / m;
  for (int j = m; j <= 2 * m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + middleStep);
  const double topStep = static_cast<double>(state.problem.layerThickness[0]) / (nz - 2 * m);
  for (int j = 2 * m; j <= nz - 1; ++j) z[j] = static_cast<float>(z[j - 1] + topStep);
}

double layeredMeanRise(const ProblemState& state) {
  const int n = state.problem.slopeCount();
  const double length = state.problem.domainLength;
  const std::vector<Segment>& segments = state.problem.segments;
  double mean = segments[n - 1].slope * length / 2;
  for (int i = 0; i <= n - 2; ++i) {
    const double xi = segments[i].xEnd;
    mean +=
        ((xi * 0.5 / length) * xi - xi) * (static_cast<double>(segments[i + 1].slope) - segments[i].slope);
  }
  return mean;
}

void solveLayeredFlowSystem(ProblemState& state, const CalculationOptions& options) {
  layOutLayeredRows(state);
  const int nx = state.problem.nx;
  const int nz = state.problem.nz;
  if (nx <= 0) return;
  const double length = state.problem.domainLength;
  const LayeredGeometry geometry = layeredGeometry(state);
  const std::vector<int> layers = layersOfRows(state, geometry);

  std::vector<LayeredTerm> terms(kTerms);
  // Each term costs a cosine per breakpoint and six hyperbolic values; only many
  // segments make the terms worth sharing out.
  const int64_t termsPerChunk = std::max<int64_t>(16, 65536 / (state.problem.slopeCount() + 12));
  parallelChunks(kTerms, termsPerChunk, options.threads, options.cancel, [&](int64_t begin, int64_t end) {
    for (int64_t t = begin; t < end; ++t) terms[t] = layeredTerm(state, geometry, static_cast<int>(t + 1));
  });

  // Per row, for each term before its depth factor breaks down: A * F and A * G
  // side by side, F and G the depth factors of head and stream function. Only the
  // terms a row can use are kept, which is usually a few tens of the 999.
  std::vector<std::vector<double>> rowFactors;
  int tableBegin = 0;
  const float* zCoords = state.result.zCoords.data();
  const float* xCoords = state.result.xCoords.data();
  float* headGrid = state.result.headGrid.data();
  float* psiGrid = state.result.psiGrid.data();
  const float h0 = static_cast<float>(geometry.h0);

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
        const double psi = a * (f * sz + g * cz);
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
          const size_t n = static_cast<size_t>(j) + static_cast<size_t>(i) * nz;
          headGrid[n] = node.h;
          psiGrid[n] = node.p;
        },
        [&](int t) {
          if (t >= filled) extendTo(t + 1);
        });
  };
  runGridSweep(sweep, options);
}

}  // namespace quorlan
