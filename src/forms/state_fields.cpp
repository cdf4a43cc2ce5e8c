#include "forms/state_fields.h"

#include <stdexcept>

namespace quorlan {

namespace {

// "name[k]" -> k for a name that starts with `base`, or -1.
int indexAfter(const std::string& name, const std::string& base) {
  if (name.size() != base.size() + 3 || name.compare(0, base.size(), base) != 0) return -1;
  if (name[base.size()] != '[' || name[base.size() + 2] != ']') return -1;
  const char digit = name[base.size() + 1];
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

float& realField(ProblemState& s, const std::string& name) {
  if (name == "slopeOrAmplitude") return s.problem.slopeOrAmplitude;
  if (name == "rightHead") return s.problem.rightHead;
  if (name == "domainDepth") return s.problem.domainDepth;
  if (name == "domainLength") return s.problem.domainLength;
  if (name == "sineWaveCount") return s.problem.sineWaveCount;
  if (name == "aquiferThickness") return s.problem.aquiferThickness;
  if (name == "uniformVelocity") return s.problem.uniformVelocity;
  if (name == "flowAngle") return s.problem.flowAngle;
  if (name == "wellDomainXMin") return s.problem.wellDomainXMin;
  if (name == "wellDomainXMax") return s.problem.wellDomainXMax;
  if (name == "wellDomainYMin") return s.problem.wellDomainYMin;
  if (name == "wellDomainYMax") return s.problem.wellDomainYMax;
  if (name == "yDisplayScale") return s.display.yDisplayScale;
  if (name == "zDisplayScale") return s.display.zDisplayScale;
  if (name == "headContourMin") return s.levels.headContourMin;
  if (name == "headInterval") return s.levels.headInterval;
  if (name == "headContourMax") return s.levels.headContourMax;
  if (name == "psiContourMin") return s.levels.psiContourMin;
  if (name == "psiInterval") return s.levels.psiInterval;
  if (name == "psiContourMax") return s.levels.psiContourMax;
  if (name == "headMin") return s.result.headMin;
  if (name == "headMax") return s.result.headMax;
  if (name == "psiMin") return s.result.psiMin;
  if (name == "psiMax") return s.result.psiMax;
  if (const int k = indexAfter(name, "layerThickness"); k >= 0 && k < 3) return s.problem.layerThickness[k];
  if (const int k = indexAfter(name, "layerConductivity"); k >= 0 && k < 3)
    return s.problem.layerConductivity[k];
  throw std::out_of_range("no real field " + name);
}

float realField(const ProblemState& s, const std::string& name) {
  return realField(const_cast<ProblemState&>(s), name);
}

int32_t& integerField(ProblemState& s, const std::string& name) {
  if (name == "problemType") return s.problem.problemType;
  if (name == "nx") return s.problem.nx;
  if (name == "nz") return s.problem.nz;
  throw std::out_of_range("no integer field " + name);
}

int32_t integerField(const ProblemState& s, const std::string& name) {
  return integerField(const_cast<ProblemState&>(s), name);
}

}  // namespace quorlan
