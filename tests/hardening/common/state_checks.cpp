/*
 * Examines a ProblemState without changing it and reports the first thing found as text, where an
 * empty result means nothing was found. calculatedResultProblem starts with structuralProblem and
 * goes on from the grid to the contour levels and the rules of single problem types, each step
 * relying on what the earlier ones established. The other functions compare two states bit by bit,
 * name a field that is not finite, test the grid against its extent, look for non-finite words in
 * a text and print the parameters for a message.
 */
#include "common/state_checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "model/limits.h"
#include "model/same_bits.h"
#include "plot/flow_net_drawing.h"
#include "support/list_columns.h"

namespace quorlan::hardening {

namespace {

// Compares bits, not values: a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool same(int32_t a, int32_t b) {
  return a == b;
}
bool same(const std::string& a, const std::string& b) {
  return a == b;
}
// Compares the stored values, which is stricter than comparing isOn().
bool same(StoredFlag a, StoredFlag b) {
  return a.stored() == b.stored();
}
bool same(bool a, bool b) {
  return a == b;
}
bool same(const AnnotationSettings& a, const AnnotationSettings& b) {
  return a == b;
}
bool same(const AnalysisSettings& a, const AnalysisSettings& b) {
  return sameBits(a, b);
}
bool same(const std::optional<uint64_t>& a, const std::optional<uint64_t>& b) {
  return a == b;
}

// Wells and segments are plain floats; compared by their bytes like the other lists.
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  // The sizes come first so that memcmp cannot read past the shorter list, and empty lists skip it
  // because their data pointers may be null. T must be plain data without padding, or equal
  // entries could differ in their bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <typename T, size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), N * sizeof(T)) == 0;
}

// Prints at most limit entries: a list of 15 shows 12 and then its size. Nine significant digits
// are enough to tell any two floats apart.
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
  // The threshold is about 7.6e-6 of the magnitude, so rows near 100 must lie more than about
  // 0.00076 apart. The floor of 1e-30 keeps the threshold above zero for coordinates at 0.
  return std::isfinite(step) && step > 64.0 * FLT_EPSILON * std::max(magnitude, 1e-30) && step > 1e-30;
}

// Checks one set of contour levels: count drawn entries in ascending order followed by one spare.
// With a count of 3, entries 0 to 2 are drawn, entry 3 is the spare, and first and last must match
// entries 0 and 2.
std::string levelProblem(const char* field, const std::vector<float>& levels, int32_t count, float first,
                         float last) {
  if (count < 0 || count > limits::kMaxLevels) return std::string(field) + " level count out of range";
  // Must precede any indexing. Because of the spare entry, levels[0] and levels[count] exist even
  // when the count is 0.
  if (static_cast<int64_t>(levels.size()) < int64_t{count} + 1)
    return std::string(field) + " levels lack the spare entry";
  // The spare entry after the last level is written too, and saved with the document.
  if (!std::isfinite(levels[count])) return std::string(field) + " spare level is not finite";
  for (int32_t k = 0; k < count; ++k) {
    if (!std::isfinite(levels[k]))
      return std::string(field) + " level " + std::to_string(k) + " is not finite";
    // Equal neighbours pass, since rounding can make close levels coincide; only a descent is
    // reported.
    if (k > 0 && levels[k] < levels[k - 1])
      return std::string(field) + " levels descend at " + std::to_string(k);
  }
  if (!std::isfinite(first) || !std::isfinite(last))
    return std::string(field) + " first or last contour not finite";
  if (!same(first, levels[0])) return std::string(field) + " first contour is not entry 0";
  // Without levels both ends refer to entry 0, which is then the spare one.
  const float expectedLast = count > 0 ? levels[count - 1] : levels[0];
  if (!same(last, expectedLast)) return std::string(field) + " last contour is not entry count - 1";
  return {};
}

}  // namespace

// Returns the path of the first field that differs, such as problem.nx, or an empty string. The
// macro makes the name from the expression itself, but the list is kept by hand: a field missing
// from it is not compared.
std::string firstDifference(const ProblemState& a, const ProblemState& b) {
#define QUORLAN_COMPARE(field) \
  if (!same(a.field, b.field)) return #field;
  // The inputs are compared before the results, so a changed parameter is named rather than a grid
  // value that follows from it.
  QUORLAN_COMPARE(problem.problemType)
  QUORLAN_COMPARE(problem.nx)
  QUORLAN_COMPARE(problem.nz)
  QUORLAN_COMPARE(problem.slopeOrAmplitude)
  QUORLAN_COMPARE(problem.rightHead)
  QUORLAN_COMPARE(problem.domainDepth)
  QUORLAN_COMPARE(problem.domainLength)
  QUORLAN_COMPARE(problem.sineWaveCount)
  QUORLAN_COMPARE(problem.layerThickness)
  QUORLAN_COMPARE(problem.layerConductivity)
  QUORLAN_COMPARE(problem.segments)
  QUORLAN_COMPARE(problem.aquiferThickness)
  QUORLAN_COMPARE(problem.uniformVelocity)
  QUORLAN_COMPARE(problem.flowAngle)
  QUORLAN_COMPARE(problem.wellDomainXMin)
  QUORLAN_COMPARE(problem.wellDomainXMax)
  QUORLAN_COMPARE(problem.wellDomainYMin)
  QUORLAN_COMPARE(problem.wellDomainYMax)
  QUORLAN_COMPARE(problem.wells)
  QUORLAN_COMPARE(problem.hydraulicConductivity)
  QUORLAN_COMPARE(problem.porosity)
  QUORLAN_COMPARE(result.resultNx)
  QUORLAN_COMPARE(result.resultNz)
  QUORLAN_COMPARE(result.plotXMin)
  QUORLAN_COMPARE(result.plotXMax)
  QUORLAN_COMPARE(result.plotZMin)
  QUORLAN_COMPARE(result.plotZMax)
  QUORLAN_COMPARE(result.xCoords)
  QUORLAN_COMPARE(result.zCoords)
  QUORLAN_COMPARE(result.headGrid)
  QUORLAN_COMPARE(result.psiGrid)
  QUORLAN_COMPARE(result.headMin)
  QUORLAN_COMPARE(result.headMax)
  QUORLAN_COMPARE(result.psiMin)
  QUORLAN_COMPARE(result.psiMax)
  QUORLAN_COMPARE(result.psiBandCount)
  QUORLAN_COMPARE(result.psiBandEnd)
  QUORLAN_COMPARE(result.parameterFingerprint)
  QUORLAN_COMPARE(levels.headLevelCount)
  QUORLAN_COMPARE(levels.headInterval)
  QUORLAN_COMPARE(levels.headContourMin)
  QUORLAN_COMPARE(levels.headContourMax)
  QUORLAN_COMPARE(levels.headLevels)
  QUORLAN_COMPARE(levels.psiLevelCount)
  QUORLAN_COMPARE(levels.psiInterval)
  QUORLAN_COMPARE(levels.psiContourMin)
  QUORLAN_COMPARE(levels.psiContourMax)
  QUORLAN_COMPARE(levels.psiLevels)
  QUORLAN_COMPARE(levels.levelCount)
  QUORLAN_COMPARE(levels.workLevels)
  QUORLAN_COMPARE(display.yDisplayScale)
  QUORLAN_COMPARE(display.zDisplayScale)
  QUORLAN_COMPARE(display.headReady)
  QUORLAN_COMPARE(display.psiReady)
  QUORLAN_COMPARE(display.showLabels)
  QUORLAN_COMPARE(display.showHeadLines)
  QUORLAN_COMPARE(display.showStreamLines)
  QUORLAN_COMPARE(display.resultsShown)
  QUORLAN_COMPARE(display.annotations)
  QUORLAN_COMPARE(display.equalDischarge)
  QUORLAN_COMPARE(analysis)
  QUORLAN_COMPARE(fileOnly.sineAmplitude)
  QUORLAN_COMPARE(fileOnly.spareScale)
  QUORLAN_COMPARE(fileOnly.wellRow)
  QUORLAN_COMPARE(fileOnly.psiBandCutY)
  QUORLAN_COMPARE(fileOnly.plotShowRest)
  QUORLAN_COMPARE(fileOnly.plotReadyRest)
  QUORLAN_COMPARE(fileOnly.plotIndex)
  QUORLAN_COMPARE(fileOnly.reportFileName)
  QUORLAN_COMPARE(fileOnly.gridFileName)
  QUORLAN_COMPARE(fileOnly.reservedValues)
#undef QUORLAN_COMPARE
  return {};
}

std::string structuralProblem(const ProblemState& s) {
  // The model's own invariants come first, so their message wins over those below.
  if (std::string problem = checkInvariants(s); !problem.empty()) return problem;
  // Has to precede the casts to size_t, which would turn -1 into a huge size.
  if (s.result.psiBandCount < 0) return "negative psiBandCount";
  if (s.result.psiBandEnd.size() < static_cast<size_t>(s.result.psiBandCount))
    return "psiBandEnd shorter than psiBandCount";
  // Each band needs an entry in both lists, although they live in different parts of the state.
  if (s.fileOnly.psiBandCutY.size() < static_cast<size_t>(s.result.psiBandCount))
    return "psiBandCutY shorter than psiBandCount";
  return {};
}

// Expects a state fresh from a calculation, with the display flags on and the levels filled in.
// The order matters: sizes are settled before entries are read, and values are known to be finite
// before they are compared.
std::string calculatedResultProblem(const ProblemState& s) {
  if (std::string problem = structuralProblem(s); !problem.empty()) return problem;
  if (s.result.resultNx < 2 || s.result.resultNz < 2) return "result grid smaller than 2 x 2";
  if (s.result.resultNx != s.problem.nx) return "resultNx differs from nx";
  // Type 3 is left out because the rows placed beside its wells can make resultNz differ from nz.
  if (s.problem.problemType >= 0 && s.problem.problemType <= 2 && s.result.resultNz != s.problem.nz)
    return "resultNz differs from nz";
  if (s.problem.problemType == 2 && s.problem.nz < 9) return "layered grid has fewer than 9 rows";

  // Tested before any comparison of extents, because each ordered comparison with a NaN is false
  // and would quietly skip checks.
  for (const float v : {s.result.plotXMin, s.result.plotXMax, s.result.plotZMin, s.result.plotZMax})
    if (!std::isfinite(v)) return "plot extent not finite";
  for (int32_t i = 0; i < s.result.resultNx; ++i)
    if (!std::isfinite(s.result.xCoords[i])) return "xCoords[" + std::to_string(i) + "] not finite";
  for (int32_t j = 0; j < s.result.resultNz; ++j)
    if (!std::isfinite(s.result.zCoords[j])) return "zCoords[" + std::to_string(j) + "] not finite";

  // Rows: sections and a plan with ascending extent lay out ascending rows.
  const bool ascendingExtent = s.result.plotZMax > s.result.plotZMin;
  if (ascendingExtent) {
    // The gap of evenly spaced rows: a height of 10 with 11 rows gives 1.
    double smallestGap = (static_cast<double>(s.result.plotZMax) - s.result.plotZMin) / (s.problem.nz - 1);
    if (s.problem.problemType == 2) {
      // Thin layers can hold closer rows, so a thickness of 2 with nz = 20 lowers the gap to 0.1.
      // Dividing by the whole nz gives a cautious estimate.
      for (const float t : s.problem.layerThickness)
        smallestGap = std::min(smallestGap, static_cast<double>(t) / s.problem.nz);
    }
    // The distance between neighbouring floats grows with their size, so the larger end of the
    // extent decides.
    const double magnitude = std::max(std::fabs(s.result.plotZMin), std::fabs(s.result.plotZMax));
    // The wells rows sit 0.001 from each well; they resolve only where 0.001 does.
    bool strict = spacingResolvable(smallestGap, magnitude);
    // Half the offset of 0.001 must still be resolvable, which holds for magnitudes up to about
    // 65. The regular gap must also be well above that offset, or regular rows could fall together
    // with those beside a well.
    if (s.problem.problemType == 3)
      strict = strict && spacingResolvable(0.0005, magnitude) && smallestGap > 0.01;
    for (int32_t j = 1; j < s.result.resultNz; ++j) {
      // Descending rows are wrong at any magnitude, while equal ones are reported only where the
      // spacing can be resolved.
      if (s.result.zCoords[j] < s.result.zCoords[j - 1]) return "zCoords descend at row " + std::to_string(j);
      if (strict && !(s.result.zCoords[j] > s.result.zCoords[j - 1]))
        return "zCoords do not ascend strictly at row " + std::to_string(j) + " (" +
               std::to_string(s.result.zCoords[j]) + ")";
    }
  }

  // Multiplied in 64 bits, because two counts that each fit 32 bits can have a product that does
  // not.
  const int64_t nodes = int64_t{s.result.resultNx} * s.result.resultNz;
  // Starting from the infinities lets the first node set both extremes.
  float headLow = INFINITY, headHigh = -INFINITY, psiLow = INFINITY, psiHigh = -INFINITY;
  for (int64_t n = 0; n < nodes; ++n) {
    const float h = s.result.headGrid[n];
    const float p = s.result.psiGrid[n];
    if (!std::isfinite(h)) return "headGrid[" + std::to_string(n) + "] not finite";
    if (!std::isfinite(p)) return "psiGrid[" + std::to_string(n) + "] not finite";
    headLow = std::min(headLow, h);
    headHigh = std::max(headHigh, h);
    psiLow = std::min(psiLow, p);
    psiHigh = std::max(psiHigh, p);
  }
  // The stored extremes must be the very floats of the grid. std::min and std::max keep the first
  // of 0.0 and -0.0, which same tells apart, so the direction of the scan matters.
  if (!same(s.result.headMin, headLow) || !same(s.result.headMax, headHigh))
    return "head extremes differ from the grid";
  if (!same(s.result.psiMin, psiLow) || !same(s.result.psiMax, psiHigh))
    return "stream-function extremes differ from the grid";

  if (!std::isfinite(s.levels.headInterval) || !(s.levels.headInterval >= 0.0f))
    return "interval not finite or negative";
  // Both families of contours share one interval, which is why only the head interval is tested
  // above and below.
  if (!same(s.levels.headInterval, s.levels.psiInterval)) return "head and stream-function intervals differ";
  // No level can be spaced by an interval of 0, so both counts must then be 0.
  if (s.levels.headInterval == 0.0f && (s.levels.headLevelCount != 0 || s.levels.psiLevelCount != 0))
    return "interval 0 with levels";
  if (std::string p = levelProblem("head", s.levels.headLevels, s.levels.headLevelCount,
                                   s.levels.headContourMin, s.levels.headContourMax);
      !p.empty())
    return p;
  if (std::string p = levelProblem("psi", s.levels.psiLevels, s.levels.psiLevelCount, s.levels.psiContourMin,
                                   s.levels.psiContourMax);
      !p.empty())
    return p;
  // workLevels serves both families in turn, so it is sized for the larger: counts of 12 and 15
  // give a levelCount of 15 and need 16 entries, the spare included.
  if (s.levels.levelCount != std::max(s.levels.headLevelCount, s.levels.psiLevelCount))
    return "levelCount is not the larger count";
  if (static_cast<int64_t>(s.levels.workLevels.size()) < int64_t{s.levels.levelCount} + 1)
    return "workLevels too short";

  if (!s.display.headReady.isOn() || !s.display.psiReady.isOn()) return "drawing not enabled";
  if (!s.display.showLabels.isOn() || !s.display.resultsShown.isOn()) return "labels not switched on";

  if (s.problem.problemType == 3) {
    if (s.result.psiBandCount < 1) return "no stream-function band";
    int32_t previous = 0;
    for (int32_t c = 0; c < s.result.psiBandCount; ++c) {
      // Starting from 0, each end must exceed the one before and stay within resultNz. In a grid
      // of 30 rows the ends 12 and 30 pass, while 12 and 12 do not.
      const int32_t end = s.result.psiBandEnd[c];
      if (end <= previous || end > s.result.resultNz)
        return "band ends do not ascend within the grid: " + listText(s.result.psiBandEnd);
      previous = end;
    }
    // Otherwise the rows above the last band would belong to no band.
    if (s.result.psiBandEnd[s.result.psiBandCount - 1] != s.result.resultNz)
      return "last band does not end at resultNz";
    // Wells with the same y are accepted in either order.
    if (!std::is_sorted(s.problem.wells.begin(), s.problem.wells.end(),
                        [](const Well& a, const Well& b) { return a.y < b.y; }))
      return "wells not sorted by y";
    // No band may straddle a cut: every well lies outside the y range of each band
    // (checked where single precision resolves the rows beside the wells).
    if (ascendingExtent &&
        spacingResolvable(0.0005, std::max(std::fabs(s.result.plotZMin), std::fabs(s.result.plotZMax)))) {
      // With ends 12 and 30 in 30 rows, the bands tested are rows 0 to 12 and 13 to 29. The last
      // end equals the row count, so it is cut back to the last index.
      int32_t start = 0;
      for (int32_t c = 0; c < s.result.psiBandCount; ++c) {
        const int32_t last = std::min(s.result.psiBandEnd[c], s.result.resultNz - 1);
        for (int32_t w = 0; w < s.problem.wellCount(); ++w) {
          // The row test must come first: with ends 29 and 30 the second band starts at row 30,
          // which does not exist, and the short circuit keeps zCoords from being read there. A
          // well exactly on an edge row passes.
          if (last > start && s.result.zCoords[start] < s.problem.wells[w].y &&
              s.problem.wells[w].y < s.result.zCoords[last])
            return "band " + std::to_string(c) + " (rows " + std::to_string(start) + ".." +
                   std::to_string(last) + ") straddles the cut of the well at y " +
                   std::to_string(s.problem.wells[w].y);
        }
        start = s.result.psiBandEnd[c] + 1;
      }
      // The bands the drawing traces: inside the grid, two rows at least, no cut inside.
      for (const RowBand& band : wellsPsiBands(s)) {
        // Checked before the rows are read just below; the sum is taken in 64 bits so that a wild
        // band cannot overflow it.
        if (band.count < 2 || band.first < 0 || int64_t{band.first} + band.count > s.result.resultNz)
          return "the drawing traces rows " + std::to_string(band.first) + " + " +
                 std::to_string(band.count) + " of a grid of " + std::to_string(s.result.resultNz) + " rows";
        // The first and last rows bound the whole band, because the rows were shown above not to
        // descend.
        const float low = s.result.zCoords[band.first], high = s.result.zCoords[band.first + band.count - 1];
        for (int32_t w = 0; w < s.problem.wellCount(); ++w)
          if (low < s.problem.wells[w].y && s.problem.wells[w].y < high)
            return "the drawing traces rows " + std::to_string(band.first) + " + " +
                   std::to_string(band.count) + " across the cut of the well at y " +
                   std::to_string(s.problem.wells[w].y);
      }
    }
  }
  if (s.problem.problemType == 2) {
    // The leading 0.0 makes the additions run in double, with one rounding to float at the end.
    // Adding in float could round at each step and give other bits, and the comparison below is
    // exact.
    const float sum = static_cast<float>(0.0 + s.problem.layerThickness[0] + s.problem.layerThickness[1] +
                                         s.problem.layerThickness[2]);
    if (!same(s.problem.domainDepth, sum) || !same(s.result.plotZMax, sum))
      return "domainDepth is not the sum of the layers";
  }
  return {};
}

// Returns the name of the first field holding a NaN or an infinity, or an empty string. Unlike
// calculatedResultProblem it expects nothing of the counts, so it also suits states that were
// never calculated.
std::string nonFiniteField(const ProblemState& s) {
  auto bad = [](float v) { return !std::isfinite(v); };
  auto badList = [&](const auto& list) { return std::any_of(list.begin(), list.end(), bad); };
// Part and field are passed separately so that the name returned is the bare field, without the
// part it belongs to.
#define QUORLAN_SCALAR(part, field) \
  if (bad(s.part.field)) return #field;
#define QUORLAN_LIST(part, field) \
  if (badList(s.part.field)) return #field;
// Wells and segments are stored as lists of structures; a column function picks out one member of
// each, and the name to report is given by hand.
#define QUORLAN_COLUMN(column, name) \
  if (badList(column(s))) return name;
  QUORLAN_SCALAR(problem, slopeOrAmplitude)
  QUORLAN_SCALAR(problem, rightHead)
  QUORLAN_SCALAR(problem, domainDepth)
  QUORLAN_SCALAR(problem, domainLength)
  QUORLAN_SCALAR(problem, sineWaveCount)
  QUORLAN_SCALAR(fileOnly, sineAmplitude)
  QUORLAN_LIST(problem, layerThickness)
  QUORLAN_LIST(problem, layerConductivity)
  QUORLAN_COLUMN(segmentEnds, "segmentLengths")
  QUORLAN_COLUMN(segmentSlopes, "segmentSlopes")
  QUORLAN_SCALAR(problem, aquiferThickness)
  QUORLAN_SCALAR(problem, uniformVelocity)
  QUORLAN_SCALAR(problem, flowAngle)
  QUORLAN_SCALAR(problem, wellDomainXMin)
  QUORLAN_SCALAR(problem, wellDomainXMax)
  QUORLAN_SCALAR(problem, wellDomainYMin)
  QUORLAN_SCALAR(problem, wellDomainYMax)
  QUORLAN_COLUMN(wellXs, "wellX")
  QUORLAN_COLUMN(wellYs, "wellY")
  QUORLAN_COLUMN(wellRates, "wellRate")
  QUORLAN_LIST(fileOnly, psiBandCutY)
  QUORLAN_SCALAR(result, plotXMin)
  QUORLAN_SCALAR(result, plotXMax)
  QUORLAN_SCALAR(result, plotZMin)
  QUORLAN_SCALAR(result, plotZMax)
  QUORLAN_LIST(result, xCoords)
  QUORLAN_LIST(result, zCoords)
  QUORLAN_LIST(result, headGrid)
  QUORLAN_LIST(result, psiGrid)
  QUORLAN_SCALAR(result, headMin)
  QUORLAN_SCALAR(result, headMax)
  QUORLAN_SCALAR(result, psiMin)
  QUORLAN_SCALAR(result, psiMax)
  QUORLAN_SCALAR(levels, headInterval)
  QUORLAN_SCALAR(levels, headContourMin)
  QUORLAN_SCALAR(levels, headContourMax)
  // Levels: the drawn ones first, then the spare entry, then whatever follows.
  auto levelsField = [&](const std::vector<float>& levels, int32_t count, const char* name) -> std::string {
    // With a count of 3, a bad entry 0 to 2 gives the plain name, entry 3 is marked as the spare
    // and later ones as beyond it, so a caller can tell drawn levels from leftovers.
    for (size_t k = 0; k < levels.size(); ++k) {
      if (std::isfinite(levels[k])) continue;
      // A negative count is raised to 0 before the cast, which would otherwise make every entry
      // look like a drawn level.
      if (k < static_cast<size_t>(std::max(count, 0))) return name;
      return std::string(name) +
             (k == static_cast<size_t>(count) ? " (spare entry)" : " (beyond the spare entry)");
    }
    return {};
  };
  // The list goes through levelsField rather than the list macro because it matters which entry is
  // bad.
  if (std::string f = levelsField(s.levels.headLevels, s.levels.headLevelCount, "headLevels"); !f.empty())
    return f;
  if (std::string f = levelsField(s.levels.psiLevels, s.levels.psiLevelCount, "psiLevels"); !f.empty())
    return f;
  QUORLAN_SCALAR(levels, psiInterval)
  QUORLAN_SCALAR(levels, psiContourMin)
  QUORLAN_SCALAR(levels, psiContourMax)
  QUORLAN_LIST(levels, workLevels)
  QUORLAN_SCALAR(fileOnly, spareScale)
  QUORLAN_SCALAR(display, yDisplayScale)
  QUORLAN_SCALAR(display, zDisplayScale)
  QUORLAN_LIST(fileOnly, reservedValues)
#undef QUORLAN_SCALAR
#undef QUORLAN_COLUMN
#undef QUORLAN_LIST
  return {};
}

// Tells whether the coordinates still lie inside the plotted extent, which may have been changed
// after the calculation.
bool gridWithinExtent(const ProblemState& s) {
  auto within = [](const std::vector<float>& list, int32_t count, float low, float high) {
    // Ordering the ends lets an inverted extent pass like an upright one.
    const double lo = std::min(low, high), hi = std::max(low, high);
    // Allows for rounding: an extent from 0 to 1000 tolerates 0.01 on either side. The tiny
    // constant keeps some slack when both ends are equal.
    const double slack = 1e-5 * (hi - lo) + 1e-30;
    // Also bounded by the list itself, so a count larger than the list does not read past it. The
    // negated test makes a NaN coordinate count as outside.
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(list.size()); ++k)
      if (!(list[k] >= lo - slack && list[k] <= hi + slack)) return false;
    return true;
  };
  return within(s.result.xCoords, s.result.resultNx, s.result.plotXMin, s.result.plotXMax) &&
         within(s.result.zCoords, s.result.resultNz, s.result.plotZMin, s.result.plotZMax);
}

// Splits the text into whole runs of letters and compares those, so "-inf" and "NaN" are found
// while "info" is not. The word is returned in lower case.
std::optional<std::string> nonFiniteWord(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    // The casts to unsigned char around here are needed because the character functions are
    // undefined for negative values, which bytes above 127 have where char is signed.
    const size_t start = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::string word(text.substr(start, i - start));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Trailing characters that are not letters give an empty last word, which matches nothing.
    if (word == "nan" || word == "inf" || word == "infinity") return word;
  }
  return std::nullopt;
}

// Puts the inputs and the band layout into a few lines of text, to go with a reported problem.
// Grids and levels are left out.
std::string describeParameters(const ProblemState& s) {
  std::ostringstream out;
  // Nine digits let a float be typed back in exactly.
  out.precision(9);
  out << "problemType=" << s.problem.problemType << " nx=" << s.problem.nx << " nz=" << s.problem.nz
      << " resultNx=" << s.result.resultNx << " resultNz=" << s.result.resultNz << "\n";
  out << "slopeOrAmplitude=" << s.problem.slopeOrAmplitude << " rightHead=" << s.problem.rightHead
      << " domainDepth=" << s.problem.domainDepth << " domainLength=" << s.problem.domainLength
      << " sineWaveCount=" << s.problem.sineWaveCount << "\n";
  out << "layerThickness=" << s.problem.layerThickness[0] << "," << s.problem.layerThickness[1] << ","
      << s.problem.layerThickness[2] << " layerConductivity=" << s.problem.layerConductivity[0] << ","
      << s.problem.layerConductivity[1] << "," << s.problem.layerConductivity[2]
      << " slopeCount=" << s.problem.slopeCount() << "\n";
  out << "segmentLengths=" << listText(segmentEnds(s)) << " segmentSlopes=" << listText(segmentSlopes(s))
      << "\n";
  out << "aquiferThickness=" << s.problem.aquiferThickness << " uniformVelocity=" << s.problem.uniformVelocity
      << " flowAngle=" << s.problem.flowAngle << " plan x " << s.problem.wellDomainXMin << ".."
      << s.problem.wellDomainXMax << " y " << s.problem.wellDomainYMin << ".." << s.problem.wellDomainYMax
      << "\n";
  // listText cuts long lists after 12 entries, so the printed count shows whether wells are
  // missing from the text.
  out << "wellCount=" << s.problem.wellCount() << " wellX=" << listText(wellXs(s))
      << " wellY=" << listText(wellYs(s)) << " wellRate=" << listText(wellRates(s)) << "\n";
  // The flags are printed as stored, so an unusual value read from a document stays visible
  // instead of showing as on or off.
  out << "psiBandCount=" << s.result.psiBandCount << " psiBandEnd=" << listText(s.result.psiBandEnd)
      << " yDisplayScale=" << s.display.yDisplayScale << " zDisplayScale=" << s.display.zDisplayScale
      << " plotReady=" << s.display.headReady.stored() << "," << s.display.psiReady.stored()
      << " plotShow=" << s.display.showLabels.stored() << "," << s.display.showHeadLines.stored() << ","
      << s.display.showStreamLines.stored() << "\n";
  return out.str();
}

}  // namespace quorlan::hardening
