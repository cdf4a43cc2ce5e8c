#include "common/state_checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "model/limits.h"
#include "plot/flow_net_drawing.h"

namespace quorlan::hardening {

namespace {

bool same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool same(int32_t a, int32_t b) {
  return a == b;
}
bool same(const std::string& a, const std::string& b) {
  return a == b;
}

template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <typename T, size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), N * sizeof(T)) == 0;
}

template <typename T>
std::string listText(const std::vector<T>& list, size_t limit = 12) {
  std::ostringstream out;
  out.precision(9);
  out << '[';
  for (size_t i = 0; i < list.size() && i < limit; ++i) out << (i ? ", " : "") << list[i];
  if (list.size() > limit) out << ", ... (" << list.size() << " entries)";
  out << ']';
  return out.str();
}

// Rows must ascend strictly wherever the spacing is clearly above the rounding of
// single precision at that magnitude; elsewhere (denormal depths, coordinates of
// 1e30) equal neighbours are what rounding gives.
bool spacingResolvable(double step, double magnitude) {
  return std::isfinite(step) && step > 64.0 * FLT_EPSILON * std::max(magnitude, 1e-30) && step > 1e-30;
}

std::string levelProblem(const char* field, const std::vector<float>& levels, int32_t count, float first,
                         float last) {
  if (count < 0 || count > limits::kMaxLevels) return std::string(field) + " level count out of range";
  if (static_cast<int64_t>(levels.size()) < int64_t{count} + 1)
    return std::string(field) + " levels lack the spare entry";
  // The spare entry after the last level is written too, and saved with the document.
  if (!std::isfinite(levels[count])) return std::string(field) + " spare level is not finite";
  for (int32_t k = 0; k < count; ++k) {
    if (!std::isfinite(levels[k]))
      return std::string(field) + " level " + std::to_string(k) + " is not finite";
    if (k > 0 && levels[k] < levels[k - 1])
      return std::string(field) + " levels descend at " + std::to_string(k);
  }
  if (!std::isfinite(first) || !std::isfinite(last))
    return std::string(field) + " first or last contour not finite";
  if (!same(first, levels[0])) return std::string(field) + " first contour is not entry 0";
  const float expectedLast = count > 0 ? levels[count - 1] : levels[0];
  if (!same(last, expectedLast)) return std::string(field) + " last contour is not entry count - 1";
  return {};
}

}  // namespace

std::string firstDifference(const ProblemState& a, const ProblemState& b) {
#define QUORLAN_COMPARE(field) \
  if (!same(a.field, b.field)) return #field;
  QUORLAN_COMPARE(problemType)
  QUORLAN_COMPARE(nx)
  QUORLAN_COMPARE(nz)
  QUORLAN_COMPARE(resultNx)
  QUORLAN_COMPARE(resultNz)
  QUORLAN_COMPARE(slopeOrAmplitude)
  QUORLAN_COMPARE(rightHead)
  QUORLAN_COMPARE(domainDepth)
  QUORLAN_COMPARE(domainLength)
  QUORLAN_COMPARE(sineWaveCount)
  QUORLAN_COMPARE(sineAmplitude)
  QUORLAN_COMPARE(layerThickness)
  QUORLAN_COMPARE(layerConductivity)
  QUORLAN_COMPARE(slopeCount)
  QUORLAN_COMPARE(segmentLengths)
  QUORLAN_COMPARE(segmentSlopes)
  QUORLAN_COMPARE(aquiferThickness)
  QUORLAN_COMPARE(uniformVelocity)
  QUORLAN_COMPARE(flowAngle)
  QUORLAN_COMPARE(wellDomainXMin)
  QUORLAN_COMPARE(wellDomainXMax)
  QUORLAN_COMPARE(wellDomainYMin)
  QUORLAN_COMPARE(wellDomainYMax)
  QUORLAN_COMPARE(wellCount)
  QUORLAN_COMPARE(wellX)
  QUORLAN_COMPARE(wellY)
  QUORLAN_COMPARE(wellRate)
  QUORLAN_COMPARE(wellRow)
  QUORLAN_COMPARE(psiBandCount)
  QUORLAN_COMPARE(psiBandEnd)
  QUORLAN_COMPARE(psiBandCutY)
  QUORLAN_COMPARE(plotXMin)
  QUORLAN_COMPARE(plotXMax)
  QUORLAN_COMPARE(plotZMin)
  QUORLAN_COMPARE(plotZMax)
  QUORLAN_COMPARE(xCoords)
  QUORLAN_COMPARE(zCoords)
  QUORLAN_COMPARE(headGrid)
  QUORLAN_COMPARE(psiGrid)
  QUORLAN_COMPARE(headMin)
  QUORLAN_COMPARE(headMax)
  QUORLAN_COMPARE(psiMin)
  QUORLAN_COMPARE(psiMax)
  QUORLAN_COMPARE(headLevelCount)
  QUORLAN_COMPARE(headInterval)
  QUORLAN_COMPARE(headContourMin)
  QUORLAN_COMPARE(headContourMax)
  QUORLAN_COMPARE(headLevels)
  QUORLAN_COMPARE(psiLevelCount)
  QUORLAN_COMPARE(psiInterval)
  QUORLAN_COMPARE(psiContourMin)
  QUORLAN_COMPARE(psiContourMax)
  QUORLAN_COMPARE(psiLevels)
  QUORLAN_COMPARE(levelCount)
  QUORLAN_COMPARE(workLevels)
  QUORLAN_COMPARE(spareScale)
  QUORLAN_COMPARE(yDisplayScale)
  QUORLAN_COMPARE(zDisplayScale)
  QUORLAN_COMPARE(plotReady)
  QUORLAN_COMPARE(plotShow)
  QUORLAN_COMPARE(plotIndex)
  QUORLAN_COMPARE(reportFileName)
  QUORLAN_COMPARE(gridFileName)
  QUORLAN_COMPARE(reservedValues)
#undef QUORLAN_COMPARE
  return {};
}

std::string structuralProblem(const ProblemState& s) {
  if (std::string problem = checkInvariants(s); !problem.empty()) return problem;
  if (s.psiBandCount < 0) return "negative psiBandCount";
  if (s.psiBandEnd.size() < static_cast<size_t>(s.psiBandCount))
    return "psiBandEnd shorter than psiBandCount";
  if (s.psiBandCutY.size() < static_cast<size_t>(s.psiBandCount))
    return "psiBandCutY shorter than psiBandCount";
  return {};
}

std::string calculatedResultProblem(const ProblemState& s) {
  if (std::string problem = structuralProblem(s); !problem.empty()) return problem;
  if (s.resultNx < 2 || s.resultNz < 2) return "result grid smaller than 2 x 2";
  if (s.resultNx != s.nx) return "resultNx differs from nx";
  if (s.problemType >= 0 && s.problemType <= 2 && s.resultNz != s.nz) return "resultNz differs from nz";
  if (s.problemType == 2 && s.nz < 9) return "layered grid has fewer than 9 rows";

  for (const float v : {s.plotXMin, s.plotXMax, s.plotZMin, s.plotZMax})
    if (!std::isfinite(v)) return "plot extent not finite";
  for (int32_t i = 0; i < s.resultNx; ++i)
    if (!std::isfinite(s.xCoords[i])) return "xCoords[" + std::to_string(i) + "] not finite";
  for (int32_t j = 0; j < s.resultNz; ++j)
    if (!std::isfinite(s.zCoords[j])) return "zCoords[" + std::to_string(j) + "] not finite";

  // Rows: sections and a plan with ascending extent lay out ascending rows.
  const bool ascendingExtent = s.plotZMax > s.plotZMin;
  if (ascendingExtent) {
    double smallestGap = (static_cast<double>(s.plotZMax) - s.plotZMin) / (s.nz - 1);
    if (s.problemType == 2) {
      for (const float t : s.layerThickness)
        smallestGap = std::min(smallestGap, static_cast<double>(t) / s.nz);
    }
    const double magnitude = std::max(std::fabs(s.plotZMin), std::fabs(s.plotZMax));
    // The wells rows sit 0.001 from each well; they resolve only where 0.001 does.
    bool strict = spacingResolvable(smallestGap, magnitude);
    if (s.problemType == 3) strict = strict && spacingResolvable(0.0005, magnitude) && smallestGap > 0.01;
    for (int32_t j = 1; j < s.resultNz; ++j) {
      if (s.zCoords[j] < s.zCoords[j - 1]) return "zCoords descend at row " + std::to_string(j);
      if (strict && !(s.zCoords[j] > s.zCoords[j - 1]))
        return "zCoords do not ascend strictly at row " + std::to_string(j) + " (" +
               std::to_string(s.zCoords[j]) + ")";
    }
  }

  const int64_t nodes = int64_t{s.resultNx} * s.resultNz;
  float headLow = INFINITY, headHigh = -INFINITY, psiLow = INFINITY, psiHigh = -INFINITY;
  for (int64_t n = 0; n < nodes; ++n) {
    const float h = s.headGrid[n];
    const float p = s.psiGrid[n];
    if (!std::isfinite(h)) return "headGrid[" + std::to_string(n) + "] not finite";
    if (!std::isfinite(p)) return "psiGrid[" + std::to_string(n) + "] not finite";
    headLow = std::min(headLow, h);
    headHigh = std::max(headHigh, h);
    psiLow = std::min(psiLow, p);
    psiHigh = std::max(psiHigh, p);
  }
  if (!same(s.headMin, headLow) || !same(s.headMax, headHigh)) return "head extremes differ from the grid";
  if (!same(s.psiMin, psiLow) || !same(s.psiMax, psiHigh))
    return "stream-function extremes differ from the grid";

  if (!std::isfinite(s.headInterval) || !(s.headInterval >= 0.0f)) return "interval not finite or negative";
  if (!same(s.headInterval, s.psiInterval)) return "head and stream-function intervals differ";
  if (s.headInterval == 0.0f && (s.headLevelCount != 0 || s.psiLevelCount != 0))
    return "interval 0 with levels";
  if (std::string p =
          levelProblem("head", s.headLevels, s.headLevelCount, s.headContourMin, s.headContourMax);
      !p.empty())
    return p;
  if (std::string p = levelProblem("psi", s.psiLevels, s.psiLevelCount, s.psiContourMin, s.psiContourMax);
      !p.empty())
    return p;
  if (s.levelCount != std::max(s.headLevelCount, s.psiLevelCount))
    return "levelCount is not the larger count";
  if (static_cast<int64_t>(s.workLevels.size()) < int64_t{s.levelCount} + 1) return "workLevels too short";

  if (s.plotReady[0] != 1 || s.plotReady[2] != 1) return "drawing not enabled";
  if (s.plotShow[0] != 1 || s.plotShow[3] != 1) return "labels not switched on";

  if (s.problemType == 3) {
    if (s.psiBandCount < 1) return "no stream-function band";
    int32_t previous = 0;
    for (int32_t c = 0; c < s.psiBandCount; ++c) {
      const int32_t end = s.psiBandEnd[c];
      if (end <= previous || end > s.resultNz)
        return "band ends do not ascend within the grid: " + listText(s.psiBandEnd);
      previous = end;
    }
    if (s.psiBandEnd[s.psiBandCount - 1] != s.resultNz) return "last band does not end at resultNz";
    if (!std::is_sorted(s.wellY.begin(), s.wellY.end())) return "wells not sorted by y";
    // No band may straddle a cut: every well lies outside the y range of each band
    // (checked where single precision resolves the rows beside the wells).
    if (ascendingExtent &&
        spacingResolvable(0.0005, std::max(std::fabs(s.plotZMin), std::fabs(s.plotZMax)))) {
      int32_t start = 0;
      for (int32_t c = 0; c < s.psiBandCount; ++c) {
        const int32_t last = std::min(s.psiBandEnd[c], s.resultNz - 1);
        for (int32_t w = 0; w < s.wellCount; ++w) {
          if (last > start && s.zCoords[start] < s.wellY[w] && s.wellY[w] < s.zCoords[last])
            return "band " + std::to_string(c) + " (rows " + std::to_string(start) + ".." +
                   std::to_string(last) + ") straddles the cut of the well at y " +
                   std::to_string(s.wellY[w]);
        }
        start = s.psiBandEnd[c] + 1;
      }
      // The bands the drawing traces: inside the grid, two rows at least, no cut inside.
      for (const RowBand& band : wellsPsiBands(s)) {
        if (band.count < 2 || band.first < 0 || int64_t{band.first} + band.count > s.resultNz)
          return "the drawing traces rows " + std::to_string(band.first) + " + " +
                 std::to_string(band.count) + " of a grid of " + std::to_string(s.resultNz) + " rows";
        const float low = s.zCoords[band.first], high = s.zCoords[band.first + band.count - 1];
        for (int32_t w = 0; w < s.wellCount; ++w)
          if (low < s.wellY[w] && s.wellY[w] < high)
            return "the drawing traces rows " + std::to_string(band.first) + " + " +
                   std::to_string(band.count) + " across the cut of the well at y " +
                   std::to_string(s.wellY[w]);
      }
    }
  }
  if (s.problemType == 2) {
    const float sum =
        static_cast<float>(0.0 + s.layerThickness[0] + s.layerThickness[1] + s.layerThickness[2]);
    if (!same(s.domainDepth, sum) || !same(s.plotZMax, sum))
      return "domainDepth is not the sum of the layers";
  }
  return {};
}

std::string nonFiniteField(const ProblemState& s) {
  auto bad = [](float v) { return !std::isfinite(v); };
  auto badList = [&](const auto& list) { return std::any_of(list.begin(), list.end(), bad); };
#define QUORLAN_SCALAR(field) \
  if (bad(s.field)) return #field;
#define QUORLAN_LIST(field) \
  if (badList(s.field)) return #field;
  QUORLAN_SCALAR(slopeOrAmplitude)
  QUORLAN_SCALAR(rightHead)
  QUORLAN_SCALAR(domainDepth)
  QUORLAN_SCALAR(domainLength)
  QUORLAN_SCALAR(sineWaveCount)
  QUORLAN_SCALAR(sineAmplitude)
  QUORLAN_LIST(layerThickness)
  QUORLAN_LIST(layerConductivity)
  QUORLAN_LIST(segmentLengths)
  QUORLAN_LIST(segmentSlopes)
  QUORLAN_SCALAR(aquiferThickness)
  QUORLAN_SCALAR(uniformVelocity)
  QUORLAN_SCALAR(flowAngle)
  QUORLAN_SCALAR(wellDomainXMin)
  QUORLAN_SCALAR(wellDomainXMax)
  QUORLAN_SCALAR(wellDomainYMin)
  QUORLAN_SCALAR(wellDomainYMax)
  QUORLAN_LIST(wellX)
  QUORLAN_LIST(wellY)
  QUORLAN_LIST(wellRate)
  QUORLAN_LIST(psiBandCutY)
  QUORLAN_SCALAR(plotXMin)
  QUORLAN_SCALAR(plotXMax)
  QUORLAN_SCALAR(plotZMin)
  QUORLAN_SCALAR(plotZMax)
  QUORLAN_LIST(xCoords)
  QUORLAN_LIST(zCoords)
  QUORLAN_LIST(headGrid)
  QUORLAN_LIST(psiGrid)
  QUORLAN_SCALAR(headMin)
  QUORLAN_SCALAR(headMax)
  QUORLAN_SCALAR(psiMin)
  QUORLAN_SCALAR(psiMax)
  QUORLAN_SCALAR(headInterval)
  QUORLAN_SCALAR(headContourMin)
  QUORLAN_SCALAR(headContourMax)
  // Levels: the drawn ones first, then the spare entry, then whatever follows.
  auto levelsField = [&](const std::vector<float>& levels, int32_t count, const char* name) -> std::string {
    for (size_t k = 0; k < levels.size(); ++k) {
      if (std::isfinite(levels[k])) continue;
      if (k < static_cast<size_t>(std::max(count, 0))) return name;
      return std::string(name) +
             (k == static_cast<size_t>(count) ? " (spare entry)" : " (beyond the spare entry)");
    }
    return {};
  };
  if (std::string f = levelsField(s.headLevels, s.headLevelCount, "headLevels"); !f.empty()) return f;
  if (std::string f = levelsField(s.psiLevels, s.psiLevelCount, "psiLevels"); !f.empty()) return f;
  QUORLAN_SCALAR(psiInterval)
  QUORLAN_SCALAR(psiContourMin)
  QUORLAN_SCALAR(psiContourMax)
  QUORLAN_LIST(workLevels)
  QUORLAN_SCALAR(spareScale)
  QUORLAN_SCALAR(yDisplayScale)
  QUORLAN_SCALAR(zDisplayScale)
  QUORLAN_LIST(reservedValues)
#undef QUORLAN_SCALAR
#undef QUORLAN_LIST
  return {};
}

bool gridWithinExtent(const ProblemState& s) {
  auto within = [](const std::vector<float>& list, int32_t count, float low, float high) {
    const double lo = std::min(low, high), hi = std::max(low, high);
    const double slack = 1e-5 * (hi - lo) + 1e-30;
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(list.size()); ++k)
      if (!(list[k] >= lo - slack && list[k] <= hi + slack)) return false;
    return true;
  };
  return within(s.xCoords, s.resultNx, s.plotXMin, s.plotXMax) &&
         within(s.zCoords, s.resultNz, s.plotZMin, s.plotZMax);
}

std::optional<std::string> nonFiniteWord(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string word(text.substr(start, i - start));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "nan" || word == "inf" || word == "infinity") return word;
  }
  return std::nullopt;
}

std::string describeParameters(const ProblemState& s) {
  std::ostringstream out;
  out.precision(9);
  out << "problemType=" << s.problemType << " nx=" << s.nx << " nz=" << s.nz << " resultNx=" << s.resultNx
      << " resultNz=" << s.resultNz << "\n";
  out << "slopeOrAmplitude=" << s.slopeOrAmplitude << " rightHead=" << s.rightHead
      << " domainDepth=" << s.domainDepth << " domainLength=" << s.domainLength
      << " sineWaveCount=" << s.sineWaveCount << "\n";
  out << "layerThickness=" << s.layerThickness[0] << "," << s.layerThickness[1] << "," << s.layerThickness[2]
      << " layerConductivity=" << s.layerConductivity[0] << "," << s.layerConductivity[1] << ","
      << s.layerConductivity[2] << " slopeCount=" << s.slopeCount << "\n";
  out << "segmentLengths=" << listText(s.segmentLengths) << " segmentSlopes=" << listText(s.segmentSlopes)
      << "\n";
  out << "aquiferThickness=" << s.aquiferThickness << " uniformVelocity=" << s.uniformVelocity
      << " flowAngle=" << s.flowAngle << " plan x " << s.wellDomainXMin << ".." << s.wellDomainXMax << " y "
      << s.wellDomainYMin << ".." << s.wellDomainYMax << "\n";
  out << "wellCount=" << s.wellCount << " wellX=" << listText(s.wellX) << " wellY=" << listText(s.wellY)
      << " wellRate=" << listText(s.wellRate) << "\n";
  out << "psiBandCount=" << s.psiBandCount << " psiBandEnd=" << listText(s.psiBandEnd)
      << " yDisplayScale=" << s.yDisplayScale << " zDisplayScale=" << s.zDisplayScale
      << " plotReady=" << s.plotReady[0] << "," << s.plotReady[2] << " plotShow=" << s.plotShow[0] << ","
      << s.plotShow[1] << "," << s.plotShow[2] << "\n";
  return out.str();
}

}  // namespace quorlan::hardening
