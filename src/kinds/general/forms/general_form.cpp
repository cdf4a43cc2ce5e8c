// The general section's form: its length and grid; the layers and the water table
// are its tables'.
#include "forms/kind_form.h"

namespace quorlan::kinds::general {

namespace {

void store(ProblemState& s, const ConvertedFields& v) {
  storeReal(s, v, "domainLength");
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
}

}  // namespace

const KindForm& kindForm() {
  static const KindForm form{
      [](const ConvertedFields&) -> std::optional<FieldRefusal> { return std::nullopt; }, store};
  return form;
}

}  // namespace quorlan::kinds::general
