#include "model/state_change.h"

#include <string>
#include <vector>

#include "model/same_bits.h"

namespace quorlan {

namespace {

template <typename T>
int64_t listBytes(const std::vector<T>& list) {
  return static_cast<int64_t>(list.capacity() * sizeof(T));
}

int64_t resultBytes(const FlowResult& r) {
  return static_cast<int64_t>(sizeof(FlowResult)) + listBytes(r.xCoords) + listBytes(r.zCoords) +
         listBytes(r.headGrid) + listBytes(r.psiGrid) + listBytes(r.psiBandEnd);
}

}  // namespace

StateChange::Parts StateChange::partsOf(const ProblemState& state) {
  return {state.problem, state.levels, state.display, state.analysis, state.fileOnly, nullptr};
}

StateChange StateChange::between(const ProblemState& before, const ProblemState& after) {
  StateChange change;
  change.before_ = partsOf(before);
  change.after_ = partsOf(after);
  if (!sameBits(before.result, after.result)) {
    change.before_.result = std::make_shared<const FlowResult>(before.result);
    change.after_.result = std::make_shared<const FlowResult>(after.result);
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
  change.before_.result = first.before_.result ? first.before_.result : second.before_.result;
  change.after_.result = second.after_.result ? second.after_.result : first.after_.result;
  if (change.before_.result && sameBits(*change.before_.result, *change.after_.result)) {
    change.before_.result.reset();
    change.after_.result.reset();
  }
  return change;
}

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
  if (p.result) state.result = *p.result;
}

int64_t StateChange::bytes() const {
  int64_t total = static_cast<int64_t>(sizeof(StateChange));
  for (const Parts* p : {&before_, &after_}) {
    total += listBytes(p->problem.wells) + listBytes(p->problem.segments);
    total +=
        listBytes(p->levels.headLevels) + listBytes(p->levels.psiLevels) + listBytes(p->levels.workLevels);
    total += listBytes(p->fileOnly.wellRow) + listBytes(p->fileOnly.psiBandCutY);
    total += listBytes(p->analysis.points) + listBytes(p->analysis.isochrones);
    if (p->result) total += resultBytes(*p->result);
  }
  return total;
}

}  // namespace quorlan
