/*
 * Tests thicknesses, then conductivities, then the water table's segments, and ends at the first
 * fault, so a caller gets one message at a time; layeredDischarge runs it before building any
 * series term.
 */
#include "kinds/layered/solvers/layered_refusal.h"

#include <cmath>

#include "model/limits.h"
#include "model/number_text.h"
#include "solvers/refusal_words.h"

namespace quorlan::kinds::layered {

using namespace refusal_words;
using text::formatD;
using text::formatG;

std::optional<std::string> layeredFlowRefusal(const ProblemDefinition& p) {
  for (int layer = 0; layer < 3; ++layer) {
    const std::string label = "Thickness of layer " + formatD(layer + 1);
    const std::string field = indexed("layerThickness", layer);
    QUORLAN_REFUSE_IF(notFinite(p.layerThickness[layer], label, field));
    // Positive infinity would pass this comparison, so the finiteness test has to come first.
    if (!(p.layerThickness[layer] > 0.0f))
      return named(label, field) + " is " + formatG(p.layerThickness[layer], 6) +
             "; it must be greater than 0.";
  }
  for (int layer = 0; layer < 3; ++layer) {
    const std::string label = "Hydraulic conductivity of layer " + formatD(layer + 1);
    const std::string field = indexed("layerConductivity", layer);
    QUORLAN_REFUSE_IF(notFinite(p.layerConductivity[layer], label, field));
    // layeredTerm divides by the conductivities of layers 1 and 2 (k2 / k1, k3 / k2), so zero must
    // not get through.
    if (!(p.layerConductivity[layer] > 0.0f))
      return named(label, field) + " is " + formatG(p.layerConductivity[layer], 6) + "; it must be above 0.";
  }
  // The series reads segments[0] and segments[n - 1], which an empty list does not have.
  if (p.slopeCount() < 1)
    return "The water table has no segments (slopeCount is " + formatD(p.slopeCount()) +
           "); enter at least one in the Slope Specification.";
  if (p.slopeCount() > limits::kMaxSegments)
    return "The water table has " + formatD(p.slopeCount()) + " segments (slopeCount); at most " +
           formatD(limits::kMaxSegments) + " can be calculated.";
  for (int i = 0; i < p.slopeCount(); ++i) {
    QUORLAN_REFUSE_IF(
        notFinite(p.segments[i].slope, "Slope c of segment " + formatD(i + 1), indexed("segmentSlopes", i)));
    // The last segment's xEnd goes unchecked because the series never reads it: with 3 segments,
    // only those of segments 1 and 2 matter.
    if (i + 1 < p.slopeCount())
      QUORLAN_REFUSE_IF(
          notFinite(p.segments[i].xEnd, "End x of segment " + formatD(i + 1), indexed("segmentLengths", i)));
  }
  return std::nullopt;
}

}  // namespace quorlan::kinds::layered
