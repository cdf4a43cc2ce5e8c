// What the calculation does for the multiple flow systems.
#include <cmath>

#include "kinds/multiple/solvers/multiple_flow.h"
#include "model/number_text.h"
#include "solvers/refusal_words.h"
#include "solvers/series_constants.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::multiple {

namespace {

using namespace refusal_words;
using text::formatG;

// Returns the reason a problem cannot be calculated, or nullopt when it can. The finite checks
// precede the comparisons because a NaN would pass the test against 0.
std::optional<std::string> multipleFlowRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(homogeneousDepthRefusal(p));
  QUORLAN_REFUSE_IF(notFinite(p.slopeOrAmplitude, "Amplitude of sine topo (b)", "slopeOrAmplitude"));
  QUORLAN_REFUSE_IF(notFinite(p.rightHead, "Head at right side", "rightHead"));
  QUORLAN_REFUSE_IF(notFinite(p.sineWaveCount, "Number of sine waves", "sineWaveCount"));
  // Zero gets its own message; otherwise the division below would give a wave number of 0 and
  // report the count as too small for the length.
  if (p.sineWaveCount == 0.0f)
    return named("Number of sine waves", "sineWaveCount") +
           " is 0; the relief needs at least part of a wave.";
  // The wave number as the series forms it: 0, or beyond single precision, leaves
  // no relief to expand.
  const float waveNumber =
      static_cast<float>(series::kTwoPi / (static_cast<double>(p.domainLength) / p.sineWaveCount));
  // Must stay the same expression as b in multipleFlowConstants. A wave number of 0 would turn the
  // mean elevation into 0 times infinity, a NaN, and an infinite one would make its cosine NaN.
  // Negative counts pass and flip the relief.
  if (waveNumber == 0.0f || !std::isfinite(waveNumber))
    return named("Number of sine waves", "sineWaveCount") + " is " + formatG(p.sineWaveCount, 6) + ", too " +
           (waveNumber == 0.0f ? "small" : "large") + " for the length of " + formatG(p.domainLength, 6) +
           ".";
  return std::nullopt;
}

}  // namespace

const SolutionKind& solutionKind() {
  // Entries go by position; the template argument ties this kind to MultipleFlowSolution, and the
  // null entries are hooks it does not supply.
  static const SolutionKind kind{ProblemKind::multiple,
                                 multipleFlowRefusal,
                                 noAddedRows,
                                 nullptr,
                                 nullptr,
                                 prepareSolution<MultipleFlowSolution>,
                                 nullptr};
  return kind;
}

}  // namespace quorlan::kinds::multiple
