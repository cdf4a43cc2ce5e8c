#include <cmath>
#include <limits>
#include <string>

#include "forms/kind_form.h"

namespace quorlan::kinds::layered {

namespace {

// The depth is the sum of the layers, added bottom first and rounded once.
double layerSum(float top, float middle, float bottom) {
  return (static_cast<double>(bottom) + middle) + top;
}

// A sum of layer thicknesses beyond single precision cannot be stored as the depth.
std::optional<FieldRefusal> check(const ConvertedFields& v) {
  const double depth =
      layerSum(v.real("layerThickness[0]"), v.real("layerThickness[1]"), v.real("layerThickness[2]"));
  if (std::fabs(depth) > static_cast<double>(std::numeric_limits<float>::max()))
    return FieldRefusal{"layerThickness[0]", "The sum of the three layer thicknesses is too large."};
  return std::nullopt;
}

void store(ProblemState& s, const ConvertedFields& v) {
  for (int k = 0; k < 3; ++k)
    s.problem.layerThickness[k] = v.real("layerThickness[" + std::to_string(k) + "]");
  for (int k = 0; k < 3; ++k)
    s.problem.layerConductivity[k] = v.real("layerConductivity[" + std::to_string(k) + "]");
  const std::array<float, 3>& t = s.problem.layerThickness;
  s.problem.domainDepth = static_cast<float>(layerSum(t[0], t[1], t[2]));
  storeReal(s, v, "domainLength");
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  s.result.plotXMin = 0.0f;
  s.result.plotZMin = 0.0f;
  s.result.plotXMax = s.problem.domainLength;
  s.result.plotZMax = s.problem.domainDepth;
}

}  // namespace

const KindForm& kindForm() {
  static const KindForm form{check, store};
  return form;
}

}  // namespace quorlan::kinds::layered
