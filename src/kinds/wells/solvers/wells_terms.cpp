/*
 * Turns the flow angle from degrees into its cosine and sine, and each well's rate into its head
 * and stream factors, in the problem's order.
 */
#include "kinds/wells/solvers/wells_terms.h"

#include <cmath>

#include "solvers/hyperbolic.h"

namespace quorlan {

WellsFactors wellsFactors(const ProblemDefinition& problem) {
  WellsFactors f;
  const double angle = problem.flowAngle * static_cast<double>(kSinglePi) * (1.0 / 180);
  const float alpha = static_cast<float>(angle);
  f.cosAlpha = std::cos(angle);
  f.sinAlpha = std::sin(static_cast<double>(alpha));
  const double thickness = problem.aquiferThickness;
  for (int w = 0; w < problem.wellCount(); ++w) {
    const double rate = problem.wells[w].rate;
    // Half the stream factor, because it multiplies the logarithm of the squared distance: ln(r²)
    // = 2 ln(r).
    f.potential.push_back(-rate / (thickness * kWellsFourPi));
    f.stream.push_back(-rate / (thickness * kWellsTwoPi));
  }
  return f;
}

}  // namespace quorlan
