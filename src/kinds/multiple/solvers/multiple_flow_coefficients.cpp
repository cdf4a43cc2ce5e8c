/*
 * Computes the constants and term coefficients of the multiple flow series from the problem's
 * parameters. multipleFlowConstants comes first, because the coefficients build on its rounded
 * values.
 */
#include "kinds/multiple/solvers/multiple_flow_coefficients.h"

#include <cmath>

#include "solvers/hyperbolic.h"
#include "solvers/series_constants.h"

namespace quorlan {

MultipleFlowConstants multipleFlowConstants(const ProblemDefinition& problem) {
  const double amplitude = problem.slopeOrAmplitude;
  const double rise = problem.rightHead;
  const double waves = problem.sineWaveCount;
  const double length = problem.domainLength;
  const double depth = problem.domainDepth;
  MultipleFlowConstants c;
  c.s1 = static_cast<float>(rise / length);
  c.b = static_cast<float>(series::kTwoPi / (length / waves));
  // The mean of D + s1 x + A sin(b x) over the length, so s1 and b must already be set. Over whole
  // waves the sine part all but vanishes: a depth of 50 and a rise of 4 give about 52.
  c.h0 = static_cast<float>((1 - std::cos(length * c.b)) * (amplitude / length / c.b) + length * c.s1 * 0.5 +
                            depth);
  c.ab = static_cast<float>(static_cast<double>(c.b) * amplitude);
  return c;
}

float multipleFlowCoefficient(const ProblemDefinition& problem, const MultipleFlowConstants& c, int k) {
  const double length = problem.domainLength;
  const double b = c.b;
  const double kSquared = static_cast<double>(k) * k;
  const double ck = std::cos(k * static_cast<double>(kSinglePi));
  // Approaches 0 where k is twice the number of waves, such as k = 4 for 2 waves; the numerator
  // approaches 0 there as well.
  const double denominator = b * b * length - series::kPiSquared * kSquared / length;
  const double relief = denominator == 0.0 ? 0.0 : c.ab * (1 - ck * std::cos(length * b)) / denominator;
  // Nearly 0 for even k. For odd k, ck - 1 is about -2, so a rise of 4 contributes about -1.62 to
  // the first coefficient.
  const double regional = (ck - 1) * (length * c.s1 / kSquared) * series::kOneOverPiSquared;
  return static_cast<float>(2 * (relief + regional));
}

float multipleFlowDepthArgument(const ProblemDefinition& problem, int k) {
  const double depth = problem.domainDepth;
  const double pi = kSinglePi;
  return static_cast<float>(depth * pi / static_cast<double>(problem.domainLength) * k);
}

}  // namespace quorlan
