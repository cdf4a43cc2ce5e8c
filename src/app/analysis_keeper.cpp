/*
 * Makes analyses of a problem and keeps the latest ones with their drawings. Entries are looked up
 * by the exact bits of the problem and of the settings that affect tracing, so a state that
 * returns to earlier values finds its result again. keep() is the only place that changes the
 * entries, and it keeps the byte total in step with them. The shown... methods add the conditions
 * for drawing to that lookup, whereas find() ignores them.
 */
#include "app/analysis_keeper.h"

#include "analysis/analysis_overlay.h"
#include "analysis/flow_field.h"
#include "analysis/settings_request.h"
#include "app/calculation_runner.h"
#include "model/limits.h"
#include "model/same_bits.h"

namespace quorlan {

namespace {

// The memory an analysis and its drawing take, roughly: their points.
int64_t bytesOf(const analysis::AnalysisResult& result) {
  // Markers count as points too, and so does every corner of a capture zone's rings.
  int64_t points = 0;
  for (const analysis::Pathline& line : result.pathlines)
    points += static_cast<int64_t>(line.points.size() + line.markers.size());
  for (const analysis::CaptureZone& zone : result.captureZones)
    for (const auto& ring : zone.polygons) points += static_cast<int64_t>(ring.size());
  // Each point once as the result holds it and once as the overlay draws it.
  return 1024 + points * static_cast<int64_t>(sizeof(analysis::PathPoint) + sizeof(WorldPoint));
}

}  // namespace

bool AnalysisKeeper::wanted(const ProblemState& state) {
  const bool drawn = state.display.headReady.isOn() || state.display.psiReady.isOn();
  // Either drawn result is enough. The refusal is asked last, after the two cheap tests.
  return drawn && state.analysis.any() && !analysis::analysisRefusal(state.problem);
}

int64_t AnalysisKeeper::estimatedWork(const ProblemState& state) {
  return analysis::estimatedPathlines(state.problem, state.analysis) * CalculationRunner::kWorkPerPathline;
}

std::optional<std::string> AnalysisKeeper::sizeRefusal(const ProblemState& state) {
  return analysisSizeRefusal(estimatedAnalysisSize(state.problem, state.analysis), state.analysis);
}

AnalysisPointer AnalysisKeeper::analyse(const ProblemState& state, const std::atomic<bool>* cancel) {
  // The point limit is set here and not in the settings, so every analysis made for the document
  // is bounded by it.
  analysis::AnalysisRequest request = analysis::requestFrom(state.analysis);
  request.cancel = cancel;
  request.pointLimit = limits::kMaxAnalysisPoints;
  return std::make_shared<const analysis::AnalysisResult>(analysis::runAnalysis(state.problem, request));
}

const AnalysisKeeper::Entry* AnalysisKeeper::entryOf(const ProblemState& state) const {
  // At most one entry can match, because keep() removes an equal one before it adds its own.
  for (const Entry& entry : entries_)
    if (sameBits(entry.problem, state.problem) && sameTracedBits(entry.settings, state.analysis)) return &entry;
  return nullptr;
}

AnalysisPointer AnalysisKeeper::find(const ProblemState& state) const {
  const Entry* entry = entryOf(state);
  // The caller shares ownership, so the result stays valid even if keep() drops the entry later.
  return entry != nullptr ? entry->result : nullptr;
}

std::shared_ptr<const FlowNetOverlay> AnalysisKeeper::overlayOf(const analysis::AnalysisResult& result) {
  return std::make_shared<const FlowNetOverlay>(analysis::analysisOverlay(result));
}

void AnalysisKeeper::keep(const ProblemState& state, AnalysisPointer result,
                          std::shared_ptr<const FlowNetOverlay> overlay) {
  if (!result) return;
  // An equal entry is replaced and moves to the front. Its bytes are taken off first, or the total
  // would count them twice.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (sameBits(it->problem, state.problem) && sameTracedBits(it->settings, state.analysis)) {
      bytes_ -= it->bytes;
      entries_.erase(it);
      break;
    }
  }
  // The overlay and the byte count both read the result, so they must come before it is moved into
  // the entry.
  if (!overlay) overlay = overlayOf(*result);
  const int64_t bytes = bytesOf(*result);
  entries_.push_front({state.problem, state.analysis, std::move(result), std::move(overlay), bytes});
  bytes_ += bytes;
  // Drops from the back, the entries kept longest ago; finding one does not renew it. A 65th entry
  // pushes out the oldest. A single analysis above the 64 MiB limit evicts all others but stays
  // itself, since the loop stops at one.
  while (entries_.size() > 1 && (entries_.size() > kKept || bytes_ > kKeptBytes)) {
    bytes_ -= entries_.back().bytes;
    entries_.pop_back();
  }
}

AnalysisPointer AnalysisKeeper::shown(const ProblemState& state) const {
  if (!showing_ || !wanted(state)) return nullptr;
  return find(state);
}

std::shared_ptr<const FlowNetOverlay> AnalysisKeeper::shownOverlay(const ProblemState& state) const {
  // With showing off or results not drawn, the entry stays kept, so switching back needs no new
  // trace.
  if (!showing_ || !wanted(state)) return nullptr;
  const Entry* entry = entryOf(state);
  return entry != nullptr ? entry->overlay : nullptr;
}

}  // namespace quorlan
