/*
 * Checks the converted fields of the wells' form and stores them in the problem state. The two
 * functions are handed out together as one KindForm: check returns the first refusal it finds, and
 * store copies the values without testing them again.
 */
#include "forms/kind_form.h"

namespace quorlan::kinds::wells {

namespace {

// The plan is the rectangle between the minima and the maxima.
std::optional<FieldRefusal> check(const ConvertedFields& v) {
  // Written as a negated comparison so that equal bounds and a NaN are refused too.
  if (!(v.real("wellDomainXMax") > v.real("wellDomainXMin")))
    return FieldRefusal{"wellDomainXMax", "Maximum x must be greater than Minimum x."};
  if (!(v.real("wellDomainYMax") > v.real("wellDomainYMin")))
    return FieldRefusal{"wellDomainYMax", "Maximum y must be greater than Minimum y."};
  return std::nullopt;
}

void store(ProblemState& s, const ConvertedFields& v) {
  // Called while s.problem still holds the old nx and nz, so a change can still be told; it must
  // stay ahead of the two assignments below.
  resizeIfChanged(s, v.integer("nx"), v.integer("nz"));
  storeReal(s, v, "flowAngle");
  storeReal(s, v, "uniformVelocity");
  s.problem.nx = v.integer("nx");
  s.problem.nz = v.integer("nz");
  storeReal(s, v, "aquiferThickness");
  storeReal(s, v, "wellDomainXMax");
  storeReal(s, v, "wellDomainXMin");
  storeReal(s, v, "wellDomainYMax");
  storeReal(s, v, "wellDomainYMin");
}

}  // namespace

const KindForm& kindForm() {
  static const KindForm form{check, store};
  return form;
}

}  // namespace quorlan::kinds::wells
