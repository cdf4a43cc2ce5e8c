/*
 * Adds, drags, deletes and re-rates wells with the mouse and keys, each as an undoable command. A
 * press on a well starts a drag, and one on free ground inside the frame adds a well and then
 * drags it. While results are drawn, a drag requests recalculated frames and commits each that
 * arrives; otherwise it commits the moves directly. Recalculating can reorder the wells, so every
 * index kept across it, in drag_ and selected_, must be mapped to the new order. Changes from
 * elsewhere end the drag and look the selected well up again.
 */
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

// The document's two signals are both needed: wellsSorted carries the new order of the wells, and
// changed says that the state is different. The handlers skip changes this editor is committing
// itself.
WellEditor::WellEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown)
    : QObject(&view), doc_(doc), services_(services), view_(view), edit_(doc, view, std::move(shown)) {
  connect(&edit_, &PlanEditing::frameWanted, this, &WellEditor::requestFrame);
  connect(&edit_, &PlanEditing::frameReady, this, &WellEditor::frameReady);
  connect(&doc_, &CQuorlanDoc::changed, this, &WellEditor::documentChanged);
  connect(&doc_, &CQuorlanDoc::wellsSorted, this, &WellEditor::wellsSorted);
}

void WellEditor::select(std::optional<int32_t> index) {
  selected_ = index;
  rememberSelectedWell();
}

// Keeps a copy of the selected well beside its index, because after an outside change the index
// alone may point at another well; documentChanged() searches with both. With no selection or an
// index out of range the earlier copy stays.
void WellEditor::rememberSelectedWell() {
  const std::vector<Well>& wells = doc_.state().problem.wells;
  if (selected_ && *selected_ >= 0 && static_cast<size_t>(*selected_) < wells.size())
    selectedWell_ = wells[static_cast<size_t>(*selected_)];
}

WellEditor::~WellEditor() = default;

void WellEditor::setActive(bool active) {
  if (active == active_) return;
  // Leaving the mode drops the drag without a last step, so a target not yet committed is lost
  // while steps already committed stay. This happens before active_ changes.
  if (!active) abortDrag();
  active_ = active;
  emit markersChanged();
}

std::vector<WellEditor::Marker> WellEditor::markers() const {
  std::vector<Marker> shown;
  const auto map = edit_.mapping();
  if (!active_ || !map) return shown;
  const std::vector<Well>& wells = doc_.state().problem.wells;
  for (size_t w = 0; w < wells.size(); ++w) {
    const auto index = static_cast<int32_t>(w);
    PlanPoint at{wells[w].x, wells[w].y};
    // The dragged well is marked at its target, ahead of the document, which during a live drag
    // catches up only when a frame arrives.
    if (dragging() && drag_->index == index) at = drag_->motion.target();
    const PixelPoint pixel = map->toPixels(at);
    // The picture ends at its frame, and so do the markers over it.
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y) || !map->insideFrame(pixel)) continue;
    shown.push_back({pixel, selected_ == index});
  }
  return shown;
}

// A drag shows the closed hand wherever the pointer is; otherwise the cursor tells what a press
// would do: open hand to grab a well, cross to add one, arrow outside the frame.
Qt::CursorShape WellEditor::cursorAt(QPointF pos) const {
  if (!active_) return Qt::ArrowCursor;
  if (dragging()) return Qt::ClosedHandCursor;
  const auto map = edit_.mapping();
  if (!map) return Qt::ArrowCursor;
  const PixelPoint pixel{pos.x(), pos.y()};
  if (wellAt(doc_.state().problem.wells, *map, pixel)) return Qt::OpenHandCursor;
  return map->insideFrame(pixel) ? Qt::CrossCursor : Qt::ArrowCursor;
}

QString WellEditor::statusAt(QPointF pos) const {
  if (!active_) return {};
  const ProblemDefinition& problem = doc_.state().problem;
  if (dragging()) {
    // Describes the dragged well at its target by changing a copy; the document is left alone. The
    // index test keeps the write inside the vector.
    ProblemDefinition moved = problem;
    if (drag_->index < moved.wellCount()) {
      moved.wells[static_cast<size_t>(drag_->index)].x = static_cast<float>(drag_->motion.target().x);
      moved.wells[static_cast<size_t>(drag_->index)].y = static_cast<float>(drag_->motion.target().y);
    }
    return QString::fromStdString(wellDescription(moved, drag_->index));
  }
  const auto map = edit_.mapping();
  if (!map) return {};
  const auto hit = wellAt(problem.wells, *map, {pos.x(), pos.y()});
  return hit ? QString::fromStdString(wellDescription(problem, *hit)) : QString();
}

QString WellEditor::moveText(int32_t index) const {
  return QStringLiteral("Move ") + QString::fromStdString(wellName(index));
}

// Chooses between selecting and dragging a well, adding one, and clearing the selection when the
// press falls outside the frame. A well under the pointer is tried first, so a press on it never
// adds a second one there.
void WellEditor::press(QPointF pos) {
  if (!active_) return;
  endDrag();  // a press whose release went elsewhere (a dialog took the mouse) ends here
  const auto map = edit_.mapping();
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
  const auto map = edit_.mapping();
  if (!map || index >= doc_.state().problem.wellCount()) return;
  const Well& well = doc_.state().problem.wells[static_cast<size_t>(index)];
  const PixelPoint shown = map->toPixels({well.x, well.y});
  // The offset from pointer to well keeps the well from jumping under the pointer: a well shown at
  // (100, 50) and pressed at (103, 48) gives (-3, 2). The serial marks the commands of this drag
  // as belonging together, and raising it afterwards gives the next drag its own.
  drag_ = Drag{index, {shown.x - pos.x(), shown.y - pos.y()}, PlanDrag({pos.x(), pos.y()}, {well.x, well.y}, nextSerial_++)};
}

// Returns true only when the target really changed. The first test lets the drag decide whether
// this position counts yet, so a press that hardly moves need not become a move; the second stops
// a repeated target from being committed again. Needs drag_ to be set.
bool WellEditor::updateTarget(QPointF pos) {
  if (!drag_->motion.follow({pos.x(), pos.y()}, edit_.resultsDrawn())) return false;
  if (!drag_->motion.retarget(edit_.planAt(pos, drag_->grabOffset))) return false;
  emit markersChanged();
  return true;
}

ProblemState WellEditor::moved(ProblemState state, const Drag& drag) const {
  moveWell(state, drag.index, static_cast<float>(drag.motion.target().x), static_cast<float>(drag.motion.target().y));
  return state;
}

void WellEditor::move(QPointF pos) {
  if (!active_ || !drag_ || !updateTarget(pos)) return;
  // A live drag only asks for a frame here; its command is made in frameReady() once the result is
  // there.
  if (drag_->motion.live()) {
    requestFrame();
    return;
  }
  // Without results drawn there is nothing to recalculate: the well just moves,
  // and every mouse move costs no copy of the grids.
  const ProblemState next = moved(withoutResult(doc_.state()), *drag_);
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::keepingResult(doc_.state(), next),
                                               moveText(drag_->index), drag_->motion.serial(), drag_->index),
             {});
  // Marks this target as shown, so finishDrag() has nothing left to commit if the pointer stays
  // here.
  drag_->motion.shownAt(drag_->motion.target());
}

void WellEditor::requestFrame() {
  // The function builds the state from the document and drag_ when it is called, so it uses the
  // target of that moment.
  if (drag_) edit_.requestFrame(drag_->motion, [this] { return moved(doc_.state(), *drag_); });
}

// Commits the move a finished frame stands for. Frames arriving after the drag has ended are
// dropped, and the tag tells which target this one answers, as the pointer may have moved on
// meanwhile.
void WellEditor::frameReady(const std::shared_ptr<const LiveFrame>& frame) {
  if (!drag_) return;
  const std::optional<PlanPoint> target = drag_->motion.frameAnswered(frame->tag);
  if (!target || !frame->state) return;  // refused here: the next position may do
  // The frame's recalculation may have sorted the wells, so the index is mapped before it names
  // the well in the command. drag_ and the selection take the new index only after the commit,
  // when the document has the new order.
  const int32_t index = positionAfterSort(frame->wellOrder, drag_->index);
  edit_.keepAnalysis(*frame);
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::between(doc_.state(), *frame->state),
                                               moveText(index), drag_->motion.serial(), index),
             {true, {}, frame->picture, std::nullopt});
  drag_->index = index;
  drag_->motion.shownAt(*target);
  select(index);
}

void WellEditor::release(QPointF pos) {
  // The release point may differ from the last move, so it becomes the target before the drag is
  // closed. A press that never became a move is not turned into one here.
  if (drag_ && drag_->motion.moving()) updateTarget(pos);
  endDrag();
}

// Ends a drag and keeps its result: one that moved gets its last step, while a mere click is
// forgotten. Does nothing without a drag, so press() can call it freely.
void WellEditor::endDrag() {
  if (!drag_) return;
  if (drag_->motion.moving()) {
    finishDrag();
  } else {
    drag_.reset();
  }
  emit markersChanged();
}

void WellEditor::finishDrag() {
  const Drag drag = *drag_;
  drag_.reset();  // nothing of the drag runs while the last step is made
  edit_.stopFrames();
  // If the last target was already committed, by a frame or a direct move, another step would
  // change nothing. Otherwise the well is moved there and recalculated at once, under the drag's
  // own serial.
  if (!drag.motion.targetUnshown()) return;
  ProblemState next = moved(doc_.state(), drag);
  int32_t index = drag.index;
  const Recalculated recalculated = recalculateIfDrawn(next, index);
  commitEdit(std::make_unique<MoveWellCommand>(doc_, StateChange::between(doc_.state(), next),
                                               moveText(index), drag.motion.serial(), index),
             recalculated);
  select(index);
}

// Unlike endDrag(), makes no last step: the target not yet committed is given up.
void WellEditor::abortDrag() {
  if (!drag_) return;
  drag_.reset();
  edit_.stopFrames();
}

WellEditor::Recalculated WellEditor::recalculateIfDrawn(ProblemState& working, int32_t& index) {
  Recalculated outcome = edit_.recalculateIfDrawn(working);
  // Recalculation may sort the wells, so the caller's index is updated in place. A negative index
  // means that there is no well to follow, as after a deletion.
  if (outcome.calculated && index >= 0) index = positionAfterSort(outcome.wellOrder, index);
  return outcome;
}

void WellEditor::commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated) {
  // The function passed along refreshes the copy of the selected well and has the markers redrawn
  // from the changed document.
  edit_.commit(std::move(command), recalculated, [this] {
    rememberSelectedWell();
    emit markersChanged();
  });
}

void WellEditor::addWellAt(QPointF pos) {
  if (const auto refusal = addWellRefusal(doc_.state())) {
    doc_.showMessage(QString::fromStdString(*refusal));
    return;
  }
  const PlanPoint at = edit_.planAt(pos);
  ProblemState next = doc_.state();
  addWell(next, {static_cast<float>(at.x), static_cast<float>(at.y), nextRate_});
  // Taken as the last well for now; recalculateIfDrawn() then moves the index if the sort puts the
  // well elsewhere.
  int32_t index = next.problem.wellCount() - 1;
  const Recalculated recalculated = recalculateIfDrawn(next, index);
  // The drag this press may go on to merges into the step that adds the well.
  commitEdit(std::make_unique<AddWellCommand>(
                 doc_, StateChange::between(doc_.state(), next),
                 QStringLiteral("Add ") + QString::fromStdString(wellName(index)), nextSerial_),
             recalculated);
  select(index);
  // Must follow the commit: the add command read nextSerial_ without raising it, and beginDrag()
  // takes that same number before raising it. Another drag begun in between would break the match.
  beginDrag(index, pos);
}

void WellEditor::deleteSelected() {
  if (!selected_ || *selected_ >= doc_.state().problem.wellCount()) return;
  const int32_t removed = *selected_;
  ProblemState next = doc_.state();
  removeWell(next, removed);
  // The well is gone, so -1 tells recalculateIfDrawn() to map nothing.
  int32_t none = -1;
  const Recalculated recalculated = recalculateIfDrawn(next, none);
  // Cleared before the commit, so that the refresh during it does not take the next well, now at
  // the same index, for the selected one.
  select(std::nullopt);
  commitEdit(std::make_unique<DeleteWellCommand>(
                 doc_, StateChange::between(doc_.state(), next),
                 QStringLiteral("Delete ") + QString::fromStdString(wellName(removed))),
             recalculated);
}

void WellEditor::doubleClick(QPointF pos) {
  if (!active_) return;
  // The first click of the pair may have begun a drag; it is dropped so that none is held while
  // the rate dialog is open.
  abortDrag();
  const auto map = edit_.mapping();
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
  // An accepted rate also becomes the rate of wells added later; a cancelled dialog changes
  // neither.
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
    // During a drag the key is swallowed without deleting, since removing a well would leave the
    // drag's index pointing at the wrong one. With nothing selected it counts as used too.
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
  // The editor's own commit also changes the document; handling it here would abort the very drag
  // that made it.
  if (edit_.committing()) return;
  // A change from elsewhere (undo, a form, a calculation, an open): the drag
  // ends there, and the selection follows the well when it can be told.
  abortDrag();
  if (selected_) select(findWell(doc_.state().problem.wells, *selected_, selectedWell_));
  emit markersChanged();
}

void WellEditor::wellsSorted(const std::vector<int32_t>& order) {
  // Before the change is applied: the selected well is where the sort puts it.
  if (selected_ && !edit_.committing()) selected_ = positionAfterSort(order, *selected_);
}

}  // namespace quorlan
