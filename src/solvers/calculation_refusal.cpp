#include "solvers/calculation_refusal.h"

#include <cmath>

#include "model/limits.h"
#include "model/number_text.h"
#include "model/problem_kind.h"
#include "solvers/series_constants.h"
#include "solvers/solution_kinds.h"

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

// What every section needs: a length.
std::optional<std::string> sectionRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.domainLength, "Length", "domainLength"));
  if (p.domainLength == 0.0f) return named("Length", "domainLength") + " is 0; the section needs a length.";
  return std::nullopt;
}

// What every plan needs: a rectangle.
std::optional<std::string> planRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainXMin, "Minimum x", "wellDomainXMin"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainXMax, "Maximum x", "wellDomainXMax"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainYMin, "Minimum y", "wellDomainYMin"));
  QUORLAN_REFUSE_IF(notFinite(p.wellDomainYMax, "Maximum y", "wellDomainYMax"));
  if (!(p.wellDomainXMax > p.wellDomainXMin))
    return named("Maximum x", "wellDomainXMax") + " is " + formatG(p.wellDomainXMax, 6) +
           "; the plan needs it greater than " + named("Minimum x", "wellDomainXMin") + ", " +
           formatG(p.wellDomainXMin, 6) + ".";
  if (!(p.wellDomainYMax > p.wellDomainYMin))
    return named("Maximum y", "wellDomainYMax") + " is " + formatG(p.wellDomainYMax, 6) +
           "; the plan needs it greater than " + named("Minimum y", "wellDomainYMin") + ", " +
           formatG(p.wellDomainYMin, 6) + ".";
  return std::nullopt;
}

std::optional<std::string> homogeneousDepthRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.domainDepth, "Depth", "domainDepth"));
  if (!(p.domainDepth > 0.0f))
    return named("Depth", "domainDepth") + " is " + formatG(p.domainDepth, 6) +
           "; it must be greater than 0.";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> singleFlowRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(homogeneousDepthRefusal(p));
  return notFinite(p.slopeOrAmplitude, "Slope of the water table", "slopeOrAmplitude");
}

std::optional<std::string> multipleFlowRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(homogeneousDepthRefusal(p));
  QUORLAN_REFUSE_IF(notFinite(p.slopeOrAmplitude, "Amplitude of sine topo (b)", "slopeOrAmplitude"));
  QUORLAN_REFUSE_IF(notFinite(p.rightHead, "Head at right side", "rightHead"));
  QUORLAN_REFUSE_IF(notFinite(p.sineWaveCount, "Number of sine waves", "sineWaveCount"));
  if (p.sineWaveCount == 0.0f)
    return named("Number of sine waves", "sineWaveCount") +
           " is 0; the relief needs at least part of a wave.";
  // The wave number as the series forms it: 0, or beyond single precision, leaves
  // no relief to expand.
  const float waveNumber =
      static_cast<float>(series::kTwoPi / (static_cast<double>(p.domainLength) / p.sineWaveCount));
  if (waveNumber == 0.0f || !std::isfinite(waveNumber))
    return named("Number of sine waves", "sineWaveCount") + " is " + formatG(p.sineWaveCount, 6) + ", too " +
           (waveNumber == 0.0f ? "small" : "large") + " for the length of " + formatG(p.domainLength, 6) +
           ".";
  return std::nullopt;
}

std::optional<std::string> layeredFlowRefusal(const ProblemDefinition& p) {
  for (int layer = 0; layer < 3; ++layer) {
    const std::string label = "Thickness of layer " + formatD(layer + 1);
    const std::string field = indexed("layerThickness", layer);
    QUORLAN_REFUSE_IF(notFinite(p.layerThickness[layer], label, field));
    if (!(p.layerThickness[layer] > 0.0f))
      return named(label, field) + " is " + formatG(p.layerThickness[layer], 6) +
             "; it must be greater than 0.";
  }
  for (int layer = 0; layer < 3; ++layer) {
    const std::string label = "Hydraulic conductivity of layer " + formatD(layer + 1);
    const std::string field = indexed("layerConductivity", layer);
    QUORLAN_REFUSE_IF(notFinite(p.layerConductivity[layer], label, field));
    if (!(p.layerConductivity[layer] > 0.0f))
      return named(label, field) + " is " + formatG(p.layerConductivity[layer], 6) + "; it must be above 0.";
  }
  if (p.slopeCount() < 1)
    return "The water table has no segments (slopeCount is " + formatD(p.slopeCount()) +
           "); enter at least one in the Slope Specification.";
  if (p.slopeCount() > limits::kMaxSegments)
    return "The water table has " + formatD(p.slopeCount()) + " segments (slopeCount); at most " +
           formatD(limits::kMaxSegments) + " can be calculated.";
  for (int i = 0; i < p.slopeCount(); ++i) {
    QUORLAN_REFUSE_IF(
        notFinite(p.segments[i].slope, "Slope c of segment " + formatD(i + 1), indexed("segmentSlopes", i)));
    if (i + 1 < p.slopeCount())
      QUORLAN_REFUSE_IF(
          notFinite(p.segments[i].xEnd, "End x of segment " + formatD(i + 1), indexed("segmentLengths", i)));
  }
  return std::nullopt;
}

std::optional<std::string> wellsRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.uniformVelocity, "Darcy velocity of uniform flow", "uniformVelocity"));
  QUORLAN_REFUSE_IF(notFinite(p.aquiferThickness, "The thickness of the aquifer", "aquiferThickness"));
  QUORLAN_REFUSE_IF(
      notFinite(p.flowAngle, "The angle between the flow direction and the x axis", "flowAngle"));
  if (p.wellCount() > limits::kMaxWells)
    return "There are " + formatD(p.wellCount()) + " wells (wellCount); at most " +
           formatD(limits::kMaxWells) + " can be calculated.";
  if (p.wellCount() > 0 && p.aquiferThickness == 0.0f)
    return named("The thickness of the aquifer", "aquiferThickness") + " is 0; the wells need a thickness.";
  for (int w = 0; w < p.wellCount(); ++w) {
    const std::string well = " of well " + formatD(w + 1);
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].x, "x" + well, indexed("wellX", w)));
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].y, "y" + well, indexed("wellY", w)));
    QUORLAN_REFUSE_IF(notFinite(p.wells[w].rate, "Rate" + well, indexed("wellRate", w)));
  }
  return std::nullopt;
}

std::optional<std::string> refusalBeforeCalculation(const ProblemState& s) {
  if (const std::string broken = checkInvariants(s); !broken.empty())
    return "The problem data are inconsistent (" + broken + "); reopen or re-enter the problem.";
  const bool plan = isPlanProblem(s.problem.problemType);
  if (s.problem.nx < 2)
    return named("Nx", "nx") + " is " + formatD(s.problem.nx) + "; the grid needs at least 2 columns.";
  if (s.problem.nz < 2)
    return named(plan ? "Ny" : "Nz", "nz") + " is " + formatD(s.problem.nz) +
           "; the grid needs at least 2 rows.";
  QUORLAN_REFUSE_IF(plan ? planRefusal(s.problem) : sectionRefusal(s.problem));
  const SolutionKind* kind = solutionKind(s.problem.problemType);
  if (kind != nullptr) QUORLAN_REFUSE_IF(kind->refusal(s.problem));
  if (const int64_t nodes = estimatedNodeCount(s.problem); nodes > limits::kMaxNodes) {
    std::string rows = formatD(s.problem.nx) + " x " + formatD(s.problem.nz) + " nodes";
    if (kind != nullptr) rows += kind->addedRowsNote(s.problem, nodes);
    return "The grid of " + rows + " is larger than the limit of " + formatD(limits::kMaxNodes) +
           " nodes; choose a smaller Nx or " + (plan ? "Ny" : "Nz") + ".";
  }
  return std::nullopt;
}

}  // namespace quorlan
