#include <algorithm>

#include "forms/kind_form.h"

namespace quorlan::kinds::multiple {

namespace {

void store(ProblemState& s, const ConvertedFields& v) {
  storeReal(s, v, "slopeOrAmplitude");
  storeReal(s, v, "rightHead");
  storeReal(s, v, "sineWaveCount");
  storeReal(s, v, "domainLength");
  storeReal(s, v, "domainDepth");
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  // This form always starts from a clean grid: results and coordinates both cleared.
  resizeGrids(s, s.problem.nx, s.problem.nz);
  std::fill(s.result.xCoords.begin(), s.result.xCoords.end(), 0.0f);
  std::fill(s.result.zCoords.begin(), s.result.zCoords.end(), 0.0f);
}

}  // namespace

const KindForm& kindForm() {
  static const KindForm form{
      [](const ConvertedFields&) -> std::optional<FieldRefusal> { return std::nullopt; }, store};
  return form;
}

}  // namespace quorlan::kinds::multiple
