#include "app/well_editor.h"

#include <QWidget>
#include <cmath>

#include "app/picture_cache.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "app/state_commands.h"
#include "forms/command_flags.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/well_rate_dialog.h"

namespace quorlan {

namespace {

bool samePlace(const std::optional<PlanPoint>& a, const PlanPoint& b) {
  return a && a->x == b.x && a->y == b.y;
}

// What a step of a drag that recalculates nothing works on: every part but the
// result, which the step keeps (see StateChange::keepingResult). Moving a well
// reads and writes the definition only.
ProblemState withoutResult(const ProblemState& state) {
  ProblemState draft;
  draft.problem = state.problem;
  draft.levels = state.levels;
  draft.display = state.display;
  draft.fileOnly = state.fileOnly;
  return draft;
}

}  // namespace

WellEditor::WellEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown)
    : QObject(&view), doc_(doc), services_(services), view_(view), shownTransform_(std::move(shown)) {
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, &WellEditor::requestFrame);
  connect(&live_, &LiveRecalculation::frameReady, this, &WellEditor::frameReady);
  connect(&live_, &LiveRecalculation::idle, this, &WellEditor::requestFrame);
  connect(&doc_, &CQuorlanDoc::changed, this, &WellEditor::documentChanged);
  connect(&doc_, &CQuorlanDoc::wellsSorted, this, &WellEditor::wellsSorted);
}

void WellEditor::select(std::optional<int32_t> index) {
  selected_ = index;
  rememberSelectedWell();
}

void WellEditor::rememberSelectedWell() {
  const std::vector<Well>& wells = doc_.state().problem.wells;
  if (selected_ && *selected_ >= 0 && static_cast<size_t>(*selected_) < wells.size())
    selectedWell_ = wells[static_cast<size_t>(*selected_)];
}

WellEditor::~WellEditor() = default;

void WellEditor::setActive(bool active) {
  if (active == active_) return;
  if (!active) abortDrag();
  active_ = active;
  emit markersChanged();
}

std::optional<PictureMapping> WellEditor::mapping() const {
  const std::optional<PlotTransform> shown = shownTransform_();
  if (!shown) return std::nullopt;
  return PictureMapping::of(*shown, pictureTargetOf(view_));
}

bool WellEditor::resultsDrawn() const {
  const DisplaySettings& display = doc_.state().display;
  return display.headReady.isOn() || display.psiReady.isOn();
}

PlanPoint WellEditor::planAt(QPointF pos, PixelPoint offset) const {
  const auto map = mapping();
  if (!map) return {};
  const PlanPoint plan = map->toPlan({pos.x() + offset.x, pos.y() + offset.y});
  const double step = map->planPerPixel();
  return {snappedCoordinate(plan.x, step), snappedCoordinate(plan.y, step)};
}

std::vector<WellEditor::Marker> WellEditor::markers() const {
  std::vector<Marker> shown;
  const auto map = mapping();
  if (!active_ || !map) return shown;
  const std::vector<Well>& wells = doc_.state().problem.wells;
  for (size_t w = 0; w < wells.size(); ++w) {
    const auto index = static_cast<int32_t>(w);
    PlanPoint at{wells[w].x, wells[w].y};
    if (dragging() && drag_->index == index) at = drag_->target;
    const PixelPoint pixel = map->toPixels(at);
    // The picture ends at its frame, and so do the markers over it.
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y) || !map->insideFrame(pixel)) continue;
    shown.push_back({pixel, selected_ == index});
  }
  return shown;
}

Qt::CursorShape WellEditor::cursorAt(QPointF pos) const {
  if (!active_) return Qt::ArrowCursor;
  if (dragging()) return Qt::ClosedHandCursor;
  const auto map = mapping();
  if (!map) return Qt::ArrowCursor;
  const PixelPoint pixel{pos.x(), pos.y()};
  if (wellAt(doc_.state().problem.wells, *map, pixel)) return Qt::OpenHandCursor;
  return map->insideFrame(pixel) ? Qt::CrossCursor : Qt::ArrowCursor;
}

QString WellEditor::statusAt(QPointF pos) const {
  if (!active_) return {};
  const ProblemDefinition& problem = doc_.state().problem;
  if (dragging()) {
    ProblemDefinition moved = problem;
    if (drag_->index < moved.wellCount()) {
      moved.wells[static_cast<size_t>(drag_->index)].x = static_cast<float>(drag_->target.x);
      moved.wells[static_cast<size_t>(drag_->index)].y = static_cast<float>(drag_->target.y);
    }
    return QString::fromStdString(wellDescription(moved, drag_->index));
  }
  const auto map = mapping();
  if (!map) return {};
  const auto hit = wellAt(problem.wells, *map, {pos.x(), pos.y()});
  return hit ? QString::fromStdString(wellDescription(problem, *hit)) : QString();
}

QString WellEditor::moveText(int32_t index) const {
  return QStringLiteral("Move ") + QString::fromStdString(wellName(index));
}

void WellEditor::press(QPointF pos) {
  if (!active_) return;
  endDrag();  // a press whose release went elsewhere (a dialog took the mouse) ends here
  const auto map = mapping();
  if (!map) return;
  const PixelPoint pixel{pos.x(), pos.y()};
  if (const auto hit = wellAt(doc_.state().problem.wells, *map, pixel)) {
    select(hit);
    beginDrag(*hit, pos);
  } else if (map->insideFrame(pixel)) {
    addWellAt(pos);
  } else {
    select(std::nullopt);
  }
  emit markersChanged();
}

void WellEditor::beginDrag(int32_t index, QPointF pos) {
  const auto map = mapping();
  if (!map || index >= doc_.state().problem.wellCount()) return;
  const Well& well = doc_.state().problem.wells[static_cast<size_t>(index)];
  const PixelPoint shown = map->toPixels({well.x, well.y});
  Drag drag;
  drag.index = index;
  drag.pressedAt = pos;
  drag.grabOffset = {shown.x - pos.x(), shown.y - pos.y()};
  drag.target = {well.x, well.y};
  drag.shown = drag.target;
  drag.serial = nextSerial_++;
  drag_ = drag;
}

bool WellEditor::updateTarget(QPointF pos) {
  if (!drag_->moving) {
    const QPointF moved = pos - drag_->pressedAt;
    if (std::hypot(moved.x(), moved.y()) < kWellDragThreshold) return false;
    drag_->moving = true;
    drag_->live = resultsDrawn();
  }
  const PlanPoint target = planAt(pos, drag_->grabOffset);
  if (target.x == drag_->target.x && target.y == drag_->target.y) return false;
  drag_->target = target;
  emit markersChanged();
  return true;
}

void WellEditor::move(QPointF pos) {
  if (!active_ || !drag_ || !updateTarget(pos)) return;
  if (drag_->live) {
    requestFrame();
    return;
  }
  // Without results drawn there is nothing to recalculate: the well just moves,
  // and every mouse move costs no copy of the grids.
  ProblemState next = withoutResult(doc_.state());
  moveWell(next, drag_->index, static_cast<float>(drag_->target.x), static_cast<float>(drag_->target.y));
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::keepingResult(doc_.state(), next),
                                               moveText(drag_->index), drag_->serial, drag_->index),
             {});
  drag_->shown = drag_->target;
}

void WellEditor::requestFrame() {
  if (!drag_ || !drag_->live || !drag_->moving || live_.busy()) return;
  if (samePlace(drag_->shown, drag_->target) || samePlace(drag_->requested, drag_->target)) return;
  if (const int wait = live_.waitBeforeNext(); wait > 0) {
    if (!frameTimer_.isActive()) frameTimer_.start(wait);
    return;
  }
  ProblemState next = doc_.state();
  moveWell(next, drag_->index, static_cast<float>(drag_->target.x), static_cast<float>(drag_->target.y));
  drag_->requestTag = nextTag_++;
  drag_->requested = drag_->target;
  live_.start(std::move(next), doc_.pictureCache().colors(), drag_->requestTag, doc_.analysis().showing());
}

void WellEditor::frameReady(const std::shared_ptr<const LiveFrame>& frame) {
  if (!drag_ || frame->tag != drag_->requestTag) return;
  const PlanPoint target = *drag_->requested;
  drag_->requested.reset();
  if (!frame->state) return;  // refused here: the next position may do
  const int32_t index = positionAfterSort(frame->wellOrder, drag_->index);
  // The pathlines and zones follow the well: the frame's analysis is the step's.
  if (frame->analysis) doc_.analysis().keep(*frame->state, frame->analysis, frame->overlay);
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::between(doc_.state(), *frame->state),
                                               moveText(index), drag_->serial, index),
             {frame->picture, std::nullopt});
  drag_->index = index;
  drag_->shown = target;
  select(index);
}

void WellEditor::release(QPointF pos) {
  if (drag_ && drag_->moving) updateTarget(pos);
  endDrag();
}

void WellEditor::endDrag() {
  if (!drag_) return;
  if (drag_->moving) {
    finishDrag();
  } else {
    drag_.reset();
  }
  emit markersChanged();
}

void WellEditor::finishDrag() {
  Drag drag = *drag_;
  drag_.reset();  // nothing of the drag runs while the last step is made
  live_.cancel();
  frameTimer_.stop();
  if (samePlace(drag.shown, drag.target)) return;
  ProblemState next = doc_.state();
  moveWell(next, drag.index, static_cast<float>(drag.target.x), static_cast<float>(drag.target.y));
  int32_t index = drag.index;
  const Recalculated recalculated = recalculateIfDrawn(next, index);
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::between(doc_.state(), next),
                                               moveText(index), drag.serial, index),
             recalculated);
  select(index);
}

void WellEditor::abortDrag() {
  if (!drag_) return;
  drag_.reset();
  live_.cancel();
  frameTimer_.stop();
}

WellEditor::Recalculated WellEditor::recalculateIfDrawn(ProblemState& working, int32_t& index) {
  Recalculated outcome;
  if (!resultsDrawn()) return outcome;
  CQuorlanDoc::Recalculation run = doc_.recalculate(working);
  if (run.calculated) {
    if (index >= 0) index = positionAfterSort(run.wellOrder, index);
    outcome.picture = std::move(run.picture);
    return outcome;
  }
  // The picture no longer belongs to the wells.
  clearResultFlags(working);
  if (run.refusal) outcome.message = QString::fromStdString(*run.refusal);
  return outcome;
}

void WellEditor::commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated) {
  committing_ = true;
  try {
    doc_.commit(std::move(command));
  } catch (...) {
    committing_ = false;
    throw;
  }
  committing_ = false;
  rememberSelectedWell();
  if (recalculated.picture) doc_.pictureCache().install(recalculated.picture);
  emit markersChanged();
  if (recalculated.message) doc_.showMessage(*recalculated.message);
}

void WellEditor::addWellAt(QPointF pos) {
  if (const auto refusal = addWellRefusal(doc_.state())) {
    doc_.showMessage(QString::fromStdString(*refusal));
    return;
  }
  const PlanPoint at = planAt(pos);
  ProblemState next = doc_.state();
  addWell(next, {static_cast<float>(at.x), static_cast<float>(at.y), nextRate_});
  int32_t index = next.problem.wellCount() - 1;
  const Recalculated recalculated = recalculateIfDrawn(next, index);
  // The drag this press may go on to merges into the step that adds the well.
  commitEdit(std::make_unique<AddWellCommand>(
                 doc_, StateChange::between(doc_.state(), next),
                 QStringLiteral("Add ") + QString::fromStdString(wellName(index)), nextSerial_),
             recalculated);
  select(index);
  beginDrag(index, pos);
}

void WellEditor::deleteSelected() {
  if (!selected_ || *selected_ >= doc_.state().problem.wellCount()) return;
  const int32_t removed = *selected_;
  ProblemState next = doc_.state();
  removeWell(next, removed);
  int32_t none = -1;
  const Recalculated recalculated = recalculateIfDrawn(next, none);
  select(std::nullopt);
  commitEdit(std::make_unique<DeleteWellCommand>(
                 doc_, StateChange::between(doc_.state(), next),
                 QStringLiteral("Delete ") + QString::fromStdString(wellName(removed))),
             recalculated);
}

void WellEditor::doubleClick(QPointF pos) {
  if (!active_) return;
  abortDrag();
  const auto map = mapping();
  if (!map) return;
  const auto hit = wellAt(doc_.state().problem.wells, *map, {pos.x(), pos.y()});
  if (!hit) return;
  select(hit);
  emit markersChanged();
  editRate(*hit);
}

void WellEditor::editRate(int32_t index) {
  // The editor reads and writes the well's rate only: a copy of the definition will do.
  ProblemState edited;
  edited.problem = doc_.state().problem;
  CWellRateDlg dialog(edited, index, services_.dialogs, view_.window());
  if (services_.dialogs.exec(dialog) != QDialog::Accepted) return;
  const float rate = edited.problem.wells[static_cast<size_t>(index)].rate;
  nextRate_ = rate;
  ProblemState next = doc_.state();
  setWellRate(next, index, rate);
  const Recalculated recalculated = recalculateIfDrawn(next, index);
  commitEdit(std::make_unique<WellRateCommand>(
                 doc_, StateChange::between(doc_.state(), next),
                 QStringLiteral("Change Rate of ") + QString::fromStdString(wellName(index))),
             recalculated);
  select(index);
}

bool WellEditor::keyPress(int key) {
  if (!active_) return false;
  if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    if (drag_) return true;
    deleteSelected();
    return true;
  }
  if (key == Qt::Key_Escape && selected_ && !drag_) {
    select(std::nullopt);
    emit markersChanged();
    return true;
  }
  return false;
}

void WellEditor::documentChanged() {
  if (committing_) return;
  // A change from elsewhere (undo, a form, a calculation, an open): the drag
  // ends there, and the selection follows the well when it can be told.
  abortDrag();
  if (selected_) select(findWell(doc_.state().problem.wells, *selected_, selectedWell_));
  emit markersChanged();
}

void WellEditor::wellsSorted(const std::vector<int32_t>& order) {
  // Before the change is applied: the selected well is where the sort puts it.
  if (selected_ && !committing_) selected_ = positionAfterSort(order, *selected_);
}

}  // namespace quorlan
