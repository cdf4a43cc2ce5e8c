#include "solvers/grid_layout.h"

#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

namespace quorlan {

namespace {

constexpr float kUnsetMinimum = 1e20f;

}  // namespace

void setProblemExtent(ProblemState& s) {
  const ProblemDefinition& p = s.problem;
  FlowResult& r = s.result;
  if (isPlanProblem(p.problemType)) {
    r.plotXMin = p.wellDomainXMin;
    r.plotXMax = p.wellDomainXMax;
    r.plotZMin = p.wellDomainYMin;
    r.plotZMax = p.wellDomainYMax;
    return;
  }
  r.plotXMin = 0.0f;
  r.plotXMax = p.domainLength;
  r.plotZMin = 0.0f;
  if (problemKindOf(p.problemType) == ProblemKind::layered) {
    const float depth =
        static_cast<float>(0.0 + p.layerThickness[0] + p.layerThickness[1] + p.layerThickness[2]);
    s.problem.domainDepth = depth;
    r.plotZMax = depth;
  } else {
    r.plotZMax = p.domainDepth;
  }
}

void layOutEvenlySpacedGrid(ProblemState& s) {
  const int32_t nx = s.problem.nx;
  const int32_t nz = s.problem.nz;
  FlowResult& r = s.result;
  if (r.resultNx != nx || r.resultNz != nz) resizeGrids(s, nx, nz);
  const double xStep = (static_cast<double>(r.plotXMax) - r.plotXMin) / (nx - 1);
  for (int i = 0; i < nx; ++i) r.xCoords[i] = static_cast<float>(r.plotXMin + xStep * i);
  const double zStep = (static_cast<double>(r.plotZMax) - r.plotZMin) / (nz - 1);
  for (int j = 0; j < nz; ++j) r.zCoords[j] = static_cast<float>(r.plotZMin + zStep * j);
  r.resultNz = nz;
  r.resultNx = nx;
}

void layOutGridForSolution(ProblemState& s) {
  s.result.psiMin = kUnsetMinimum;
  s.result.psiMax = -kUnsetMinimum;
  s.result.headMin = kUnsetMinimum;
  s.result.headMax = -kUnsetMinimum;
  setProblemExtent(s);
  layOutEvenlySpacedGrid(s);
  const SolutionKind* kind = solutionKind(s.problem.problemType);
  if (kind != nullptr && kind->layOutRows != nullptr) kind->layOutRows(s);
}

}  // namespace quorlan
