/*
 * Maps field names to pointers into a ProblemState, so that callers can read or write a number
 * knowing only its name. Scalar reals come from a constant table searched in order, layer values
 * from a parsed "name[k]", and the integers from direct comparisons. The pointers refer to the
 * caller's state and last no longer than it does.
 */
#include "model/named_fields.h"

#include <array>

namespace quorlan {

namespace {

struct RealName {
  std::string_view name;
  float* (*field)(ProblemState&);
};

// The text and the member come from one token, so renaming a field in the state renames its entry
// here as well. The lambda captures nothing, which lets it convert to the plain function pointer
// RealName holds.
#define QUORLAN_REAL(part, member)                           \
  RealName {                                                 \
#member, [](ProblemState & s) { return &s.part.member; } \
  }

constexpr std::array kReals{
    QUORLAN_REAL(problem, slopeOrAmplitude),
    QUORLAN_REAL(problem, rightHead),
    QUORLAN_REAL(problem, domainDepth),
    QUORLAN_REAL(problem, domainLength),
    QUORLAN_REAL(problem, sineWaveCount),
    QUORLAN_REAL(problem, aquiferThickness),
    QUORLAN_REAL(problem, uniformVelocity),
    QUORLAN_REAL(problem, flowAngle),
    QUORLAN_REAL(problem, wellDomainXMin),
    QUORLAN_REAL(problem, wellDomainXMax),
    QUORLAN_REAL(problem, wellDomainYMin),
    QUORLAN_REAL(problem, wellDomainYMax),
    QUORLAN_REAL(display, yDisplayScale),
    QUORLAN_REAL(display, zDisplayScale),
    QUORLAN_REAL(levels, headContourMin),
    QUORLAN_REAL(levels, headInterval),
    QUORLAN_REAL(levels, headContourMax),
    QUORLAN_REAL(levels, psiContourMin),
    QUORLAN_REAL(levels, psiInterval),
    QUORLAN_REAL(levels, psiContourMax),
    QUORLAN_REAL(result, headMin),
    QUORLAN_REAL(result, headMax),
    QUORLAN_REAL(result, psiMin),
    QUORLAN_REAL(result, psiMax),
};

#undef QUORLAN_REAL

// "name[k]" -> k (0 to 2) for a name that starts with `base`, or -1.
int layerIndex(std::string_view name, std::string_view base) {
  // The exact length is checked first, so the three characters read below exist:
  // "layerThickness[1]" is 14 + 3 characters and gives 1, while "layerThickness[3]" gives -1.
  if (name.size() != base.size() + 3 || name.substr(0, base.size()) != base) return -1;
  if (name[base.size()] != '[' || name[base.size() + 2] != ']') return -1;
  const char digit = name[base.size() + 1];
  return digit >= '0' && digit <= '2' ? digit - '0' : -1;
}

}  // namespace

float* realFieldNamed(ProblemState& s, std::string_view name) {
  for (const RealName& real : kReals)
    if (real.name == name) return real.field(s);
  if (const int k = layerIndex(name, "layerThickness"); k >= 0) return &s.problem.layerThickness[k];
  if (const int k = layerIndex(name, "layerConductivity"); k >= 0) return &s.problem.layerConductivity[k];
  return nullptr;
}

// Writing through nx or nz changes the number alone; parameters.h has grid sizes stored through
// resizeGrids.
int32_t* integerFieldNamed(ProblemState& s, std::string_view name) {
  if (name == "problemType") return &s.problem.problemType;
  if (name == "nx") return &s.problem.nx;
  if (name == "nz") return &s.problem.nz;
  return nullptr;
}

}  // namespace quorlan
