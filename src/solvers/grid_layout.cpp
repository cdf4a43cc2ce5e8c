#include "solvers/grid_layout.h"

#include <algorithm>

#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

namespace quorlan {

namespace {

GridLayout evenlySpaced(const WorldRect& extent, int32_t nx, int32_t nz) {
  GridLayout layout;
  const float xMin = static_cast<float>(extent.xMin);
  const float xMax = static_cast<float>(extent.xMax);
  const float zMin = static_cast<float>(extent.zMin);
  const float zMax = static_cast<float>(extent.zMax);
  layout.extent = {xMin, xMax, zMin, zMax};
  layout.xs.resize(static_cast<size_t>(std::max(nx, 0)));
  layout.zs.resize(static_cast<size_t>(std::max(nz, 0)));
  const double xStep = (static_cast<double>(xMax) - xMin) / (nx - 1);
  for (int i = 0; i < nx; ++i) layout.xs[i] = static_cast<float>(xMin + xStep * i);
  const double zStep = (static_cast<double>(zMax) - zMin) / (nz - 1);
  for (int j = 0; j < nz; ++j) layout.zs[j] = static_cast<float>(zMin + zStep * j);
  layout.requestedRows = nz;
  return layout;
}

}  // namespace

WorldRect problemExtent(const ProblemDefinition& p) {
  if (isPlanProblem(p.problemType))
    return {p.wellDomainXMin, p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax};
  const SolutionKind* kind = solutionKind(p.problemType);
  const bool ownDepth = kind != nullptr && kind->sectionDepth != nullptr;
  return {0.0f, p.domainLength, 0.0f, ownDepth ? kind->sectionDepth(p) : p.domainDepth};
}

GridLayout layOut(const ProblemDefinition& problem, const WorldRect& extent, int32_t nx, int32_t nz) {
  GridLayout layout = evenlySpaced(extent, nx, nz);
  const SolutionKind* kind = solutionKind(problem.problemType);
  if (kind != nullptr && kind->layOutRows != nullptr) kind->layOutRows(problem, layout);
  return layout;
}

GridLayout layOutWindow(const ProblemDefinition& problem, const WorldRect& visible, int32_t nx, int32_t nz) {
  GridLayout layout = evenlySpaced(visible, nx, nz);
  const SolutionKind* kind = solutionKind(problem.problemType);
  if (kind != nullptr && kind->layOutWindowRows != nullptr) kind->layOutWindowRows(problem, layout);
  return layout;
}

void storeAsCalculated(ProblemDefinition& problem, const GridLayout& layout) {
  if (!layout.wellOrder.empty()) {
    const std::vector<Well> before = problem.wells;
    for (size_t k = 0; k < layout.wellOrder.size(); ++k)
      problem.wells[k] = before[static_cast<size_t>(layout.wellOrder[k])];
    // The wells' names go with them.
    std::vector<std::string>& names = problem.elements.wellNames;
    if (!names.empty()) {
      const std::vector<std::string> given = names;
      names.assign(problem.wells.size(), std::string());
      for (size_t k = 0; k < layout.wellOrder.size(); ++k) {
        const auto from = static_cast<size_t>(layout.wellOrder[k]);
        if (from < given.size()) names[k] = given[from];
      }
      while (!names.empty() && names.back().empty()) names.pop_back();
    }
  }
  problem.nz = layout.requestedRows;
  const SolutionKind* kind = solutionKind(problem.problemType);
  if (kind != nullptr && kind->storesSectionDepth) problem.domainDepth = kind->sectionDepth(problem);
}

ProblemDefinition asCalculated(const ProblemDefinition& problem, const GridLayout& layout) {
  ProblemDefinition copy = problem;
  storeAsCalculated(copy, layout);
  return copy;
}

ProblemDefinition solvedDefinition(const ProblemDefinition& problem) {
  GridLayout order;
  order.requestedRows = problem.nz;
  const SolutionKind* kind = solutionKind(problem.problemType);
  if (kind != nullptr && kind->solvedWellOrder != nullptr) order.wellOrder = kind->solvedWellOrder(problem);
  return asCalculated(problem, order);
}

void installLayout(const GridLayout& layout, FlowResult& r, FileOnlyFields& fileOnly) {
  r.plotXMin = static_cast<float>(layout.extent.xMin);
  r.plotXMax = static_cast<float>(layout.extent.xMax);
  r.plotZMin = static_cast<float>(layout.extent.zMin);
  r.plotZMax = static_cast<float>(layout.extent.zMax);
  const auto columns = static_cast<int32_t>(layout.xs.size());
  const auto rows = static_cast<int32_t>(layout.zs.size());
  const size_t nodes = layout.xs.size() * layout.zs.size();
  if (r.resultNx != columns || r.resultNz != rows || r.headGrid.size() != nodes ||
      r.psiGrid.size() != nodes) {
    r.headGrid.assign(nodes, 0.0f);
    r.psiGrid.assign(nodes, 0.0f);
    r.parameterFingerprint.reset();
  }
  r.xCoords = layout.xs;
  r.zCoords = layout.zs;
  r.resultNx = columns;
  r.resultNz = rows;
  if (layout.psiBandCount > 0) {
    ensureAtLeast(r.psiBandEnd, static_cast<int64_t>(layout.wellOrder.size()) + 1);
    std::copy(layout.psiBandEnd.begin(), layout.psiBandEnd.end(), r.psiBandEnd.begin());
    r.psiBandCount = layout.psiBandCount;
    const auto wells = static_cast<int64_t>(layout.wellOrder.size());
    ensureAtLeast(fileOnly.wellRow, wells);
    ensureAtLeast(fileOnly.psiBandCutY, wells + 1);
    std::copy(layout.wellRow.begin(), layout.wellRow.end(), fileOnly.wellRow.begin());
    std::copy(layout.psiBandCutY.begin(), layout.psiBandCutY.end(), fileOnly.psiBandCutY.begin());
  }
}

}  // namespace quorlan
