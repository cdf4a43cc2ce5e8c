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
  if (name == "slopeOrAmplitude") return s.slopeOrAmplitude;
  if (name == "rightHead") return s.rightHead;
  if (name == "domainDepth") return s.domainDepth;
  if (name == "domainLength") return s.domainLength;
  if (name == "sineWaveCount") return s.sineWaveCount;
  if (name == "aquiferThickness") return s.aquiferThickness;
  if (name == "uniformVelocity") return s.uniformVelocity;
  if (name == "flowAngle") return s.flowAngle;
  if (name == "wellDomainXMin") return s.wellDomainXMin;
  if (name == "wellDomainXMax") return s.wellDomainXMax;
  if (name == "wellDomainYMin") return s.wellDomainYMin;
  if (name == "wellDomainYMax") return s.wellDomainYMax;
  if (name == "yDisplayScale") return s.yDisplayScale;
  if (name == "zDisplayScale") return s.zDisplayScale;
  if (name == "headContourMin") return s.headContourMin;
  if (name == "headInterval") return s.headInterval;
  if (name == "headContourMax") return s.headContourMax;
  if (name == "psiContourMin") return s.psiContourMin;
  if (name == "psiInterval") return s.psiInterval;
  if (name == "psiContourMax") return s.psiContourMax;
  if (name == "headMin") return s.headMin;
  if (name == "headMax") return s.headMax;
  if (name == "psiMin") return s.psiMin;
  if (name == "psiMax") return s.psiMax;
  if (const int k = indexAfter(name, "layerThickness"); k >= 0 && k < 3) return s.layerThickness[k];
  if (const int k = indexAfter(name, "layerConductivity"); k >= 0 && k < 3) return s.layerConductivity[k];
  throw std::out_of_range("no real field " + name);
}

float realField(const ProblemState& s, const std::string& name) {
  return realField(const_cast<ProblemState&>(s), name);
}

int32_t& integerField(ProblemState& s, const std::string& name) {
  if (name == "problemType") return s.problemType;
  if (name == "nx") return s.nx;
  if (name == "nz") return s.nz;
  if (name == "wellCount") return s.wellCount;
  if (name == "slopeCount") return s.slopeCount;
  if (const int k = indexAfter(name, "plotShow"); k >= 0) return s.plotShow[k];
  if (const int k = indexAfter(name, "plotReady"); k >= 0) return s.plotReady[k];
  throw std::out_of_range("no integer field " + name);
}

int32_t integerField(const ProblemState& s, const std::string& name) {
  return integerField(const_cast<ProblemState&>(s), name);
}

}  // namespace quorlan
