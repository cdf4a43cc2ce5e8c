// Realisations of a problem: each draws its varied parameters (sampler.h) from
// its own stream and gives only what is asked of it:
//  - for a wells problem, the capture maps: which well takes the water of every
//    map node, and when (analysis::nodeFates), counted for each extracting well's
//    steady zone and isochrones, with each map's area as a scalar;
//  - the travel time of the water from each given start;
//  - budget totals: a section's recharge and discharge through the water table,
//    a plan's discharge through each given line.
// Realisations run on many threads at once; the counts and the scalars' samples
// are the same bits for any thread count, any order and any split of the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/line_flux.h"
#include "analysis/pathline.h"
#include "ensemble/capture_map.h"
#include "ensemble/sampler.h"
#include "ensemble/scalar_statistics.h"
#include "model/problem_state.h"

namespace quorlan::ensemble {

inline constexpr int64_t kMostRealisations = 10000000;
// A node's fate only needs its pathline to end at the right well: looser than a
// drawn pathline (analysis::TraceSettings) in the error per step and the longest
// step (fractions of the plan's larger side), which the map's nodes show no
// difference for away from the zones' edges.
inline constexpr double kFateTolerance = 1e-6;
inline constexpr double kFateLongestStep = 0.2;

struct CaptureEnsembleRequest {
  std::vector<VariedParameter> varied;
  std::vector<RankCorrelation> correlations;
  uint64_t seed = 0;
  int64_t first = 0;  // realisations first .. first + count - 1
  int64_t count = 0;
  bool maps = true;                // wells problems: the capture maps and their areas
  std::vector<double> isochrones;  // days; the steady zone is always mapped
  double timeLimit = analysis::kDefaultTimeLimit;
  int mapNx = kDefaultMapNodes;
  int mapNy = kDefaultMapNodes;
  double tolerance = kFateTolerance;
  std::vector<analysis::PathlineStart> starts;  // their travel times
  bool budget = false;                          // sections: recharge and discharge
  std::vector<analysis::FluxLine> fluxLines;    // plan: the discharge through each
  int threads = 0;                              // 0: every core
  // Once true, the run stops before its next pathline and says it was cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // After each realisation, with how many of the count are done; called under a
  // lock, from any thread.
  std::function<void(int64_t)> progress;
};

inline constexpr const char* kEnsembleCancelled = "the realisations were cancelled";

struct EnsembleResult {
  std::optional<CaptureCounts> maps;
  ScalarSamples scalars;
  // The results of other realisations of the same request.
  void merge(const EnsembleResult& other);
  bool operator==(const EnsembleResult&) const = default;
};

// The names of the scalars a realisation gives, in their order: "area well W"
// and "area well W time T" (m2) per map, "travelTime start K" (days; inf when
// the water reaches no well or water table within the time limit), "recharge"
// and "discharge" (m2/day per metre of section), "lineFlux L" (m3/day).
std::vector<std::string> scalarNames(const ProblemDefinition& problem, const CaptureEnsembleRequest& request);

// Refused with words that say why: nothing asked, maps of a problem that is not a
// wells problem with an extracting well, zones too costly, correlations that
// cannot hold, or a realisation whose drawn value breaks its parameter's rule
// (the first such realisation, checked before any work starts).
std::variant<EnsembleResult, std::string> runEnsemble(const ProblemState& base,
                                                      const CaptureEnsembleRequest& request);

// The maps alone: every extracting well of the base state's problem, its steady
// zone, then each isochrone.
std::variant<CaptureCounts, std::string> captureEnsemble(const ProblemState& base,
                                                         const CaptureEnsembleRequest& request);

}  // namespace quorlan::ensemble
