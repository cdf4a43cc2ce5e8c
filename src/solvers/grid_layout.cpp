#include "solvers/grid_layout.h"

namespace quorlan {

namespace {

constexpr float kUnsetMinimum = 1e20f;

void setExtent(ProblemState& s) {
  if (s.problemType >= 3) {
    s.plotXMin = s.wellDomainXMin;
    s.plotXMax = s.wellDomainXMax;
    s.plotZMin = s.wellDomainYMin;
    s.plotZMax = s.wellDomainYMax;
    return;
  }
  s.plotXMin = 0.0f;
  s.plotXMax = s.domainLength;
  s.plotZMin = 0.0f;
  if (s.problemType == 2) {
    const float depth =
        static_cast<float>(0.0 + s.layerThickness[0] + s.layerThickness[1] + s.layerThickness[2]);
    s.domainDepth = depth;
    s.plotZMax = depth;
  } else {
    s.plotZMax = s.domainDepth;
  }
}

void layOutCoordinates(ProblemState& s) {
  const double xStep = (static_cast<double>(s.plotXMax) - s.plotXMin) / (s.nx - 1);
  for (int i = 0; i < s.nx; ++i) s.xCoords[i] = static_cast<float>(s.plotXMin + xStep * i);
  const double zStep = (static_cast<double>(s.plotZMax) - s.plotZMin) / (s.nz - 1);
  for (int j = 0; j < s.nz; ++j) s.zCoords[j] = static_cast<float>(s.plotZMin + zStep * j);
}

}  // namespace

void layOutGridForSolution(ProblemState& s) {
  s.psiMin = kUnsetMinimum;
  s.psiMax = -kUnsetMinimum;
  s.headMin = kUnsetMinimum;
  s.headMax = -kUnsetMinimum;
  setExtent(s);
  if (s.resultNx != s.nx || s.resultNz != s.nz) resizeGrids(s, s.nx, s.nz);
  layOutCoordinates(s);
  s.resultNz = s.nz;
  s.resultNx = s.nx;
}

}  // namespace quorlan
