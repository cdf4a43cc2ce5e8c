/*
 * Turns the flow angle in degrees into its cosine and sine, and gives each well a head factor and
 * a stream factor at the well's own index.
 */
#include "solvers/wells_terms.h"

#include <cmath>

#include "solvers/hyperbolic.h"

namespace quorlan {

WellsFactors wellsFactors(const ProblemState& state) {
  WellsFactors f;
  const double angle = state.problem.flowAngle * static_cast<double>(kSinglePi) * (1.0 / 180);
  const float alpha = static_cast<float>(angle);
  f.cosAlpha = std::cos(angle);
  f.sinAlpha = std::sin(static_cast<double>(alpha));
  const double thickness = state.problem.aquiferThickness;
  for (int w = 0; w < state.problem.wellCount(); ++w) {
    const double rate = state.problem.wells[w].rate;
    // Four pi goes with the logarithm of a squared distance, which is twice that of the distance.
    // An extracting well has a negative rate, so its factor is positive and head rises away from
    // it.
    f.potential.push_back(-rate / (thickness * kWellsFourPi));
    f.stream.push_back(-rate / (thickness * kWellsTwoPi));
  }
  return f;
}

}  // namespace quorlan
