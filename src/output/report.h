// The calculation report: a plain-text listing of the current problem's inputs,
// then the head grid and the stream-function grid, row by row from the lowest row
// upward and, within a row, from the smallest x. The texts, including their
// spelling, spacing and blank lines, are those the program's reports have always
// had; numbers use three-digit exponents, as in the document file.
//
// The report only reads the state: whatever the grids hold (the last results, the
// zeroed grids a form left, or the start values) is written as it stands. An
// analysis of the problem, when there is one, follows as a block of its own
// (analysis_report.h); without it the report is what it always was.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

namespace analysis {
struct AnalysisResult;
}

// The report's file name in the current working directory.
inline constexpr const char* kReportFileName = "test.rep";

void writeReport(const ProblemState& state, std::ostream& out,
                 const analysis::AnalysisResult* analysis = nullptr);

// Writes the report to `path` (replacing it atomically, see model/safe_save.h).
// Returns nullopt on success, otherwise a message with the path and the reason.
std::optional<std::string> writeReportFile(const ProblemState& state, const std::string& path,
                                           const analysis::AnalysisResult* analysis = nullptr);

}  // namespace quorlan
