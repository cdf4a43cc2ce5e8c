#include "analysis/settings_request.h"

#include "model/problem_kind.h"

namespace quorlan::analysis {

AnalysisRequest requestFrom(const AnalysisSettings& settings, int threads) {
  AnalysisRequest request;
  for (const PathlineStartPoint& point : settings.points)
    request.starts.push_back({point.x, point.z, point.backward ? Direction::backward : Direction::forward});
  if (settings.startMode == AnalysisSettings::StartMode::waterTable)
    request.waterTablePathlines = settings.startCount;
  if (settings.startMode == AnalysisSettings::StartMode::wells) request.wellPathlines = settings.startCount;
  request.captureZones = settings.captureZones;
  request.isochrones.assign(settings.isochrones.begin(), settings.isochrones.end());
  // Age contours trace the age field; a plan has none and leaves them out.
  request.ages = !settings.ageContours.empty();
  request.ageContours.assign(settings.ageContours.begin(), settings.ageContours.end());
  request.markerInterval = settings.markerInterval;
  // The start limit, a million years, is not a float: the exact value stands for it.
  request.timeLimit =
      settings.timeLimit == AnalysisSettings::kStartTimeLimit ? kDefaultTimeLimit : settings.timeLimit;
  request.threads = threads;
  return request;
}

int64_t estimatedPathlines(const ProblemDefinition& problem, const AnalysisSettings& settings) {
  // A zone is refined from a few hundred particles per well.
  constexpr int64_t kPathlinesPerZone = 300;
  const std::optional<ProblemKind> kind = problemKindOf(problem.problemType);
  const bool plan = kind && problemKindInfo(*kind).plan;
  int64_t pumping = 0;
  for (int32_t w = 0; w < problem.wellCount(); ++w)
    pumping += problem.wells[static_cast<size_t>(w)].rate != 0.0f ? 1 : 0;
  int64_t work = static_cast<int64_t>(settings.points.size());
  const int64_t count = settings.startCount > 0 ? settings.startCount : 0;
  if (!plan && settings.startMode == AnalysisSettings::StartMode::waterTable) work += count;
  if (plan && settings.startMode == AnalysisSettings::StartMode::wells) work += count * pumping;
  // The age field's nodes and the transit times' streamtubes.
  if (!plan && !settings.ageContours.empty())
    work += int64_t{analysis::kDefaultAgeColumns} * analysis::kDefaultAgeRows + analysis::kDefaultTransitSamples;
  if (plan) {
    const int64_t zones = (settings.captureZones ? 1 : 0) + static_cast<int64_t>(settings.isochrones.size());
    work += zones * pumping * kPathlinesPerZone;
  }
  return work;
}

}  // namespace quorlan::analysis
