#include "output/report.h"

#include <array>
#include <string_view>

#include "model/number_text.h"
#include "model/problem_kind.h"
#include "model/safe_save.h"
#include "output/analysis_report.h"
#include "output/element_report.h"
#include "output/report_text.h"

namespace quorlan {

// Each kind's lines, in its folder (src/kinds/<kind>/output/).
#define QUORLAN_KIND(name, storedType)                                 \
  namespace kinds::name {                                              \
  void writeReportLines(const ProblemState& state, std::ostream& out); \
  }
#include "kinds/kind_list.h"
#undef QUORLAN_KIND

namespace {

using report_text::entryOr0;

using report_text::e;

// The kind's lines after the heading. A stored type no kind has is written as the
// plan rule of its number says: 3 or more as the wells, below as a section with no
// lines.
void writeProblemLines(const ProblemState& s, std::ostream& out) {
  using Lines = void (*)(const ProblemState&, std::ostream&);
  static constexpr std::array<Lines, kProblemKindCount> kLines{
#define QUORLAN_KIND(name, storedType) kinds::name::writeReportLines,
#include "kinds/kind_list.h"
#undef QUORLAN_KIND
  };
  if (const std::optional<ProblemKind> kind = problemKindOf(s.problem.problemType))
    kLines[static_cast<size_t>(*kind)](s, out);
  else if (storedTypeIsPlan(s.problem.problemType))
    kinds::wells::writeReportLines(s, out);
  else
    report_text::writeSectionHeading(out);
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
  writeProblemLines(state, out);
  out << "\nX, Y, Hydraulic head\n\n";
  writeGrid(state, state.result.headGrid, out);
  out << "\n\n X, Y, Stream function value\n\n";
  writeGrid(state, state.result.psiGrid, out);
  writeElementReport(state, out);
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
