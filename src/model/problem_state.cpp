/*
 * Sets up the start state's coordinates and grids, resizes them together, and checks that lists
 * cover their counts. The check changes nothing and stops at the first violation, so the order of
 * its tests decides which message comes back.
 */
#include "model/problem_state.h"

namespace quorlan {

namespace {

// Evenly spaced values from low to high, each computed in double precision and
// rounded once, as the calculation lays out its coordinates.
std::vector<float> evenlySpaced(float low, float high, int32_t count) {
  std::vector<float> values(static_cast<size_t>(count));
  // Dividing by count - 1 puts the last value on high: 0 to 200 in 51 values gives a step of 4.
  // The count must be at least 2, or the divisor is zero.
  const double step = (static_cast<double>(high) - low) / (count - 1);
  for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(low + step * i);
  return values;
}

}  // namespace

ProblemState::ProblemState() {
  // Everything else has its start value from the member initialisers.
  result.xCoords = evenlySpaced(result.plotXMin, result.plotXMax, problem.nx);
  result.zCoords = evenlySpaced(result.plotZMin, result.plotZMax, problem.nz);
  result.headGrid.assign(static_cast<size_t>(problem.nx) * problem.nz, 0.0f);
  result.psiGrid.assign(static_cast<size_t>(problem.nx) * problem.nz, 0.0f);
}

void resizeGrids(ProblemState& state, int32_t nxNew, int32_t nzNew) {
  // A size of zero or below gives empty lists instead of wrapping to a huge unsigned length.
  const size_t columns = nxNew > 0 ? static_cast<size_t>(nxNew) : 0;
  const size_t rows = nzNew > 0 ? static_cast<size_t>(nzNew) : 0;
  FlowResult& r = state.result;
  r.xCoords.resize(columns, 0.0f);
  r.zCoords.resize(rows, 0.0f);
  // Unlike resize, assign also clears the entries already there, which would otherwise belong to
  // different nodes once the row length changes.
  r.headGrid.assign(columns * rows, 0.0f);
  r.psiGrid.assign(columns * rows, 0.0f);
  r.resultNx = nxNew;
  r.resultNz = nzNew;
  r.parameterFingerprint.reset();  // zeros belong to no calculation
}

std::string checkInvariants(const ProblemState& s) {
  // A count of zero or below passes this test, so negative counts are tested for separately.
  auto tooShort = [](size_t size, int64_t count) { return count > 0 && static_cast<int64_t>(size) < count; };
  const FlowResult& r = s.result;
  if (r.resultNx < 0 || r.resultNz < 0) return "negative result size";
  if (tooShort(r.xCoords.size(), r.resultNx)) return "xCoords shorter than resultNx";
  if (tooShort(r.zCoords.size(), r.resultNz)) return "zCoords shorter than resultNz";
  // Widened before multiplying: 50000 by 50000 nodes exceeds 32 bits. The signs are checked
  // earlier because two negative sizes would give a positive product.
  const int64_t nodes = static_cast<int64_t>(r.resultNx) * r.resultNz;
  if (tooShort(r.headGrid.size(), nodes)) return "headGrid shorter than resultNx * resultNz";
  if (tooShort(r.psiGrid.size(), nodes)) return "psiGrid shorter than resultNx * resultNz";
  if (tooShort(s.fileOnly.wellRow.size(), s.problem.wellCount())) return "wellRow shorter than wellCount";
  if (r.psiBandCount < 0) return "negative psiBandCount";
  if (tooShort(r.psiBandEnd.size(), r.psiBandCount)) return "psiBandEnd shorter than psiBandCount";
  if (tooShort(s.fileOnly.psiBandCutY.size(), r.psiBandCount)) return "psiBandCutY shorter than psiBandCount";
  const ContourLevels& l = s.levels;
  if (l.headLevelCount < 0 || l.psiLevelCount < 0 || l.levelCount < 0) return "negative level count";
  if (tooShort(l.headLevels.size(), l.headLevelCount)) return "headLevels shorter than headLevelCount";
  if (tooShort(l.psiLevels.size(), l.psiLevelCount)) return "psiLevels shorter than psiLevelCount";
  if (tooShort(l.workLevels.size(), l.levelCount)) return "workLevels shorter than levelCount";
  return {};
}

}  // namespace quorlan
