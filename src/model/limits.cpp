#include "model/limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "model/problem_kind.h"

namespace quorlan {

int64_t estimatedNodeCount(int32_t problemType, int32_t nx, int32_t nz, int32_t wellCount) {
  const int64_t columns = std::max<int64_t>(nx, 0);
  int64_t rows = std::max<int64_t>(nz, 0);
  if (const ProblemKindInfo* kind = problemKindInfo(problemType))
    rows = kind->laidOutRows(rows, std::max<int64_t>(wellCount, 0));
  return columns * rows;
}

int64_t estimatedNodeCount(const ProblemDefinition& problem) {
  return estimatedNodeCount(problem.problemType, problem.nx, problem.nz, problem.wellCount());
}

int64_t estimatedWork(const ProblemDefinition& problem) {
  const int64_t nodes = estimatedNodeCount(problem);
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  const int64_t perNode = kind != nullptr ? kind->workPerNode(problem.wellCount()) : 1;
  // A document may ask for any size; the calculation refuses it, the estimate must not overflow.
  if (nodes > std::numeric_limits<int64_t>::max() / perNode) return std::numeric_limits<int64_t>::max();
  return nodes * perNode;
}

AnalysisSize estimatedAnalysisSize(const ProblemDefinition& problem, const AnalysisSettings& settings) {
  using Mode = AnalysisSettings::StartMode;
  const ProblemKindInfo* kind = problemKindInfo(problem.problemType);
  const bool plan = kind != nullptr && kind->plan;
  int64_t pumping = 0;
  for (const Well& well : problem.wells) pumping += well.rate != 0.0f ? 1 : 0;
  const int64_t count = std::max<int64_t>(settings.startCount, 0);
  AnalysisSize size;
  size.pathlines = static_cast<int64_t>(settings.points.size());
  if (!plan && settings.startMode == Mode::waterTable) size.pathlines += count;
  if (plan && settings.startMode == Mode::wells) size.pathlines += count * pumping;
  const double interval = settings.markerInterval;
  const double timeLimit = settings.timeLimit;
  if (interval > 0.0 && timeLimit > 0.0) {
    // Pathlines can each carry a marker at every multiple of the interval up to
    // the time limit; a count of 1e11 or so still fits.
    const double each =
        std::min(std::floor(timeLimit / interval), static_cast<double>(limits::kMaxMarkersPerPathline));
    size.markers = size.pathlines * static_cast<int64_t>(std::max(each, 0.0));
  }
  // Each vertex and marker once as the result keeps it (x, z, time as floats) and
  // once as the picture's overlay draws it; a pathline has two vertices at least.
  constexpr int64_t kPointBytes = 3 * sizeof(float) + 2 * sizeof(double);
  constexpr int64_t kPathlineBytes = 128 + 2 * kPointBytes;
  size.bytes = size.pathlines * kPathlineBytes + size.markers * kPointBytes;
  return size;
}

std::optional<std::string> analysisSizeRefusal(const AnalysisSize& size, const AnalysisSettings& settings) {
  if (size.markers <= limits::kMaxAnalysisPoints) return std::nullopt;
  return "The analysis starts " + std::to_string(size.pathlines) + " pathlines with a time marker every " +
         text::formatG(settings.markerInterval, 6) + " days up to " + text::formatG(settings.timeLimit, 6) +
         " days: up to " + std::to_string(size.markers) + " markers, more than the " +
         std::to_string(limits::kMaxAnalysisPoints) +
         " one analysis may hold. Choose a longer marker interval, a shorter time limit or fewer pathlines.";
}

std::string analysisPointsRefusal() {
  return "The pathlines hold more than " + std::to_string(limits::kMaxAnalysisPoints) +
         " vertices and time markers, the most one analysis may hold. Choose fewer pathlines, a longer "
         "marker interval or a shorter time limit.";
}

}  // namespace quorlan
