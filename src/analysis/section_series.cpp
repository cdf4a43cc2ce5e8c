#include "analysis/section_series.h"

#include <algorithm>
#include <cmath>

#include "analysis/series_term.h"
#include "kinds/multiple/solvers/multiple_flow_coefficients.h"
#include "kinds/single/solvers/single_flow.h"
#include "solvers/hyperbolic.h"
#include "solvers/series_constants.h"

namespace quorlan::analysis {

namespace {

// Below this the remaining depth factors (all smaller still) add nothing a double
// could hold; stopping there only spares the work on subnormal numbers.
constexpr double kNegligibleDepthFactor = 1e-300;

double finiteOrZero(double value) {
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace

namespace {

template <bool kAll>
SeriesPoint sumHomogeneous(const HomogeneousSeries& series, double x, double z) {
  const double wave = series.wave, depth = series.depth;
  const int firstK = series.firstK, stepK = series.stepK;
  const std::vector<double>& amplitude = series.amplitude;
  z = std::clamp(z, 0.0, depth);
  SeriesPoint p;
  p.head = series.h0;
  // Each factor advances from one term to the next by a constant ratio: the
  // angles by a rotation, the depth factors by an exponential.
  const double firstWave = wave * firstK;
  const double stepWave = wave * stepK;
  double cosine = std::cos(firstWave * x);
  double sine = std::sin(firstWave * x);
  const double stepCosine = std::cos(stepWave * x);
  const double stepSine = std::sin(stepWave * x);
  double upper = std::exp(firstWave * (z - depth));
  double lower = std::exp(-firstWave * (z + depth));
  const double upperRatio = std::exp(stepWave * (z - depth));
  const double lowerRatio = std::exp(-stepWave * (z + depth));
  for (size_t j = 0; j < amplitude.size(); ++j) {
    if (upper < kNegligibleDepthFactor) break;
    const double kappa = wave * (firstK + stepK * static_cast<double>(j));
    const double c = 0.5 * (upper + lower) * amplitude[j];
    const double s = 0.5 * (upper - lower) * amplitude[j];
    addSeriesTerm<kAll>(p, kappa, c, s, cosine, sine);
    advanceAngle(cosine, sine, stepCosine, stepSine);
    upper *= upperRatio;
    lower *= lowerRatio;
  }
  return p;
}

}  // namespace

SeriesPoint HomogeneousSeries::evaluate(double x, double z) const {
  return sumHomogeneous<true>(*this, x, z);
}

SeriesPoint HomogeneousSeries::gradient(double x, double z) const {
  return sumHomogeneous<false>(*this, x, z);
}

HomogeneousSeries singleFlowFluxSeries(const ProblemDefinition& problem) {
  const SingleFlowSeries solver = singleFlowSeries(problem);
  HomogeneousSeries series;
  series.h0 = solver.z0;
  series.wave = static_cast<double>(kSinglePi) / problem.domainLength;
  series.depth = problem.domainDepth;
  series.firstK = 1;
  series.stepK = 2;
  series.amplitude.resize(solver.coef.size());
  for (size_t t = 0; t < solver.coef.size(); ++t) {
    // The solver's term is coef * cosh(kappa z) = coef * e^(kappa D) * C_j; a
    // coefficient that underflowed to 0 (its cosh denominator clamped) stays 0.
    const double kappaDepth = series.wave * (2 * static_cast<double>(t) + 1) * series.depth;
    series.amplitude[t] = solver.coef[t] == 0.0f ? 0.0 : finiteOrZero(solver.coef[t] * std::exp(kappaDepth));
  }
  return series;
}

HomogeneousSeries multipleFlowFluxSeries(const ProblemDefinition& problem) {
  const MultipleFlowConstants constants = multipleFlowConstants(problem);
  HomogeneousSeries series;
  series.h0 = constants.h0;
  series.wave = static_cast<double>(kSinglePi) / problem.domainLength;
  series.depth = problem.domainDepth;
  series.firstK = 1;
  series.stepK = 1;
  series.amplitude.resize(series::kMultipleFlowTerms);
  for (int t = 0; t < series::kMultipleFlowTerms; ++t) {
    const int k = t + 1;
    const double ck = multipleFlowCoefficient(problem, constants, k);
    const double kd = multipleFlowDepthArgument(problem, k);
    // C_k cosh(kappa z) / cosh(kd), written over the factor scaled to the top.
    const double kappaDepth = series.wave * k * series.depth;
    series.amplitude[t] = finiteOrZero(2 * ck * std::exp(kappaDepth - kd) / (1 + std::exp(-2 * kd)));
  }
  return series;
}

}  // namespace quorlan::analysis
