#include "kinds/layered/solvers/layered_flow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kinds/layered/solvers/layered_terms.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

constexpr int kSmallestRowCount = 9;
constexpr int kTerms = kLayeredLastTerm;
// Column tables grow in steps of this many terms, as far as a node of the column needs.
constexpr int kColumnTableStep = 32;
constexpr int kLanes = 4;  // nodes summed side by side

}  // namespace

void layOutLayeredRows(const ProblemDefinition& problem, GridLayout& layout) {
  layout.requestedRows = std::max(layout.requestedRows, kSmallestRowCount);
  const int nz = layout.requestedRows;
  const int m = nz / 3;
  std::vector<float>& z = layout.zs;
  z.resize(static_cast<size_t>(nz));
  z[0] = 0.0f;
  const double bottomStep = static_cast<double>(problem.layerThickness[2]) / (m - 1);
  for (int j = 1; j <= m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + bottomStep);
  const double middleStep = static_cast<double>(problem.layerThickness[1]) / m;
  for (int j = m; j <= 2 * m - 1; ++j) z[j] = static_cast<float>(z[j - 1] + middleStep);
  const double topStep = static_cast<double>(problem.layerThickness[0]) / (nz - 2 * m);
  for (int j = 2 * m; j <= nz - 1; ++j) z[j] = static_cast<float>(z[j - 1] + topStep);
  layout.rowLayers = layeredRowLayers(nz);
}

void layOutLayeredWindowRows(const ProblemDefinition& problem, GridLayout& layout) {
  layout.rowLayers = layersOfRows(layout.zs, layeredGeometry(problem));
}

std::vector<int8_t> layeredRowLayers(int32_t nz) {
  const int32_t rows = std::max(nz, 0);
  const int32_t m = rows / 3;
  std::vector<int8_t> layers(static_cast<size_t>(rows), 1);
  for (int32_t j = 0; j < std::min(2 * m, rows); ++j) layers[static_cast<size_t>(j)] = j < m ? 3 : 2;
  return layers;
}

LayeredFlowSolution::LayeredFlowSolution(const ProblemDefinition& problem, int threads)
    : length_(problem.domainLength), geometry_(layeredGeometry(problem)), terms_(kTerms) {
  // Each term costs a cosine per breakpoint and three exponentials; only many
  // segments make the terms worth sharing out.
  const int64_t termsPerChunk = std::max<int64_t>(16, 65536 / (problem.slopeCount() + 12));
  parallelChunks(kTerms, termsPerChunk, threads, nullptr, [&](int64_t begin, int64_t end) {
    for (int64_t t = begin; t < end; ++t)
      terms_[t] = layeredTerm(problem, geometry_, static_cast<int>(t + 1));
  });
  scales_ = layeredSeriesScales(terms_, geometry_);
}

HeadAndPsi LayeredFlowSolution::at(float x, float z) const {
  const int8_t layer = z > geometry_.top ? 1 : layersOfRows(std::span<const float>(&z, 1), geometry_)[0];
  HeadAndPsi value;
  CalculationOptions oneThread;
  oneThread.threads = 1;
  evaluateGrid(
      {std::span<const float>(&x, 1), std::span<const float>(&z, 1), std::span<const int8_t>(&layer, 1)},
      FieldGridView{&value.head, &value.psi, 1}, oneThread);
  return value;
}

namespace {

// A row's terms: A * F and A * G side by side, as many as its series sums.
struct RowSeries {
  std::vector<double> factors;
  int terms() const { return static_cast<int>(factors.size() / 2); }
};

// Adds terms [from, to) of a row to its node, rounding both sums to single
// precision after every term.
inline void addTerms(const double* factors, const double* cosTheta, const double* sinTheta, int from, int to,
                     float& h, float& p) {
  for (int t = from; t < to; ++t) {
    h = static_cast<float>(h + factors[2 * t] * cosTheta[t]);
    p = static_cast<float>(p - factors[2 * t + 1] * sinTheta[t]);
  }
}

}  // namespace

bool LayeredFlowSolution::evaluateGrid(const GridCoordinates& grid, FieldGridView out,
                                       const CalculationOptions& options) const {
  const int nx = static_cast<int>(grid.xs.size());
  const int nz = static_cast<int>(grid.zs.size());
  if (nx <= 0 || nz <= 0) return true;
  const double length = length_;
  const LayeredGeometry& geometry = geometry_;
  const LayeredSeriesScales& scales = scales_;
  const std::vector<LayeredTerm>& terms = terms_;
  const std::vector<int8_t> layersFromZ =
      grid.rowLayers.empty() ? layersOfRows(grid.zs, geometry) : std::vector<int8_t>{};
  const int8_t* layers = grid.rowLayers.empty() ? layersFromZ.data() : grid.rowLayers.data();

  // The stop depends on the row alone, so each row's table holds exactly the terms
  // its nodes sum: a few tens of the 999 but for the rows nearest the water table.
  std::vector<RowSeries> rowSeries;
  int tableBegin = 0;
  const float* zCoords = grid.zs.data();
  const float* xCoords = grid.xs.data();
  const float h0 = static_cast<float>(geometry.h0);

  GridSweep sweep;
  sweep.nx = nx;
  sweep.nz = nz;
  sweep.rowTableBytes = 2 * kTerms * sizeof(double) + sizeof(RowSeries);
  sweep.rowsPerChunk = 16;
  sweep.beginBlock = [&](int begin, int end) {
    tableBegin = begin;
    rowSeries.assign(static_cast<size_t>(end - begin), {});
  };
  sweep.prepareRows = [&](int begin, int end) {
    for (int j = begin; j < end; ++j) {
      const double z = zCoords[j];
      const int layer = layers[j];
      std::vector<double>& factors = rowSeries[static_cast<size_t>(j - tableBegin)].factors;
      LayeredRowGuard guard(geometry.h0);
      for (int t = 0; t < kTerms; ++t) {
        const LayeredDepthFactors d = layeredDepthFactors(terms[t], geometry, z, layer);
        const double head = terms[t].a * d.head;
        const double psi = terms[t].a * d.psi;
        if (!guard.admits(d, head, psi)) break;
        factors.push_back(head);
        factors.push_back(psi);
        if (layeredSeriesEndsAfter(scales, t + 1, d)) break;
      }
    }
  };
  sweep.evaluateColumn = [&](int i, int begin, int end) {
    // Filled as far as a row of the column needs, in steps of kColumnTableStep.
    double cosTheta[kTerms];
    double sinTheta[kTerms];
    int filled = 0;
    const double kx = kLayeredPi / length * xCoords[i];
    auto extendTo = [&](int count) {
      if (count <= filled) return;
      const int target = std::min(kTerms, std::max(count, filled + kColumnTableStep));
      for (int t = filled; t < target; ++t) {
        const double theta = (t + 1) * kx;
        cosTheta[t] = std::cos(theta);
        sinTheta[t] = std::sin(theta);
      }
      filled = target;
    };
    auto store = [&](int j, float h, float p) {
      const size_t n = nodeIndex(i, j, out.rows);
      out.head[n] = h;
      out.psi[n] = p;
    };
    // Neighbouring rows sum nearly as many terms: kLanes of them side by side over
    // the terms they all take, so that their independent chains of roundings overlap.
    int j = begin;
    for (; j + kLanes <= end; j += kLanes) {
      const double* factors[kLanes];
      int count[kLanes];
      int common = kTerms, most = 0;
      for (int q = 0; q < kLanes; ++q) {
        const RowSeries& row = rowSeries[static_cast<size_t>(j + q - tableBegin)];
        factors[q] = row.factors.data();
        count[q] = row.terms();
        common = std::min(common, count[q]);
        most = std::max(most, count[q]);
      }
      extendTo(most);
      float h[kLanes], p[kLanes];
      for (int q = 0; q < kLanes; ++q) h[q] = h0, p[q] = 0.0f;
      for (int t = 0; t < common; ++t) {
        const double c = cosTheta[t];
        const double s = sinTheta[t];
#pragma GCC unroll 8
        for (int q = 0; q < kLanes; ++q) {
          h[q] = static_cast<float>(h[q] + factors[q][2 * t] * c);
          p[q] = static_cast<float>(p[q] - factors[q][2 * t + 1] * s);
        }
      }
      for (int q = 0; q < kLanes; ++q) {
        addTerms(factors[q], cosTheta, sinTheta, common, count[q], h[q], p[q]);
        store(j + q, h[q], p[q]);
      }
    }
    for (; j < end; ++j) {
      const RowSeries& row = rowSeries[static_cast<size_t>(j - tableBegin)];
      extendTo(row.terms());
      float h = h0, p = 0.0f;
      addTerms(row.factors.data(), cosTheta, sinTheta, 0, row.terms(), h, p);
      store(j, h, p);
    }
  };
  return runGridSweep(sweep, options);
}

}  // namespace quorlan
