// What the calculation does for the general section: its checks, its depth (the
// sum of its layers) and its solution over evenly spaced rows.
#include <algorithm>
#include <cmath>
#include <string>

#include "kinds/general/model/general_water_table.h"
#include "kinds/general/solvers/general_flow.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::general {

namespace {

using text::formatD;
using text::formatG;

// Beyond these sizes the series' terms could leave double precision or its sums
// single precision.
constexpr double kLargestSize = 1e20;
// Serves as both limits: its reciprocal, 1e20, is the upper one. The anisotropy limit below works
// the same way, with its reciprocal as the lower bound.
constexpr double kSmallestConductivity = 1e-20;
constexpr double kLargestAnisotropy = 1e12;

// The index here counts from 0, as in the input's field names, while the messages' "Layer" counts
// from 1: j = 0 gives "Layer 1's thickness (layers[0].thickness)".
std::string layerField(size_t j, const char* name) {
  return "layers[" + formatD(static_cast<int64_t>(j)) + "]." + name;
}

// Returns the first objection to a layer, or nothing when it passes. The loop over finiteness and
// sign comes first because the later tests rely on it: they divide by Kz and compare without
// looking for NaN again.
std::optional<std::string> layerRefusal(const GeneralLayer& layer, size_t j) {
  const std::string which = "Layer " + formatD(static_cast<int64_t>(j + 1)) + "'s ";
  struct Value {
    float value;
    const char* label;
    const char* field;
    bool zeroAllowed;
  };
  for (const Value& v : {Value{layer.thickness, "thickness", "thickness", false},
                         Value{layer.kx, "Kx", "kx", false}, Value{layer.kz, "Kz", "kz", false},
                         Value{layer.decay, "decay", "decay", true},
                         Value{layer.porosity, "porosity", "porosity", true}}) {
    const std::string named = which + v.label + " (" + layerField(j, v.field) + ")";
    if (!std::isfinite(v.value)) return named + " is not a finite number.";
    if (v.zeroAllowed ? !(v.value >= 0.0f) : !(v.value > 0.0f))
      return named + " is " + formatG(v.value, 6) + "; it must be " + (v.zeroAllowed ? "0 or above" : "above 0") +
             ".";
  }
  if (layer.thickness > kLargestSize)
    return which + "thickness (" + layerField(j, "thickness") + ") is " + formatG(layer.thickness, 6) +
           "; the general section takes up to 1e20.";
  for (const Value& v : {Value{layer.kx, "Kx", "kx", false}, Value{layer.kz, "Kz", "kz", false}})
    if (v.value < kSmallestConductivity || v.value > 1.0 / kSmallestConductivity)
      return which + v.label + " (" + layerField(j, v.field) + ") is " + formatG(v.value, 6) +
             "; the general section takes 1e-20 to 1e20.";
  // Needed besides the limits on Kx and Kz: 1e10 and 1e-10 both pass those, yet their ratio is
  // 1e20. The division is made in double, as a ratio such as 1e40 would overflow a float.
  const double anisotropy = static_cast<double>(layer.kx) / layer.kz;
  if (anisotropy > kLargestAnisotropy || anisotropy < 1.0 / kLargestAnisotropy)
    return which + "Kx / Kz (" + layerField(j, "kx") + " / " + layerField(j, "kz") + ") is " +
           formatG(anisotropy, 6) + "; the general section takes 1e-12 to 1e12.";
  // Bounds the exponent of the decay at the layer's bottom, which neither value limits alone: a
  // decay of 1e15 with a thickness of 1e10 gives 1e25 and is refused. The product is taken in
  // double so it cannot overflow.
  if (static_cast<double>(layer.decay) * layer.thickness > kLargestSize)
    return which + "decay (" + layerField(j, "decay") + ") is " + formatG(layer.decay, 6) +
           "; times the thickness it must stay below 1e20.";
  if (layer.porosity > 1.0f)
    return which + "porosity (" + layerField(j, "porosity") + ") is " + formatG(layer.porosity, 6) +
           "; it must be at most 1 (0 takes the section's).";
  return std::nullopt;
}

// An empty result means the value is accepted. The test for finiteness comes first so that NaN,
// for which the size comparison is false, does not pass.
std::optional<std::string> finite(float value, const std::string& named) {
  if (!std::isfinite(value)) return named + " is not a finite number.";
  if (std::fabs(value) > kLargestSize)
    return named + " is " + formatG(value, 6) + "; the general section takes sizes up to 1e20.";
  return std::nullopt;
}

// Checks the inputs of the chosen form and no others, so values left over from another form do not
// block a calculation. A new form needs its own case here, or it ends in the message after the
// switch.
std::optional<std::string> waterTableRefusal(const ProblemDefinition& p) {
  const GeneralSection& g = p.general;
  switch (g.waterTable) {
    case WaterTableForm::points:
    case WaterTableForm::profile:
      if (g.points.size() < 2)
        return "The water table has " + formatD(static_cast<int64_t>(g.points.size())) +
               " points (waterTablePoints); it needs at least 2.";
      if (g.points.size() > static_cast<size_t>(limits::kMaxNodes))
        return std::string("The water table has too many points (waterTablePoints).");
      for (size_t k = 0; k < g.points.size(); ++k) {
        const std::string at = "point " + formatD(static_cast<int64_t>(k + 1)) + " of the water table";
        if (auto r = finite(g.points[k].x, "x of " + at)) return r;
        if (auto r = finite(g.points[k].h, "h of " + at)) return r;
        // Equal x is refused too: two points at one x would make a piece of no width, over which
        // no slope is defined.
        if (k > 0 && !(g.points[k].x > g.points[k - 1].x))
          return "x of " + at + " is " + formatG(g.points[k].x, 6) + "; the points' x must increase.";
      }
      if (!std::isfinite(g.smoothing) || g.smoothing < 0.0f)
        return "The smoothing length (waterTableSmoothing) is " + formatG(g.smoothing, 6) +
               "; it must be 0 or above.";
      return std::nullopt;
    case WaterTableForm::sines:
      if (auto r = finite(g.slope, "The slope of the water table (waterTableSlope)")) return r;
      for (size_t k = 0; k < g.sines.size(); ++k) {
        const std::string term = " of sine " + formatD(static_cast<int64_t>(k + 1)) + " (waterTableSines)";
        if (auto r = finite(g.sines[k].amplitude, "The amplitude" + term)) return r;
        if (auto r = finite(g.sines[k].waves, "The number of waves" + term)) return r;
      }
      return std::nullopt;
    case WaterTableForm::single:
      return finite(p.slopeOrAmplitude, "Slope of the water table (slopeOrAmplitude)");
    case WaterTableForm::multiple:
      if (auto r = finite(p.slopeOrAmplitude, "Amplitude of sine topo (b) (slopeOrAmplitude)")) return r;
      if (auto r = finite(p.rightHead, "Head at right side (rightHead)")) return r;
      return finite(p.sineWaveCount, "Number of sine waves (sineWaveCount)");
    case WaterTableForm::layered:
      // Without this test an empty list would give a level water table, since segmentNodes falls
      // back to one.
      if (p.segments.empty())
        return std::string("The water table has no segments (slopeCount is 0); enter at least one.");
      for (const Segment& s : p.segments) {
        if (auto r = finite(s.slope, "A segment's slope (segmentSlopes)")) return r;
        if (auto r = finite(s.xEnd, "A segment's end (segmentLengths)")) return r;
      }
      return std::nullopt;
  }
  // Reached when the number held by the enum matches none of the cases, which the message reports
  // as an integer.
  return "The water table's form (waterTableForm) is " + formatD(static_cast<int32_t>(g.waterTable)) +
         "; it must be 0 to " + formatD(kLastWaterTableForm) + ".";
}

// Checks run from the length through the layers to the water table, and the first objection is
// returned. The order counts: topProfile near the end uses a length, layers and water table that
// have already passed.
std::optional<std::string> generalRefusal(const ProblemDefinition& p) {
  // Written as a negation so that NaN is refused together with 0 and negative lengths; the range
  // test below takes care of infinity.
  if (!(p.domainLength > 0.0f))
    return "Length (domainLength) is " + formatG(p.domainLength, 6) + "; the general section needs it above 0.";
  if (p.domainLength < 1.0 / kLargestSize || p.domainLength > kLargestSize)
    return "Length (domainLength) is " + formatG(p.domainLength, 6) + "; the general section takes 1e-20 to 1e20.";
  const std::vector<GeneralLayer>& layers = p.general.layers;
  if (layers.empty() || layers.size() > static_cast<size_t>(kMaxGeneralLayers))
    return "The section has " + formatD(static_cast<int64_t>(layers.size())) + " layers (layers); it takes 1 to " +
           formatD(kMaxGeneralLayers) + ".";
  for (size_t j = 0; j < layers.size(); ++j)
    if (auto r = layerRefusal(layers[j], j)) return r;
  // Layers that pass one by one can still be too thick together: two of 8e19 add up to 1.6e20.
  const double depth = p.general.depth();
  if (!(depth <= kLargestSize))
    return std::string("The sum of the layers' thicknesses (layers) is beyond 1e20.");
  if (auto r = waterTableRefusal(p)) return r;
  const TopProfile profile = topProfile(p);
  // An upper bound on the head's size, not its exact maximum: the largest node head plus the
  // amplitudes, as if the sines peaked together. Nodes at 20 and 25 with one sine of amplitude 1
  // give 26. It catches inputs that are large only in combination, such as a slope of 1e15 over a
  // length of 1e10.
  double reach = 0.0;
  for (const ProfileNode& n : profile.nodes) reach = std::max(reach, std::fabs(n.h));
  for (const ProfileSine& s : profile.sines) reach += std::fabs(s.amplitude);
  if (!(reach <= kLargestSize))
    return "The water table reaches " + formatG(reach, 6) + " m; the general section takes heads up to 1e20.";
  return std::nullopt;
}

// The sum is made in double and rounded to float once. Depths accepted by generalRefusal lie far
// below the largest float, so the conversion cannot overflow for them.
float generalDepth(const ProblemDefinition& p) {
  return static_cast<float>(p.general.depth());
}

}  // namespace

const SolutionKind& solutionKind() {
  // The entries are positional and must keep the member order of SolutionKind; a nullptr marks a
  // place for which this kind supplies nothing. The object is made on the first call, and later
  // calls return the same one.
  static const SolutionKind kind{ProblemKind::general, generalRefusal, noAddedRows, nullptr, nullptr,
                                 prepareSolution<GeneralFlowSolution>, nullptr, generalDepth};
  return kind;
}

}  // namespace quorlan::kinds::general
