#include "solvers/wells_terms.h"

#include <cmath>

#include "solvers/hyperbolic.h"

namespace quorlan {

WellsFactors wellsFactors(const ProblemState& state) {
  WellsFactors f;
  const double angle = state.flowAngle * static_cast<double>(kSinglePi) * (1.0 / 180);
  const float alpha = static_cast<float>(angle);
  f.cosAlpha = std::cos(angle);
  f.sinAlpha = std::sin(static_cast<double>(alpha));
  const double thickness = state.aquiferThickness;
  for (int w = 0; w < state.wellCount; ++w) {
    const double rate = state.wellRate[w];
    f.potential.push_back(-rate / (thickness * kWellsFourPi));
    f.stream.push_back(-rate / (thickness * kWellsTwoPi));
  }
  return f;
}

}  // namespace quorlan
