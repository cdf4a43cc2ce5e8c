// Realisations of a wells problem's capture zones: each draws its varied
// parameters from its own stream, finds on one thread which well takes the
// water of every map node, and when (analysis::nodeFates), and counts the nodes
// each zone holds. Realisations run on many threads at once; the
// counts are the same bits for any thread count and any split of the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "analysis/pathline.h"
#include "ensemble/capture_map.h"
#include "ensemble/varied_parameters.h"
#include "model/problem_state.h"

namespace quorlan::ensemble {

inline constexpr int64_t kMostRealisations = 10000000;
inline constexpr double kFateTolerance = 1e-6;
inline constexpr double kFateLongestStep = 0.2;

struct CaptureEnsembleRequest {
  std::vector<VariedParameter> varied;
  uint64_t seed = 0;
  int64_t first = 0;  // realisations first .. first + count - 1
  int64_t count = 0;
  std::vector<double> isochrones;  // days; the steady zone is always mapped
  double timeLimit = analysis::kDefaultTimeLimit;
  int mapNx = kDefaultMapNodes;
  int mapNy = kDefaultMapNodes;
  // The pathlines' error per step, a fraction of the plan's larger side: a node's
  // fate only needs its pathline to end at the right well, so looser than a
  // drawn pathline's (analysis::TraceSettings), which the map's nodes show no
  // difference for away from the zones' edges.
  double tolerance = kFateTolerance;
  int threads = 0;    // 0: every core
  // Once true, the run stops before its next pathline and says it was cancelled.
  const std::atomic<bool>* cancel = nullptr;
};

inline constexpr const char* kEnsembleCancelled = "the realisations were cancelled";

// The maps of every extracting well of the base state's problem: the steady zone,
// then each isochrone. Refused with words that say why: a problem that is not a
// wells problem with an extracting well, zones too costly, or a realisation whose
// drawn value breaks its parameter's rule (the first such realisation, checked
// before any zone is traced).
std::variant<CaptureCounts, std::string> captureEnsemble(const ProblemState& base,
                                                         const CaptureEnsembleRequest& request);

}  // namespace quorlan::ensemble
