/*
 * Turns pointer positions into plan points, paces the live frames of a drag and commits edits.
 * During a drag requestFrame either starts a frame or arms the timer, and frameWanted then tells
 * the editor to ask again. For an edit, recalculateIfDrawn works on the changed state first, and
 * its outcome is passed to commit along with the command.
 */
#include "app/plan_editing.h"

#include <QWidget>

#include "app/picture_cache.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/state_commands.h"
#include "forms/command_flags.h"

namespace quorlan {

PlanEditing::PlanEditing(CQuorlanDoc& doc, QWidget& view, ShownTransform shown)
    : QObject(&view), doc_(doc), view_(view), shownTransform_(std::move(shown)) {
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, &PlanEditing::frameWanted);
  connect(&live_, &LiveRecalculation::idle, this, &PlanEditing::frameWanted);
  connect(&live_, &LiveRecalculation::frameReady, this, &PlanEditing::frameReady);
}

PlanEditing::~PlanEditing() = default;

std::optional<PictureMapping> PlanEditing::mapping() const {
  const std::optional<PlotTransform> shown = shownTransform_();
  if (!shown) return std::nullopt;
  return PictureMapping::of(*shown, pictureTargetOf(view_));
}

bool PlanEditing::resultsDrawn() const {
  const DisplaySettings& display = doc_.state().display;
  return display.headReady.isOn() || display.psiReady.isOn();
}

PlanPoint PlanEditing::planAt(QPointF pos, PixelPoint offset) const {
  const auto map = mapping();
  if (!map) return {};
  const PlanPoint plan = map->toPlan({pos.x() + offset.x, pos.y() + offset.y});
  // The step is the plan length of one pixel, so it shrinks as the view zooms in.
  const double step = map->planPerPixel();
  return {snappedCoordinate(plan.x, step), snappedCoordinate(plan.y, step)};
}

void PlanEditing::requestFrame(PlanDrag& drag, const std::function<ProblemState()>& next) {
  if (!drag.wantsFrame() || live_.busy()) return;
  if (const int wait = live_.waitBeforeNext(); wait > 0) {
    // A running timer is not restarted, or steady pointer moves would keep putting the frame off.
    if (!frameTimer_.isActive()) frameTimer_.start(wait);
    return;
  }
  const int64_t tag = nextTag_++;
  drag.frameRequested(tag);
  // next() is called only once a frame really starts, so no state is built for a request that has
  // to wait.
  live_.start(next(), doc_.pictureCache().colors(), tag, doc_.analysis().showing());
}

void PlanEditing::stopFrames() {
  live_.cancel();
  frameTimer_.stop();
}

void PlanEditing::keepAnalysis(const LiveFrame& frame) {
  if (frame.state && frame.analysis) doc_.analysis().keep(*frame.state, frame.analysis, frame.overlay);
}

PlanEditing::Recalculated PlanEditing::recalculateIfDrawn(ProblemState& working) {
  Recalculated outcome;
  if (!resultsDrawn()) return outcome;
  CQuorlanDoc::Recalculation run = doc_.recalculate(working);
  if (run.calculated) {
    outcome.calculated = true;
    outcome.wellOrder = std::move(run.wellOrder);
    outcome.picture = std::move(run.picture);
    return outcome;
  }
  // The picture no longer belongs to the problem.
  clearResultFlags(working);
  // Without a refusal, as after a cancel, the results go undrawn and no message is set.
  if (run.refusal) outcome.message = QString::fromStdString(*run.refusal);
  return outcome;
}

void PlanEditing::commit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated,
                         const std::function<void()>& committed) {
  // Lets code that reacts to the document's change see through committing() that this editor
  // caused it. It is cleared on both ways out, or later changes would look like the editor's own.
  committing_ = true;
  try {
    doc_.commit(std::move(command));
  } catch (...) {
    committing_ = false;
    throw;
  }
  committing_ = false;
  committed();
  // Put in only now, because the document drops the held picture when it announces the change.
  if (recalculated.picture) doc_.pictureCache().install(recalculated.picture);
  if (recalculated.message) doc_.showMessage(*recalculated.message);
}

}  // namespace quorlan
