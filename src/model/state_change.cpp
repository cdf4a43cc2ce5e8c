/*
 * Records the two sides of an edit, merges consecutive edits, and writes one side back into a
 * state. The smaller parts are copied for both sides, while a result sits behind a shared pointer
 * to const, so merged changes share grids instead of copying them. Results are present on both
 * sides or on neither, and the code relies on that pairing. Grids of zeros are reduced to node
 * counts when kept and filled again when applied.
 */
#include "model/state_change.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "model/same_bits.h"
#include "model/std_fallbacks.h"

namespace quorlan {

namespace {

// Counts the reserved room, not the used part: 5 floats in a list with room for 8 count as 32
// bytes.
template <typename T>
int64_t listBytes(const std::vector<T>& list) {
  return static_cast<int64_t>(list.capacity() * sizeof(T));
}

int64_t linesBytes(const std::vector<TracedStreamline>& lines) {
  int64_t bytes = listBytes(lines);
  for (const TracedStreamline& line : lines) bytes += listBytes(line.points);
  return bytes;
}

// The struct's own size is added because it lives behind a pointer, outside sizeof(StateChange).
int64_t resultBytes(const FlowResult& r) {
  return static_cast<int64_t>(sizeof(FlowResult)) + listBytes(r.xCoords) + listBytes(r.zCoords) +
         listBytes(r.headGrid) + listBytes(r.psiGrid) + listBytes(r.psiBandEnd) + linesBytes(r.tracedStreamlines);
}

// Whether every value is +0, bit for bit (a -0 is kept as it is).
bool allZeroBits(const std::vector<float>& values) {
  // An empty list passes as well, so a head grid of zeros with no stream function grid still takes
  // the short form.
  for (float value : values)
    if (fallback::bit_cast<uint32_t>(value) != 0u) return false;
  return true;
}

}  // namespace

void StateChange::keepResult(Parts& parts, const FlowResult& result) {
  if (!result.headGrid.empty() && allZeroBits(result.headGrid) && allZeroBits(result.psiGrid)) {
    FlowResult without;
    without = result;  // the small parts; the grids are their sizes
    // Swapping with an empty list gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(without.headGrid);
    std::vector<float>().swap(without.psiGrid);
    parts.result = std::make_shared<const FlowResult>(std::move(without));
    parts.zeroGrids = true;
    parts.zeroHeadNodes = result.headGrid.size();
    parts.zeroPsiNodes = result.psiGrid.size();
    return;
  }
  parts.result = std::make_shared<const FlowResult>(result);
}

// Both results must be set. The node counts are compared too, since reduced grids are empty: 100
// zeros and 200 zeros would otherwise look alike.
bool StateChange::sameResult(const Parts& a, const Parts& b) {
  return a.zeroGrids == b.zeroGrids && a.zeroHeadNodes == b.zeroHeadNodes && a.zeroPsiNodes == b.zeroPsiNodes &&
         sameBits(*a.result, *b.result);
}

// The values follow the member order of Parts. The result starts as null and the zero-grid fields
// at their defaults, which keepResult relies on when it stores a full result.
StateChange::Parts StateChange::partsOf(const ProblemState& state) {
  return {state.problem, state.levels, state.display, state.analysis, state.fileOnly, nullptr};
}

StateChange StateChange::between(const ProblemState& before, const ProblemState& after) {
  StateChange change;
  change.before_ = partsOf(before);
  change.after_ = partsOf(after);
  if (!sameBits(before.result, after.result)) {
    keepResult(change.before_, before.result);
    keepResult(change.after_, after.result);
  }
  return change;
}

StateChange StateChange::keepingResult(const ProblemState& before, const ProblemState& after) {
  StateChange change;
  change.before_ = partsOf(before);
  change.after_ = partsOf(after);
  return change;
}

StateChange StateChange::joined(const StateChange& first, const StateChange& second) {
  StateChange change;
  change.before_ = first.before_;
  change.after_ = second.after_;
  // A side that kept the result holds none: the other change's result is the one.
  const auto takeResult = [](Parts& into, const Parts& from) {
    into.result = from.result;
    into.zeroGrids = from.zeroGrids;
    into.zeroHeadNodes = from.zeroHeadNodes;
    into.zeroPsiNodes = from.zeroPsiNodes;
  };
  // If the first change took result R0 to R1 and the second touched settings alone, both sides
  // come from the first: R0 before, R1 after.
  takeResult(change.before_, first.before_.result ? first.before_ : second.before_);
  takeResult(change.after_, second.after_.result ? second.after_ : first.after_);
  // A result changed and then changed back needs no copy: both sides are cleared, and the joined
  // change leaves the result alone.
  if (change.before_.result && sameResult(change.before_, change.after_)) {
    takeResult(change.before_, Parts{});
    takeResult(change.after_, Parts{});
  }
  return change;
}

// A held result already means a difference, as `between` and `joined` drop equal ones, so no grids
// are compared here.
bool StateChange::isEmpty() const {
  return !changesResult() && sameBits(before_.problem, after_.problem) &&
         sameBits(before_.levels, after_.levels) && sameBits(before_.display, after_.display) &&
         sameBits(before_.analysis, after_.analysis) && sameBits(before_.fileOnly, after_.fileOnly);
}

void StateChange::apply(ProblemState& state, ChangeSide side) const {
  const Parts& p = parts(side);
  state.problem = p.problem;
  state.levels = p.levels;
  state.display = p.display;
  state.analysis = p.analysis;
  state.fileOnly = p.fileOnly;
  // Without a held result the state keeps its own, which is why it must stand at the other side of
  // this change.
  if (!p.result) return;
  state.result = *p.result;
  if (p.zeroGrids) {
    state.result.headGrid.assign(p.zeroHeadNodes, 0.0f);
    state.result.psiGrid.assign(p.zeroPsiNodes, 0.0f);
  }
}

// sizeof covers both sides' fixed parts; the loop adds list storage and held results. A result
// shared with another change is counted in both.
int64_t StateChange::bytes() const {
  int64_t total = static_cast<int64_t>(sizeof(StateChange));
  for (const Parts* p : {&before_, &after_}) {
    total += listBytes(p->problem.wells) + listBytes(p->problem.segments);
    total +=
        listBytes(p->levels.headLevels) + listBytes(p->levels.psiLevels) + listBytes(p->levels.workLevels);
    total += listBytes(p->fileOnly.wellRow) + listBytes(p->fileOnly.psiBandCutY);
    total += listBytes(p->analysis.points) + listBytes(p->analysis.isochrones) +
             listBytes(p->analysis.ageContours);
    if (p->result) total += resultBytes(*p->result);
  }
  return total;
}

// Leaves the result as default-constructed, so the grids are not copied. A part added to the state
// belongs here as well as in partsOf and apply.
ProblemState withoutResult(const ProblemState& state) {
  ProblemState draft;
  draft.problem = state.problem;
  draft.levels = state.levels;
  draft.display = state.display;
  draft.analysis = state.analysis;
  draft.fileOnly = state.fileOnly;
  return draft;
}

}  // namespace quorlan
