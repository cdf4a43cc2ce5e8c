#include "analysis/settings_request.h"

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
  request.markerInterval = settings.markerInterval;
  // The start limit, a million years, is not a float: the exact value stands for it.
  request.timeLimit =
      settings.timeLimit == AnalysisSettings::kStartTimeLimit ? kDefaultTimeLimit : settings.timeLimit;
  request.threads = threads;
  return request;
}

}  // namespace quorlan::analysis
