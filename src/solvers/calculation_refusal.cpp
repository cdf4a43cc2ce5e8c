#include "solvers/calculation_refusal.h"

#include <cmath>

#include "model/limits.h"
#include "model/number_text.h"
#include "solvers/calculate.h"
#include "solvers/series_constants.h"

namespace quorlan {

namespace {

using text::formatD;
using text::formatG;

std::string named(const std::string& label, const std::string& field) {
  return label + " (" + field + ")";
}

std::optional<std::string> notFinite(float value, const std::string& label, const std::string& field) {
  if (std::isfinite(value)) return std::nullopt;
  return named(label, field) + " is not a finite number.";
}

std::string indexed(const std::string& field, int index) {
  return field + "[" + formatD(index) + "]";
}

#define QUORLAN_REFUSE_IF(check) \
  if (auto refusal = (check)) return refusal

std::optional<std::string> sectionRefusal(const ProblemState& s) {
  QUORLAN_REFUSE_IF(notFinite(s.domainLength, "Length", "domainLength"));
  if (s.domainLength == 0.0f) return named("Length", "domainLength") + " is 0; the section needs a length.";
  if (s.problemType == 0 || s.problemType == 1) {
    QUORLAN_REFUSE_IF(notFinite(s.domainDepth, "Depth", "domainDepth"));
    if (!(s.domainDepth > 0.0f))
      return named("Depth", "domainDepth") + " is " + formatG(s.domainDepth, 6) +
             "; it must be greater than 0.";
  }
  if (s.problemType == 0) {
    QUORLAN_REFUSE_IF(notFinite(s.slopeOrAmplitude, "Slope of the water table", "slopeOrAmplitude"));
  }
  if (s.problemType == 1) {
    QUORLAN_REFUSE_IF(notFinite(s.slopeOrAmplitude, "Amplitude of sine topo (b)", "slopeOrAmplitude"));
    QUORLAN_REFUSE_IF(notFinite(s.rightHead, "Head at right side", "rightHead"));
    QUORLAN_REFUSE_IF(notFinite(s.sineWaveCount, "Number of sine waves", "sineWaveCount"));
    if (s.sineWaveCount == 0.0f)
      return named("Number of sine waves", "sineWaveCount") +
             " is 0; the relief needs at least part of a wave.";
    // The wave number as the series forms it: 0, or beyond single precision, leaves
    // no relief to expand.
    const float waveNumber =
        static_cast<float>(series::kTwoPi / (static_cast<double>(s.domainLength) / s.sineWaveCount));
    if (waveNumber == 0.0f || !std::isfinite(waveNumber))
      return named("Number of sine waves", "sineWaveCount") + " is " + formatG(s.sineWaveCount, 6) +
             ", too " + (waveNumber == 0.0f ? "small" : "large") + " for the length of " +
             formatG(s.domainLength, 6) + ".";
  }
  if (s.problemType == 2) {
    for (int layer = 0; layer < 3; ++layer) {
      const std::string label = "Thickness of layer " + formatD(layer + 1);
      const std::string field = indexed("layerThickness", layer);
      QUORLAN_REFUSE_IF(notFinite(s.layerThickness[layer], label, field));
      if (!(s.layerThickness[layer] > 0.0f))
        return named(label, field) + " is " + formatG(s.layerThickness[layer], 6) +
               "; it must be greater than 0.";
    }
    for (int layer = 0; layer < 3; ++layer) {
      const std::string label = "Hydraulic conductivity of layer " + formatD(layer + 1);
      const std::string field = indexed("layerConductivity", layer);
      QUORLAN_REFUSE_IF(notFinite(s.layerConductivity[layer], label, field));
      if (s.layerConductivity[layer] == 0.0f) return named(label, field) + " is 0; it must not be 0.";
    }
    if (s.slopeCount < 1)
      return "The water table has no segments (slopeCount is " + formatD(s.slopeCount) +
             "); enter at least one in the Slope Specification.";
    if (s.slopeCount > limits::kMaxSegments)
      return "The water table has " + formatD(s.slopeCount) + " segments (slopeCount); at most " +
             formatD(limits::kMaxSegments) + " can be calculated.";
    for (int i = 0; i < s.slopeCount; ++i) {
      QUORLAN_REFUSE_IF(
          notFinite(s.segmentSlopes[i], "Slope c of segment " + formatD(i + 1), indexed("segmentSlopes", i)));
      if (i + 1 < s.slopeCount)
        QUORLAN_REFUSE_IF(notFinite(s.segmentLengths[i], "End x of segment " + formatD(i + 1),
                                    indexed("segmentLengths", i)));
    }
  }
  return std::nullopt;
}

std::optional<std::string> planRefusal(const ProblemState& s) {
  QUORLAN_REFUSE_IF(notFinite(s.wellDomainXMin, "Minimum x", "wellDomainXMin"));
  QUORLAN_REFUSE_IF(notFinite(s.wellDomainXMax, "Maximum x", "wellDomainXMax"));
  QUORLAN_REFUSE_IF(notFinite(s.wellDomainYMin, "Minimum y", "wellDomainYMin"));
  QUORLAN_REFUSE_IF(notFinite(s.wellDomainYMax, "Maximum y", "wellDomainYMax"));
  if (!(s.wellDomainXMax > s.wellDomainXMin))
    return named("Maximum x", "wellDomainXMax") + " is " + formatG(s.wellDomainXMax, 6) +
           "; the plan needs it greater than " + named("Minimum x", "wellDomainXMin") + ", " +
           formatG(s.wellDomainXMin, 6) + ".";
  if (!(s.wellDomainYMax > s.wellDomainYMin))
    return named("Maximum y", "wellDomainYMax") + " is " + formatG(s.wellDomainYMax, 6) +
           "; the plan needs it greater than " + named("Minimum y", "wellDomainYMin") + ", " +
           formatG(s.wellDomainYMin, 6) + ".";
  if (s.problemType != 3) return std::nullopt;
  QUORLAN_REFUSE_IF(notFinite(s.uniformVelocity, "Darcy velocity of uniform flow", "uniformVelocity"));
  QUORLAN_REFUSE_IF(notFinite(s.aquiferThickness, "The thickness of the aquifer", "aquiferThickness"));
  QUORLAN_REFUSE_IF(
      notFinite(s.flowAngle, "The angle between the flow direction and the x axis", "flowAngle"));
  if (s.wellCount > limits::kMaxWells)
    return "There are " + formatD(s.wellCount) + " wells (wellCount); at most " + formatD(limits::kMaxWells) +
           " can be calculated.";
  if (s.wellCount > 0 && s.aquiferThickness == 0.0f)
    return named("The thickness of the aquifer", "aquiferThickness") + " is 0; the wells need a thickness.";
  for (int w = 0; w < s.wellCount; ++w) {
    const std::string well = " of well " + formatD(w + 1);
    QUORLAN_REFUSE_IF(notFinite(s.wellX[w], "x" + well, indexed("wellX", w)));
    QUORLAN_REFUSE_IF(notFinite(s.wellY[w], "y" + well, indexed("wellY", w)));
    QUORLAN_REFUSE_IF(notFinite(s.wellRate[w], "Rate" + well, indexed("wellRate", w)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusalBeforeCalculation(const ProblemState& s) {
  if (const std::string broken = checkInvariants(s); !broken.empty())
    return "The problem data are inconsistent (" + broken + "); reopen or re-enter the problem.";
  const bool plan = s.problemType >= 3;
  if (s.nx < 2) return named("Nx", "nx") + " is " + formatD(s.nx) + "; the grid needs at least 2 columns.";
  if (s.nz < 2)
    return named(plan ? "Ny" : "Nz", "nz") + " is " + formatD(s.nz) + "; the grid needs at least 2 rows.";
  QUORLAN_REFUSE_IF(plan ? planRefusal(s) : sectionRefusal(s));
  if (const int64_t nodes = estimatedNodeCount(s); nodes > limits::kMaxNodes) {
    std::string rows = formatD(s.nx) + " x " + formatD(s.nz) + " nodes";
    if (s.problemType == 3 && s.wellCount > 0)
      rows += " (" + formatD(nodes) + " with the rows beside the wells)";
    else if (s.problemType == 2 && s.nz < 9)
      rows += " (" + formatD(nodes) + " with the 9 rows the layers need)";
    return "The grid of " + rows + " is larger than the limit of " + formatD(limits::kMaxNodes) +
           " nodes; choose a smaller Nx or " + (plan ? "Ny" : "Nz") + ".";
  }
  return std::nullopt;
}

}  // namespace quorlan
