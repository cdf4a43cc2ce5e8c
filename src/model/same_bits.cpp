/*
 * Decides whether two states, or two parts of them, hold the same bits. The public functions go
 * through the fields and hand most of them to the `same` overloads, which compare floats as
 * integers and lists as raw memory. Plan elements and general sections are first written out as
 * byte strings by their visitors, and those strings are compared. The size assertions tie the
 * structs to these hand-written field lists: when one changes size, the build stops until its
 * comparison has been looked at.
 */
#include "model/same_bits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/std_fallbacks.h"

namespace quorlan {

namespace {

// A field added to one of the parts must be compared below; these sizes say when
// one was.
static_assert(sizeof(Well) == 3 * sizeof(float) && sizeof(Segment) == 2 * sizeof(float),
              "wells and segments are compared by their bytes");
// The size must equal the sum of the members, which also rules out padding. After adding a field,
// extend both this sum and the comparison of the display settings.
static_assert(sizeof(DisplaySettings) ==
                  2 * sizeof(float) + 6 * sizeof(StoredFlag) + sizeof(AnnotationSettings) + sizeof(int32_t),
              "compare the new display setting in sameBits");
#if defined(__GLIBCXX__) && defined(__x86_64__)
// The number depends on the library's list type and on the platform's alignment, so it is checked
// for this one combination alone. Change it together with the comparison, not by itself.
static_assert(sizeof(AnalysisSettings) == 144, "compare the new analysis setting in sameBits");
static_assert(sizeof(UncertaintySettings) == 48, "compare the new uncertainty setting in sameBits");
#endif
// Integers have one bit pattern per value, so == is as strict as a comparison of bits here. A
// float added to these settings would need `same` instead.
static_assert(sizeof(AnnotationSettings) == 16, "annotation settings hold no floats; == compares them");
#if defined(__GLIBCXX__) && defined(__x86_64__)
// The sizes of the parts with the lists and texts of this library; a new field
// changes them.
static_assert(sizeof(ProblemDefinition) == 424, "compare the new problem field in sameBits");
static_assert(sizeof(FlowResult) == 208, "compare the new result field in sameBits");
static_assert(sizeof(ContourLevels) == 112, "compare the new level field in sameBits");
static_assert(sizeof(FileOnlyFields) == 248, "compare the new file field in sameBits");
#endif

// As integers 0.0f is 0x00000000 and -0.0f is 0x80000000, so they differ, while a NaN matches
// another with the same payload.
bool same(float a, float b) {
  return fallback::bit_cast<uint32_t>(a) == fallback::bit_cast<uint32_t>(b);
}
bool same(int32_t a, int32_t b) {
  return a == b;
}
// Compares the values as stored, not what they mean as true or false.
bool same(StoredFlag a, StoredFlag b) {
  return a.stored() == b.stored();
}
bool same(const std::string& a, const std::string& b) {
  return a == b;
}

// Fits element types without padding or pointers, since memcmp looks at raw bytes; the first
// assertion above secures this for wells and segments. The sizes are compared first so that memcmp
// stays inside both lists, and empty lists skip it because their data() may be null. Capacity
// plays no part.
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A streamline owns a list of points, so its raw bytes would include pointers that differ between
// equal copies. Discharge and points are therefore compared one by one, and the order of the lines
// counts.
bool sameLines(const std::vector<TracedStreamline>& a, const std::vector<TracedStreamline>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i].discharge, &b[i].discharge, sizeof(float)) != 0 || !same(a[i].points, b[i].points))
      return false;
  return true;
}

// The length is part of the type, so no size check is needed; the rule against padding and
// pointers holds here too.
template <typename T, size_t N>
bool same(const std::array<T, N>& a, const std::array<T, N>& b) {
  return std::memcmp(a.data(), b.data(), N * sizeof(T)) == 0;
}

// The elements' values as bytes in visiting order, each list led by its length.
struct ElementBytes {
  // Grows by the raw bytes of each visited value, in the machine's own byte order. That is enough
  // because the string is compared within the same run and then dropped.
  std::string bytes;
  template <typename T>
  void raw(T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void real(float value) { raw(value); }
  void wide(double value) { raw(value); }
  void integer(int64_t value) { raw(value); }
  // The length in front keeps neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise
  // both give "abc".
  void text(const std::string& value) {
    raw(static_cast<int64_t>(value.size()));
    bytes += value;
  }
};

// The comparison sees exactly what the visitor passes on, so a new element value must be visited
// there to count as a change. Both sides are written out in full before they are compared.
bool same(const PlanElements& a, const PlanElements& b) {
  ElementBytes x;
  ElementBytes y;
  visitPlanElementValues(a, x);
  visitPlanElementValues(b, y);
  return x.bytes == y.bytes;
}

bool same(const GeneralSection& a, const GeneralSection& b) {
  ElementBytes x;
  ElementBytes y;
  visitGeneralSectionValues(a, x);
  visitGeneralSectionValues(b, y);
  return x.bytes == y.bytes;
}

}  // namespace

// The chain stops at the first difference. Elements and general section come last because they
// build byte strings, which costs more than comparing numbers.
bool sameBits(const ProblemDefinition& a, const ProblemDefinition& b) {
  return same(a.problemType, b.problemType) && same(a.nx, b.nx) && same(a.nz, b.nz) &&
         same(a.slopeOrAmplitude, b.slopeOrAmplitude) && same(a.rightHead, b.rightHead) &&
         same(a.domainDepth, b.domainDepth) && same(a.domainLength, b.domainLength) &&
         same(a.sineWaveCount, b.sineWaveCount) && same(a.layerThickness, b.layerThickness) &&
         same(a.layerConductivity, b.layerConductivity) && same(a.segments, b.segments) &&
         same(a.aquiferThickness, b.aquiferThickness) && same(a.uniformVelocity, b.uniformVelocity) &&
         same(a.flowAngle, b.flowAngle) && same(a.wellDomainXMin, b.wellDomainXMin) &&
         same(a.wellDomainXMax, b.wellDomainXMax) && same(a.wellDomainYMin, b.wellDomainYMin) &&
         same(a.wellDomainYMax, b.wellDomainYMax) && same(a.wells, b.wells) &&
         same(a.hydraulicConductivity, b.hydraulicConductivity) && same(a.porosity, b.porosity) &&
         same(a.elements, b.elements) && same(a.general, b.general);
}

// Sizes, ranges and counts come before the grids, so results of different shape are told apart
// without reading the nodes. A different fingerprint alone makes two results differ, even with
// equal numbers.
bool sameBits(const FlowResult& a, const FlowResult& b) {
  return same(a.resultNx, b.resultNx) && same(a.resultNz, b.resultNz) && same(a.plotXMin, b.plotXMin) &&
         same(a.plotXMax, b.plotXMax) && same(a.plotZMin, b.plotZMin) && same(a.plotZMax, b.plotZMax) &&
         same(a.headMin, b.headMin) && same(a.headMax, b.headMax) && same(a.psiMin, b.psiMin) &&
         same(a.psiMax, b.psiMax) && same(a.psiBandCount, b.psiBandCount) &&
         same(a.psiBandEnd, b.psiBandEnd) && same(a.xCoords, b.xCoords) && same(a.zCoords, b.zCoords) &&
         same(a.headGrid, b.headGrid) && same(a.psiGrid, b.psiGrid) && sameLines(a.tracedStreamlines, b.tracedStreamlines) &&
         a.parameterFingerprint == b.parameterFingerprint;
}

// The lists are compared over their whole length, not just up to the stored counts, and the
// working levels belong to the comparison as well.
bool sameBits(const ContourLevels& a, const ContourLevels& b) {
  return same(a.headLevelCount, b.headLevelCount) && same(a.headInterval, b.headInterval) &&
         same(a.headContourMin, b.headContourMin) && same(a.headContourMax, b.headContourMax) &&
         same(a.headLevels, b.headLevels) && same(a.psiLevelCount, b.psiLevelCount) &&
         same(a.psiInterval, b.psiInterval) && same(a.psiContourMin, b.psiContourMin) &&
         same(a.psiContourMax, b.psiContourMax) && same(a.psiLevels, b.psiLevels) &&
         same(a.levelCount, b.levelCount) && same(a.workLevels, b.workLevels);
}

bool sameBits(const DisplaySettings& a, const DisplaySettings& b) {
  return same(a.yDisplayScale, b.yDisplayScale) && same(a.zDisplayScale, b.zDisplayScale) &&
         same(a.headReady, b.headReady) && same(a.psiReady, b.psiReady) && same(a.showLabels, b.showLabels) &&
         same(a.showHeadLines, b.showHeadLines) && same(a.showStreamLines, b.showStreamLines) &&
         same(a.resultsShown, b.resultsShown) && a.annotations == b.annotations &&
         a.equalDischarge == b.equalDischarge;
}

// Spare and reserved values count like the others; leaving one out would let a change to it pass
// unnoticed.
bool sameBits(const FileOnlyFields& a, const FileOnlyFields& b) {
  return same(a.sineAmplitude, b.sineAmplitude) && same(a.spareScale, b.spareScale) &&
         same(a.wellRow, b.wellRow) && same(a.psiBandCutY, b.psiBandCutY) &&
         same(a.plotShowRest, b.plotShowRest) && same(a.plotReadyRest, b.plotReadyRest) &&
         same(a.plotIndex, b.plotIndex) && same(a.reportFileName, b.reportFileName) &&
         same(a.gridFileName, b.gridFileName) && same(a.reservedValues, b.reservedValues);
}

// The traced settings are compared first, then the uncertainty's own fields. Its time goes through
// `same`, so that a NaN there equals itself.
bool sameBits(const AnalysisSettings& a, const AnalysisSettings& b) {
  return sameTracedBits(a, b) && a.uncertainty.varied == b.uncertainty.varied &&
         a.uncertainty.realisations == b.uncertainty.realisations && a.uncertainty.seed == b.uncertainty.seed &&
         a.uncertainty.mapNodes == b.uncertainty.mapNodes && same(a.uncertainty.time, b.uncertainty.time);
}

bool sameTracedBits(const AnalysisSettings& a, const AnalysisSettings& b) {
  // Goes field by field instead of using the list overload, whose memcmp would also read any
  // padding beside the `backward` flag.
  const auto samePoint = [](const PathlineStartPoint& p, const PathlineStartPoint& q) {
    return same(p.x, q.x) && same(p.z, q.z) && p.backward == q.backward;
  };
  // With both ends given, std::equal returns false for lists of different length and does not run
  // past the shorter one.
  const bool samePoints =
      std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(), samePoint);
  return a.startMode == b.startMode && same(a.startCount, b.startCount) && samePoints &&
         same(a.markerInterval, b.markerInterval) && same(a.timeLimit, b.timeLimit) &&
         a.captureZones == b.captureZones && same(a.isochrones, b.isochrones) &&
         same(a.ageContours, b.ageContours);
}

// The result comes last, so a difference in a smaller part spares the walk through the grids. A
// part added to the state must be added here by hand.
bool sameBits(const ProblemState& a, const ProblemState& b) {
  return sameBits(a.problem, b.problem) && sameBits(a.display, b.display) &&
         sameBits(a.analysis, b.analysis) && sameBits(a.fileOnly, b.fileOnly) &&
         sameBits(a.levels, b.levels) && sameBits(a.result, b.result);
}

}  // namespace quorlan
