#include "model/problem_state.h"

namespace quorlan {

namespace {

// Evenly spaced values from low to high, each computed in double precision and
// rounded once, as the calculation lays out its coordinates.
std::vector<float> evenlySpaced(float low, float high, int32_t count) {
  std::vector<float> values(static_cast<size_t>(count));
  const double step = (static_cast<double>(high) - low) / (count - 1);
  for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(low + step * i);
  return values;
}

}  // namespace

ProblemState::ProblemState() {
  // Scalars and extents have their start values from the member initialisers.
  wellX = {200.0f, 800.0f};
  wellY = {500.0f, 500.0f};
  wellRate = {200.0f, -200.0f};
  wellRow = {1, 0, 0};
  psiBandEnd = {1, 0, 0};
  psiBandCutY = {0.0f, 0.0f, 0.0f};

  xCoords = evenlySpaced(plotXMin, plotXMax, nx);
  zCoords = evenlySpaced(plotZMin, plotZMax, nz);
  headGrid.assign(static_cast<size_t>(nx) * nz, 0.0f);
  psiGrid.assign(static_cast<size_t>(nx) * nz, 0.0f);

  headLevels.assign(40, 0.0f);
  psiLevels.assign(40, 0.0f);
  workLevels.assign(40, 0.0f);

  segmentLengths = {domainLength};
  segmentSlopes = {0.5f};
}

void resizeGrids(ProblemState& state, int32_t nxNew, int32_t nzNew) {
  const size_t columns = nxNew > 0 ? static_cast<size_t>(nxNew) : 0;
  const size_t rows = nzNew > 0 ? static_cast<size_t>(nzNew) : 0;
  state.xCoords.resize(columns, 0.0f);
  state.zCoords.resize(rows, 0.0f);
  state.headGrid.assign(columns * rows, 0.0f);
  state.psiGrid.assign(columns * rows, 0.0f);
  state.resultNx = nxNew;
  state.resultNz = nzNew;
}

std::string checkInvariants(const ProblemState& s) {
  auto tooShort = [](size_t size, int64_t count) { return count > 0 && static_cast<int64_t>(size) < count; };
  if (s.resultNx < 0 || s.resultNz < 0) return "negative result size";
  if (tooShort(s.xCoords.size(), s.resultNx)) return "xCoords shorter than resultNx";
  if (tooShort(s.zCoords.size(), s.resultNz)) return "zCoords shorter than resultNz";
  const int64_t nodes = static_cast<int64_t>(s.resultNx) * s.resultNz;
  if (tooShort(s.headGrid.size(), nodes)) return "headGrid shorter than resultNx * resultNz";
  if (tooShort(s.psiGrid.size(), nodes)) return "psiGrid shorter than resultNx * resultNz";
  if (s.wellCount < 0) return "negative wellCount";
  if (s.wellX.size() != static_cast<size_t>(s.wellCount) || s.wellY.size() != static_cast<size_t>(s.wellCount) ||
      s.wellRate.size() != static_cast<size_t>(s.wellCount))
    return "well lists differ from wellCount";
  if (tooShort(s.wellRow.size(), s.wellCount)) return "wellRow shorter than wellCount";
  if (s.psiBandCount < 0) return "negative psiBandCount";
  if (tooShort(s.psiBandEnd.size(), s.psiBandCount)) return "psiBandEnd shorter than psiBandCount";
  if (tooShort(s.psiBandCutY.size(), s.psiBandCount)) return "psiBandCutY shorter than psiBandCount";
  if (s.slopeCount < 0) return "negative slopeCount";
  if (s.segmentLengths.size() != static_cast<size_t>(s.slopeCount) ||
      s.segmentSlopes.size() != static_cast<size_t>(s.slopeCount))
    return "segment lists differ from slopeCount";
  if (s.headLevelCount < 0 || s.psiLevelCount < 0 || s.levelCount < 0) return "negative level count";
  if (tooShort(s.headLevels.size(), s.headLevelCount)) return "headLevels shorter than headLevelCount";
  if (tooShort(s.psiLevels.size(), s.psiLevelCount)) return "psiLevels shorter than psiLevelCount";
  if (tooShort(s.workLevels.size(), s.levelCount)) return "workLevels shorter than levelCount";
  return {};
}

}  // namespace quorlan
