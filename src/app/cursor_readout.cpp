/*
 * Turns a pointer position into world coordinates and evaluates the flow there. The device point
 * goes back through the picture's mapping, then through the section's stretch if it has one, and
 * only the resulting true position is given to the solution and the flow field. ReadoutProbe holds
 * on to both between readouts, and it must be reset when the state changes, as it does not compare
 * states itself.
 */
#include "app/cursor_readout.h"

#include <cmath>

#include "model/number_text.h"
#include "plot/device_mapping.h"
#include "plot/section_stretch.h"
#include "solvers/calculation_refusal.h"

namespace quorlan {

const FlowSolution* ReadoutProbe::solution(const ProblemState& state) {
  // The flag, not the pointer, records that the work was done; otherwise a refused problem, whose
  // pointer stays null, would be tried again at every readout.
  if (!prepared_) {
    // Parameters the calculation refuses give no values either.
    if (!refusalBeforeCalculation(state)) solution_ = prepareSolution(state.problem);
    prepared_ = true;
  }
  return solution_.get();
}

const analysis::FlowField* ReadoutProbe::flowField(const ProblemState& state) {
  if (!fieldPrepared_) {
    field_ = analysis::prepareFlowField(state.problem);
    fieldPrepared_ = true;
  }
  return field_.get();
}

std::optional<CursorReadout> readoutAt(const ProblemState& state, const PlotTransform& transform,
                                       const FlowSolution* solution, int width, int height, double px,
                                       double py, const analysis::FlowField* field) {
  const bool headDrawn = state.display.headReady.isOn();
  const bool psiDrawn = state.display.psiReady.isOn();
  if ((!headDrawn && !psiDrawn) || width <= 0 || height <= 0) return std::nullopt;
  const std::optional<DeviceMapping> mapping = DeviceMapping::of(transform, width, height);
  if (!mapping || !mapping->insideFrame({px, py})) return std::nullopt;
  WorldPosition world = mapping->worldAt({px, py});
  // The transformed section's picture is drawn at stretched heights.
  if (const std::optional<SectionStretch> stretch = sectionStretch(state.problem))
    world.z = stretch->heightAt(world.z);
  CursorReadout readout;
  readout.x = world.x;
  readout.y = world.z;
  if (solution != nullptr) {
    const HeadAndPsi value = solution->at(static_cast<float>(world.x), static_cast<float>(world.z));
    if (headDrawn) readout.head = value.head;
    if (psiDrawn) readout.psi = value.psi;
  }
  // Both coordinates are true ones by now, so the domain test and the velocity use the same point
  // as the head.
  if (field != nullptr && field->domain().contains(world.x, world.z)) {
    const analysis::Vector2 v = field->velocity(world.x, world.z);
    const double speed = std::hypot(v.x, v.z);
    if (std::isfinite(speed)) readout.speed = speed;  // not at a well's centre
  }
  return readout;
}

std::optional<CursorReadout> readoutAt(const ProblemState& state, int width, int height, double px,
                                       double py) {
  // For a stretched section the transform has to come from the stretched state, since the other
  // overload undoes that stretch after mapping the point back.
  std::optional<PlotTransform> transform = plotTransform(state);
  if (const std::optional<SectionStretch> stretch = sectionStretch(state.problem))
    transform = plotTransform(stretchedState(state, *stretch));
  if (!transform) return std::nullopt;
  // Lives only for this call, so the solution is prepared afresh each time; repeated readouts are
  // cheaper with a probe that the caller keeps.
  ReadoutProbe probe;
  return readoutAt(state, *transform, probe.solution(state), width, height, px, py);
}

// Values that are absent leave out their label as well, so the line gets shorter instead of
// showing blanks.
std::string readoutText(const CursorReadout& readout) {
  std::string text = "X: " + text::formatG(readout.x, 6) + "  Y: " + text::formatG(readout.y, 6);
  if (readout.head) text += "  Head: " + text::formatG(*readout.head, 6);
  if (readout.psi) text += "  Stream function: " + text::formatG(*readout.psi, 6);
  if (readout.speed) text += "  Speed: " + text::formatG(*readout.speed, 6) + " m/day";
  return text;
}

}  // namespace quorlan
