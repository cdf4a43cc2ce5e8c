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
  QUORLAN_REFUSE_IF(notFinite(s.problem.domainLength, "Length", "domainLength"));
  if (s.problem.domainLength == 0.0f)
    return named("Length", "domainLength") + " is 0; the section needs a length.";
  if (s.problem.problemType == 0 || s.problem.problemType == 1) {
    QUORLAN_REFUSE_IF(notFinite(s.problem.domainDepth, "Depth", "domainDepth"));
    if (!(s.problem.domainDepth > 0.0f))
      return named("Depth", "domainDepth") + " is " + formatG(s.problem.domainDepth, 6) +
             "; it must be greater than 0.";
  }
  if (s.problem.problemType == 0) {
    QUORLAN_REFUSE_IF(notFinite(s.problem.slopeOrAmplitude, "Slope of the water table", "slopeOrAmplitude"));
  }
  if (s.problem.problemType == 1) {
    QUORLAN_REFUSE_IF(
        notFinite(s.problem.slopeOrAmplitude, "Amplitude of sine topo (b)", "slopeOrAmplitude"));
    QUORLAN_REFUSE_IF(notFinite(s.problem.rightHead, "Head at right side", "rightHead"));
    QUORLAN_REFUSE_IF(notFinite(s.problem.sineWaveCount, "Number of sine waves", "sineWaveCount"));
    if (s.problem.sineWaveCount == 0.0f)
      return named("Number of sine waves", "sineWaveCount") +
             " is 0; the relief needs at least part of a wave.";
    // The wave number as the series forms it: 0, or beyond single precision, leaves
    // no relief to expand.
    const float waveNumber = static_cast<float>(
        series::kTwoPi / (static_cast<double>(s.problem.domainLength) / s.problem.sineWaveCount));
    if (waveNumber == 0.0f || !std::isfinite(waveNumber))
      return named("Number of sine waves", "sineWaveCount") + " is " + formatG(s.problem.sineWaveCount, 6) +
             ", too " + (waveNumber == 0.0f ? "small" : "large") + " for the length of " +
             formatG(s.problem.domainLength, 6) + ".";
  }
  if (s.problem.problemType == 2) {
    for (int layer = 0; layer < 3; ++layer) {
      const std::string label = "Thickness of layer " + formatD(layer + 1);
      const std::string field = indexed("layerThickness", layer);
      QUORLAN_REFUSE_IF(notFinite(s.problem.layerThickness[layer], label, field));
      if (!(s.problem.layerThickness[layer] > 0.0f))
        return named(label, field) + " is " + formatG(s.problem.layerThickness[layer], 6) +
               "; it must be greater than 0.";
    }
    for (int layer = 0; layer < 3; ++layer) {
      const std::string label = "Hydraulic conductivity of layer " + formatD(layer + 1);
      const std::string field = indexed("layerConductivity", layer);
      QUORLAN_REFUSE_IF(notFinite(s.problem.layerConductivity[layer], label, field));
      if (s.problem.layerConductivity[layer] == 0.0f) return named(label, field) + " is 0; it must not be 0.";
    }
    if (s.problem.slopeCount() < 1)
      return "The water table has no segments (slopeCount is " + formatD(s.problem.slopeCount()) +
             "); enter at least one in the Slope Specification.";
    if (s.problem.slopeCount() > limits::kMaxSegments)
      return "The water table has " + formatD(s.problem.slopeCount()) + " segments (slopeCount); at most " +
             formatD(limits::kMaxSegments) + " can be calculated.";
    for (int i = 0; i < s.problem.slopeCount(); ++i) {
      QUORLAN_REFUSE_IF(notFinite(s.problem.segments[i].slope, "Slope c of segment " + formatD(i + 1),
                                  indexed("segmentSlopes", i)));
      if (i + 1 < s.problem.slopeCount())
        QUORLAN_REFUSE_IF(notFinite(s.problem.segments[i].xEnd, "End x of segment " + formatD(i + 1),
                                    indexed("segmentLengths", i)));
    }
  }
  return std::nullopt;
}

std::optional<std::string> planRefusal(const ProblemState& s) {
  QUORLAN_REFUSE_IF(notFinite(s.problem.wellDomainXMin, "Minimum x", "wellDomainXMin"));
  QUORLAN_REFUSE_IF(notFinite(s.problem.wellDomainXMax, "Maximum x", "wellDomainXMax"));
  QUORLAN_REFUSE_IF(notFinite(s.problem.wellDomainYMin, "Minimum y", "wellDomainYMin"));
  QUORLAN_REFUSE_IF(notFinite(s.problem.wellDomainYMax, "Maximum y", "wellDomainYMax"));
  if (!(s.problem.wellDomainXMax > s.problem.wellDomainXMin))
    return named("Maximum x", "wellDomainXMax") + " is " + formatG(s.problem.wellDomainXMax, 6) +
           "; the plan needs it greater than " + named("Minimum x", "wellDomainXMin") + ", " +
           formatG(s.problem.wellDomainXMin, 6) + ".";
  if (!(s.problem.wellDomainYMax > s.problem.wellDomainYMin))
    return named("Maximum y", "wellDomainYMax") + " is " + formatG(s.problem.wellDomainYMax, 6) +
           "; the plan needs it greater than " + named("Minimum y", "wellDomainYMin") + ", " +
           formatG(s.problem.wellDomainYMin, 6) + ".";
  if (s.problem.problemType != 3) return std::nullopt;
  QUORLAN_REFUSE_IF(
      notFinite(s.problem.uniformVelocity, "Darcy velocity of uniform flow", "uniformVelocity"));
  QUORLAN_REFUSE_IF(
      notFinite(s.problem.aquiferThickness, "The thickness of the aquifer", "aquiferThickness"));
  QUORLAN_REFUSE_IF(
      notFinite(s.problem.flowAngle, "The angle between the flow direction and the x axis", "flowAngle"));
  if (s.problem.wellCount() > limits::kMaxWells)
    return "There are " + formatD(s.problem.wellCount()) + " wells (wellCount); at most " +
           formatD(limits::kMaxWells) + " can be calculated.";
  if (s.problem.wellCount() > 0 && s.problem.aquiferThickness == 0.0f)
    return named("The thickness of the aquifer", "aquiferThickness") + " is 0; the wells need a thickness.";
  for (int w = 0; w < s.problem.wellCount(); ++w) {
    const std::string well = " of well " + formatD(w + 1);
    QUORLAN_REFUSE_IF(notFinite(s.problem.wells[w].x, "x" + well, indexed("wellX", w)));
    QUORLAN_REFUSE_IF(notFinite(s.problem.wells[w].y, "y" + well, indexed("wellY", w)));
    QUORLAN_REFUSE_IF(notFinite(s.problem.wells[w].rate, "Rate" + well, indexed("wellRate", w)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refusalBeforeCalculation(const ProblemState& s) {
  if (const std::string broken = checkInvariants(s); !broken.empty())
    return "The problem data are inconsistent (" + broken + "); reopen or re-enter the problem.";
  const bool plan = s.problem.problemType >= 3;
  if (s.problem.nx < 2)
    return named("Nx", "nx") + " is " + formatD(s.problem.nx) + "; the grid needs at least 2 columns.";
  if (s.problem.nz < 2)
    return named(plan ? "Ny" : "Nz", "nz") + " is " + formatD(s.problem.nz) +
           "; the grid needs at least 2 rows.";
  QUORLAN_REFUSE_IF(plan ? planRefusal(s) : sectionRefusal(s));
  if (const int64_t nodes = estimatedNodeCount(s.problem); nodes > limits::kMaxNodes) {
    std::string rows = formatD(s.problem.nx) + " x " + formatD(s.problem.nz) + " nodes";
    if (s.problem.problemType == 3 && s.problem.wellCount() > 0)
      rows += " (" + formatD(nodes) + " with the rows beside the wells)";
    else if (s.problem.problemType == 2 && s.problem.nz < 9)
      rows += " (" + formatD(nodes) + " with the 9 rows the layers need)";
    return "The grid of " + rows + " is larger than the limit of " + formatD(limits::kMaxNodes) +
           " nodes; choose a smaller Nx or " + (plan ? "Ny" : "Nz") + ".";
  }
  return std::nullopt;
}

}  // namespace quorlan
