#include "output/report.h"

#include <string_view>

#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/safe_save.h"
#include "output/analysis_report.h"

namespace quorlan {

namespace {

constexpr std::string_view kMeters = "Meters";
constexpr std::string_view kRateUnit = "Cubic Meters Per Day";

template <typename T>
T entryOr0(const std::vector<T>& list, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

std::string f(double value, int precision) {
  return text::formatF(value, precision, 10);
}
std::string d(int64_t value) {
  return text::formatD(value, 10);
}
std::string e(double value) {
  return text::formatE(value, 3, 12);
}

void writeWellsSection(const ProblemState& s, std::ostream& out) {
  out << " REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS For Wells in Uniform Flow\n\n";
  out << "No. of Interval in X: " << d(s.problem.nx) << "\n\n";
  out << "No. of Interval in Y: " << d(s.problem.nz) << "\n\n";
  out << "Minimum  X: " << f(s.result.plotXMin, 2) << ' ' << kMeters << " \n\n";
  out << "Maximum  X: " << f(s.result.plotXMax, 6) << ' ' << kMeters << " \n\n";
  out << "Minimum  Y: " << f(s.result.plotZMin, 2) << ' ' << kMeters << " \n\n";
  out << "Maximum  Y: " << f(s.result.plotZMax, 6) << ' ' << kMeters << " \n\n";
  out << "Thickness of aquifer: " << f(s.problem.aquiferThickness, 2) << ' ' << kMeters << "\n\n";
  out << "Number of Pumping Wells: " << d(s.problem.wellCount()) << "\n\n";
  out << "Pumping rate in " << kRateUnit << '\n';
  out << "         X           Y     Pumping-Rate\n\n";
  for (int32_t w = 0; w < s.problem.wellCount(); ++w) {
    const Well& well = s.problem.wells[static_cast<size_t>(w)];
    out << text::formatF(well.x, 3, 10) << text::formatF(well.y, 3, 10) << text::formatF(well.rate, 3, 10)
        << "\n\n";
  }
}

void writeDepthAndLength(const ProblemState& s, std::ostream& out) {
  out << "Depth of flow domian: " << f(s.problem.domainDepth, 2) << ' ' << kMeters << " \n\n";
  out << "Length of flow domian: " << f(s.problem.domainLength, 2) << ' ' << kMeters << " \n\n";
}

void writeSingleFlow(const ProblemState& s, std::ostream& out) {
  out << "Domenico and Palciauskas Solution \n\n";
  writeDepthAndLength(s, out);
  // The water table falls with the slope from the left end to the right end,
  // where it lies at the top of the section.
  const double left =
      static_cast<double>(s.problem.domainDepth) +
      static_cast<double>(s.problem.slopeOrAmplitude) * static_cast<double>(s.problem.domainLength);
  out << "Hydraulic head at left side: " << f(left, 2) << ' ' << kMeters << " \n\n";
  out << "Hydraulic head at right side: " << f(s.problem.domainDepth, 2) << ' ' << kMeters << " \n\n";
}

void writeMultipleFlow(const ProblemState& s, std::ostream& out) {
  out << "Toth Solution \n\n";
  writeDepthAndLength(s, out);
  out << "Hydraulic head at right side: " << f(s.problem.rightHead, 2) << ' ' << kMeters << " \n\n";
  out << "Number of sin waves: " << f(s.problem.sineWaveCount, 2) << " \n\n";
  out << "Amplitude of sin waves: " << f(s.problem.slopeOrAmplitude, 2) << ' ' << kMeters << " \n\n";
}

void writeLayeredFlow(const ProblemState& s, std::ostream& out) {
  out << "Freeze and Witherspoon Solution \n\n";
  out << "Length of flow domian: " << f(s.problem.domainLength, 2) << ' ' << kMeters << " \n\n";
  for (size_t k = 0; k < 3; ++k)
    out << "Thickness of layer " << k + 1 << ": " << f(s.problem.layerThickness[k], 2) << ' ' << kMeters
        << " \n\n";
  for (size_t k = 0; k < 3; ++k)
    out << "Hydraulic conductivity of layer " << k + 1 << ": " << f(s.problem.layerConductivity[k], 2)
        << " \n\n";
  out << "Number of slopes: " << f(static_cast<double>(s.problem.slopeCount()), 2) << "  \n\n";
  for (int32_t k = 0; k < s.problem.slopeCount() - 1; ++k) {
    out << "Water table segment no.: " << d(k) << " \n\n";
    out << "Length of the water table 2: " << f(entryOr0(s.problem.segments, k).xEnd, 2) << ' ' << kMeters
        << " \n\n";
    out << "Slope of the water table: " << f(entryOr0(s.problem.segments, k).slope, 2) << " \n\n";
  }
  out << "Slope of the water table: "
      << f(entryOr0(s.problem.segments, int64_t{s.problem.slopeCount()} - 1).slope, 2) << " \n\n";
}

// The lines of each section kind after the heading; the wells problem has its own
// section, which every plan type writes.
void (*const kSectionLines[])(const ProblemState&, std::ostream&) = {writeSingleFlow, writeMultipleFlow,
                                                                     writeLayeredFlow};

void writeSectionProblem(const ProblemState& s, std::ostream& out) {
  out << "         REPORT FOR THE CALCULATION OF SREAMLINES AND EQUIPOTENTIALS\n\n";
  const std::optional<ProblemKind> kind = problemKindOf(s.problem.problemType);
  if (kind) kSectionLines[static_cast<size_t>(*kind)](s, out);
}

// Row by row from the lowest row upward; within a row from the first column.
void writeGrid(const ProblemState& s, const std::vector<float>& grid, std::ostream& out) {
  std::string line;
  for (int64_t k = 0; k < s.result.resultNz; ++k) {
    const std::string z = e(entryOr0(s.result.zCoords, k));
    for (int64_t i = 0; i < s.result.resultNx; ++i) {
      line = e(entryOr0(s.result.xCoords, i));
      line += z;
      line += e(entryOr0(grid, static_cast<int64_t>(s.result.node(i, k))));
      line += '\n';
      out << line;
    }
  }
}

}  // namespace

void writeReport(const ProblemState& state, std::ostream& out, const analysis::AnalysisResult* analysis) {
  if (isPlanProblem(state.problem.problemType))
    writeWellsSection(state, out);
  else
    writeSectionProblem(state, out);
  out << "\nX, Y, Hydraulic head\n\n";
  writeGrid(state, state.result.headGrid, out);
  out << "\n\n X, Y, Stream function value\n\n";
  writeGrid(state, state.result.psiGrid, out);
  if (analysis != nullptr) writeAnalysisReport(state, *analysis, out);
}

std::optional<std::string> writeReportFile(const ProblemState& state, const std::string& path,
                                           const analysis::AnalysisResult* analysis) {
  return saveFileAtomically(path, [&state, analysis](std::ostream& out) {
    writeReport(state, out, analysis);
    return static_cast<bool>(out);
  });
}

}  // namespace quorlan
