#include "solvers/grid_layout.h"

namespace quorlan {

namespace {

constexpr float kUnsetMinimum = 1e20f;

void setExtent(ProblemState& s) {
  if (s.problem.problemType >= 3) {
    s.result.plotXMin = s.problem.wellDomainXMin;
    s.result.plotXMax = s.problem.wellDomainXMax;
    s.result.plotZMin = s.problem.wellDomainYMin;
    s.result.plotZMax = s.problem.wellDomainYMax;
    return;
  }
  s.result.plotXMin = 0.0f;
  s.result.plotXMax = s.problem.domainLength;
  s.result.plotZMin = 0.0f;
  if (s.problem.problemType == 2) {
    const float depth = static_cast<float>(0.0 + s.problem.layerThickness[0] + s.problem.layerThickness[1] +
                                           s.problem.layerThickness[2]);
    s.problem.domainDepth = depth;
    s.result.plotZMax = depth;
  } else {
    s.result.plotZMax = s.problem.domainDepth;
  }
}

void layOutCoordinates(ProblemState& s) {
  const double xStep = (static_cast<double>(s.result.plotXMax) - s.result.plotXMin) / (s.problem.nx - 1);
  for (int i = 0; i < s.problem.nx; ++i)
    s.result.xCoords[i] = static_cast<float>(s.result.plotXMin + xStep * i);
  const double zStep = (static_cast<double>(s.result.plotZMax) - s.result.plotZMin) / (s.problem.nz - 1);
  for (int j = 0; j < s.problem.nz; ++j)
    s.result.zCoords[j] = static_cast<float>(s.result.plotZMin + zStep * j);
}

}  // namespace

void layOutGridForSolution(ProblemState& s) {
  s.result.psiMin = kUnsetMinimum;
  s.result.psiMax = -kUnsetMinimum;
  s.result.headMin = kUnsetMinimum;
  s.result.headMax = -kUnsetMinimum;
  setExtent(s);
  if (s.result.resultNx != s.problem.nx || s.result.resultNz != s.problem.nz)
    resizeGrids(s, s.problem.nx, s.problem.nz);
  layOutCoordinates(s);
  s.result.resultNz = s.problem.nz;
  s.result.resultNx = s.problem.nx;
}

}  // namespace quorlan
