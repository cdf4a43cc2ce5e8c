#include "kinds/layered/solvers/layered_discharge.h"

#include <algorithm>
#include <cmath>

#include "kinds/layered/solvers/layered_terms.h"
#include "model/flow_result.h"
#include "kinds/layered/solvers/layered_refusal.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

// The rest's bound against the discharge's scale, a root mean square of K psi
// along a layer's top, which never exceeds its range.
constexpr double kDischargeTolerance = 2e-3;
// A row's depth factor may still rise over its first terms (a shallow section's
// sinh(k z) grows with k); the bound holds only once it falls.
constexpr int kFewestTerms = 16;
// Terms are made as far as the rows need them, in steps of at least this many.
constexpr int kTermStep = 1024;
// The sines of a column come from a rotation, set afresh from the angle this often.
constexpr int kResync = 64;
constexpr size_t kNodesForThreads = 40000;

double conductivityOf(const ProblemDefinition& problem, int layer) {
  return problem.layerConductivity[static_cast<size_t>(std::clamp(layer, 1, 3) - 1)];
}

// B with |A_l| <= B / l^2 for every l: A_l = 2 L c_l / (l pi)^2, and c_l, a sum
// of cosines times the slopes and their changes, is at most the sum of their sizes.
double coefficientBound(const ProblemDefinition& problem) {
  const std::vector<Segment>& s = problem.segments;
  double c = std::fabs(s.back().slope) + std::fabs(s.front().slope);
  for (size_t i = 0; i + 1 < s.size(); ++i)
    c += std::fabs(static_cast<double>(s[i].slope) - s[i + 1].slope);
  return 2 * std::fabs(problem.domainLength) * c / (kLayeredPi * kLayeredPi);
}

// A row's terms A_l K G_l, as many as its stop takes; `open` while more terms
// than were made could still be wanted.
struct RowTerms {
  std::vector<double> factors;
  double previous = INFINITY;
  bool open = true;
};

}  // namespace

std::vector<float> layeredDischarge(const ProblemDefinition& problem, const GridCoordinates& grid,
                                    const CalculationOptions& options) {
  const size_t nx = grid.xs.size();
  const size_t nz = grid.zs.size();
  // What the calculation refuses has no solution to evaluate: a section without a
  // length as much as the layers' own faults (a drawing may show the last results
  // of a problem since changed).
  if (!std::isfinite(problem.domainLength) || problem.domainLength == 0.0f || kinds::layered::layeredFlowRefusal(problem)) return {};
  std::vector<float> out(nx * nz, 0.0f);
  if (nx == 0 || nz == 0) return out;
  const LayeredGeometry geometry = layeredGeometry(problem);
  const std::vector<int8_t> layers =
      grid.rowLayers.size() >= nz ? std::vector<int8_t>(grid.rowLayers.begin(), grid.rowLayers.begin() + nz)
                                  : layersOfRows(grid.zs, geometry);
  const double bound = coefficientBound(problem);
  // Threads pay only on large grids; the bits are the same either way.
  CalculationOptions run = options;
  if (nx * nz < kNodesForThreads) run.threads = 1;

  std::vector<LayeredTerm> terms;
  auto makeTerms = [&](int count) {
    const size_t from = terms.size();
    terms.resize(static_cast<size_t>(count));
    return parallelChunks(count - static_cast<int64_t>(from), 256, run.threads, run.cancel,
                          [&](int64_t begin, int64_t end) {
                            for (int64_t t = begin; t < end; ++t) {
                              const size_t n = from + static_cast<size_t>(t);
                              terms[n] = layeredTerm(problem, geometry, static_cast<int>(n + 1));
                            }
                          });
  };
  if (!makeTerms(std::min(kLayeredDischargeTerms, kTermStep))) return {};

  // The discharge's scale by Parseval along each layer's top, from the terms
  // that carry nearly all of it.
  const double layerTops[3] = {geometry.top, geometry.upperInterface, geometry.lowerInterface};
  double scale = 0.0;
  for (int layer = 1; layer <= 3; ++layer) {
    double squares = 0.0;
    for (const LayeredTerm& term : terms) {
      const double q = conductivityOf(problem, layer) * term.a *
                       layeredDepthFactors(term, geometry, layerTops[layer - 1], layer).psi;
      if (std::isfinite(q)) squares += q * q;
    }
    scale = std::max(scale, std::sqrt(squares / 2));
  }

  // Each row takes terms until the bound of its rest is below its share of the
  // scale; rows still open when the terms run out get more of them.
  std::vector<RowTerms> rows(nz);
  for (;;) {
    const int made = static_cast<int>(terms.size());
    if (!parallelChunks(static_cast<int64_t>(nz), 4, run.threads, run.cancel,
                        [&](int64_t begin, int64_t end) {
                          for (int64_t j = begin; j < end; ++j) {
                            RowTerms& row = rows[static_cast<size_t>(j)];
                            const double z = grid.zs[static_cast<size_t>(j)];
                            const int layer = layers[static_cast<size_t>(j)];
                            const double k = conductivityOf(problem, layer);
                            for (int t = static_cast<int>(row.factors.size()); row.open && t < made; ++t) {
                              const LayeredTerm& term = terms[static_cast<size_t>(t)];
                              const LayeredDepthFactors d = layeredDepthFactors(term, geometry, z, layer);
                              const double g = std::fabs(d.psi);
                              if (!std::isfinite(d.psi) || !(std::fabs(d.head) <= kLayeredDepthFactorLimit)) {
                                row.open = false;
                                break;
                              }
                              row.factors.push_back(k * term.a * d.psi);
                              const int l = t + 1;
                              if (l >= kFewestTerms && g <= row.previous &&
                                  bound / l * k * g <= kDischargeTolerance * scale)
                                row.open = false;
                              row.previous = g;
                            }
                          }
                        }))
      return {};
    const bool wanting = std::any_of(rows.begin(), rows.end(), [](const RowTerms& r) { return r.open; });
    if (!wanting || made >= kLayeredDischargeTerms) break;
    if (!makeTerms(std::min(kLayeredDischargeTerms, std::max(2 * made, made + kTermStep)))) return {};
  }

  const double length = problem.domainLength;
  const bool done = parallelChunks(
      static_cast<int64_t>(nz), 1, run.threads, run.cancel, [&](int64_t begin, int64_t end) {
        for (int64_t j = begin; j < end; ++j) {
          const std::vector<double>& factors = rows[static_cast<size_t>(j)].factors;
          // psi = -sum A_l G_l sin(l theta); the sines by rotation, set afresh every kResync terms.
          for (size_t i = 0; i < nx; ++i) {
            const double theta = kLayeredPi / length * grid.xs[i];
            const double c1 = std::cos(theta), s1 = std::sin(theta);
            double sum = 0.0, c = 1.0, s = 0.0;
            for (size_t t = 0; t < factors.size(); ++t) {
              if (t % kResync == 0) {
                c = std::cos(static_cast<double>(t + 1) * theta);
                s = std::sin(static_cast<double>(t + 1) * theta);
              } else {
                const double next = c * c1 - s * s1;
                s = s * c1 + c * s1;
                c = next;
              }
              sum -= factors[t] * s;
            }
            out[nodeIndex(static_cast<int64_t>(i), j, static_cast<int64_t>(nz))] = static_cast<float>(sum);
          }
        }
      });
  if (!done) return {};
  return out;
}

}  // namespace quorlan
