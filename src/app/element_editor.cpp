/*
 * Turns mouse and key input on the plan view into undoable edits of the plan's elements. A press
 * either adds a vertex to the element being drawn or takes hold of an existing one, and later
 * moves and the release work on whichever was begun. While results are drawn, a drag sends its
 * positions out as frame requests and commits what comes back; otherwise each move commits
 * directly. Edits are made on a copy of the document's state and reach the document through
 * commitEdit. A calculation sorts the wells, so a held or selected well's index has to follow that
 * order.
 */
#include "app/element_editor.h"

#include <QWidget>
#include <cmath>

#include "app/element_commands.h"
#include "app/picture_cache.h"
#include "app/picture_target.h"
#include "app/quorlan_doc.h"
#include "forms/command_flags.h"
#include "forms_qt/dialog_provider.h"
#include "forms_qt/element_properties_dialog.h"

namespace quorlan {

namespace {

// A vertex, or an element that is one point: it goes where the pointer puts it
// (onto a vertex there); a whole line or area moves by the pointer's way.
bool movesAPoint(const ElementHit& hit) {
  return hit.vertex.has_value() || hit.element.kind == ElementKind::well ||
         hit.element.kind == ElementKind::headWell || hit.element.kind == ElementKind::reference;
}

}  // namespace

ElementEditor::ElementEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown)
    : QObject(&view), doc_(doc), services_(services), view_(view), edit_(doc, view, std::move(shown)) {
  // PlanEditing asks for a frame through frameWanted, and requestFrame answers with the drag as it
  // is at that moment.
  connect(&edit_, &PlanEditing::frameWanted, this, &ElementEditor::requestFrame);
  connect(&edit_, &PlanEditing::frameReady, this, &ElementEditor::frameReady);
  connect(&doc_, &CQuorlanDoc::changed, this, &ElementEditor::documentChanged);
}

ElementEditor::~ElementEditor() = default;

void ElementEditor::setTool(std::optional<ElementTool> tool) {
  if (tool == tool_) return;
  // Changing the tool commits neither the held drag nor the half-drawn element. Drag steps
  // committed earlier stay in the history.
  abortDrag();
  pending_.clear();
  tool_ = tool;
  if (!tool_ || *tool_ != ElementTool::select) select(std::nullopt);
  emit overlayChanged();
}

void ElementEditor::select(std::optional<ElementHit> hit) {
  // A hit on an element that is gone counts as no selection. The comparison after it ends the
  // exchange when a listener of selectionChanged selects the same element again.
  if (hit && !elementExists(doc_.state().problem, hit->element)) hit.reset();
  if (hit == selected_) return;
  selected_ = hit;
  emit selectionChanged();
  emit overlayChanged();
}

PlanPoint ElementEditor::placedAt(QPointF pos, const std::optional<ElementHit>& skip) const {
  const auto map = edit_.mapping();
  if (!map) return {};
  // Other elements' vertices take precedence over the pending ones and the bare pointer position.
  // A dragged vertex is passed as skip, or it would snap onto itself.
  if (const auto snapped = snapTarget(doc_.state().problem, *map, {pos.x(), pos.y()}, skip)) return *snapped;
  // A vertex of the element being drawn takes the next one too (a closed line).
  for (const PlanPoint& p : pending_) {
    // The distance is measured in pixels, so the reach is the same at every zoom: a press 3 pixels
    // right of and 4 below a vertex is 5 away and snaps. The vertex itself is returned, which lets
    // finishDrawing compare coordinates exactly.
    const PixelPoint shown = map->toPixels(p);
    if (std::hypot(shown.x - pos.x(), shown.y - pos.y()) <= kVertexSnapRadius) return p;
  }
  return edit_.planAt(pos);
}

ElementEditor::Overlay ElementEditor::overlay() const {
  Overlay shown;
  const auto map = edit_.mapping();
  if (!tool_ || !map) return shown;
  for (const PlanPoint& p : pending_) shown.drawing.push_back(map->toPixels(p));
  if (!pending_.empty() && pointer_) shown.drawing.push_back({pointer_->x(), pointer_->y()});
  shown.closed = makesPolygon(*tool_);
  if (selected_) {
    // Only the problem is copied, without its result, and the drag is applied to the copy, so the
    // handles follow the pointer ahead of the committed state.
    ProblemState moved;
    moved.problem = doc_.state().problem;
    if (dragging()) moved = dragged(moved, *drag_);
    const ProblemDefinition& problem = moved.problem;
    // Vertices are numbered from 0 until none is found: with three, v = 3 ends the loop. An
    // element without numbered vertices leaves the list empty and gets a single handle at its own
    // position below.
    for (int32_t v = 0;; ++v) {
      const auto at = vertexPosition(problem, {selected_->element, v});
      if (!at) break;
      shown.selectedVertices.push_back(map->toPixels(*at));
    }
    if (shown.selectedVertices.empty())
      if (const auto at = vertexPosition(problem, {selected_->element, std::nullopt}))
        shown.selectedVertices.push_back(map->toPixels(*at));
    if (selected_->vertex)
      if (const auto at = vertexPosition(problem, *selected_)) shown.selectedVertex = map->toPixels(*at);
  }
  return shown;
}

Qt::CursorShape ElementEditor::cursorAt(QPointF pos) const {
  if (!tool_) return Qt::ArrowCursor;
  if (dragging()) return Qt::ClosedHandCursor;
  const auto map = edit_.mapping();
  if (!map) return Qt::ArrowCursor;
  const PixelPoint pixel{pos.x(), pos.y()};
  if (*tool_ == ElementTool::select)
    return elementAt(doc_.state().problem, *map, pixel) ? Qt::OpenHandCursor : Qt::ArrowCursor;
  return map->insideFrame(pixel) ? Qt::CrossCursor : Qt::ArrowCursor;
}

QString ElementEditor::statusAt(QPointF pos) const {
  if (!tool_) return {};
  const ProblemDefinition& problem = doc_.state().problem;
  if (!pending_.empty())
    return QString::fromStdString(toolLabel(*tool_)) +
           QStringLiteral(": %1 points; double-click or Return ends it, Escape cancels it").arg(pending_.size());
  const auto map = edit_.mapping();
  if (!map || *tool_ != ElementTool::select) return {};
  const auto hit = elementAt(problem, *map, {pos.x(), pos.y()});
  if (!hit) return {};
  QString text = QString::fromStdString(elementTitle(problem, hit->element));
  // Vertices count from 0 inside, so index 0 reads "vertex 1".
  if (hit->vertex) text += QStringLiteral(", vertex %1").arg(*hit->vertex + 1);
  return text;
}

void ElementEditor::press(QPointF pos) {
  if (!tool_) return;
  // A drag still held, for instance because its release never arrived, is finished before the new
  // press is tested against the elements.
  endDrag();
  const auto map = edit_.mapping();
  if (!map) return;
  const PixelPoint pixel{pos.x(), pos.y()};
  if (*tool_ == ElementTool::select) {
    const auto hit = elementAt(doc_.state().problem, *map, pixel);
    select(hit);
    if (hit) {
      // A point is grabbed at its own position, not the pointer's, so pressing slightly beside it
      // does not count as a shift.
      const PlanPoint grabbed = movesAPoint(*hit)
                                    ? vertexPosition(doc_.state().problem, *hit).value_or(edit_.planAt(pos))
                                    : edit_.planAt(pos);
      // Each drag gets its own serial. MoveElementCommand merges only steps with equal serials, so
      // two drags of one element stay two undo steps.
      drag_ = Drag{*hit, grabbed, PlanDrag({pos.x(), pos.y()}, grabbed, nextSerial_++)};
    }
    emit overlayChanged();
    return;
  }
  if (!map->insideFrame(pixel)) return;
  pending_.push_back(placedAt(pos));
  // A tool with a maximum of one vertex ends at the first press, one with two at the second; the
  // others wait for a double-click or Return.
  if (pending_.size() >= maximumVertices(*tool_)) finishDrawing();
  emit overlayChanged();
}

ProblemState ElementEditor::dragged(const ProblemState& from, const Drag& drag) const {
  ProblemState next = from;
  const PlanPoint& target = drag.motion.target();
  if (movesAPoint(drag.hit)) {
    moveVertex(next, drag.hit, static_cast<float>(target.x), static_cast<float>(target.y));
  } else {
    // The offset counts from grabbed, which moves on with each commit. A line grabbed at x = 10
    // and committed at 13 moves by 2 when the target is 15; counting from 10 would add the first 3
    // again.
    moveElement(next, drag.hit.element, target.x - drag.grabbed.x, target.y - drag.grabbed.y);
  }
  return next;
}

QString ElementEditor::moveText(const ElementHit& hit) const {
  return QStringLiteral("Move ") + QString::fromStdString(elementTitle(doc_.state().problem, hit.element));
}

void ElementEditor::move(QPointF pos, bool buttonDown) {
  pointer_ = pos;
  if (!tool_) return;
  if (!pending_.empty()) emit overlayChanged();
  if (!drag_) return;
  // The button came up without a release reaching the editor, so the drag ends here.
  if (!buttonDown) {
    endDrag();
    return;
  }
  if (!drag_->motion.follow({pos.x(), pos.y()}, edit_.resultsDrawn())) return;
  // A dragged vertex goes onto another element's vertex within the snap distance.
  if (!drag_->motion.retarget(movesAPoint(drag_->hit) ? placedAt(pos, drag_->hit) : edit_.planAt(pos))) return;
  emit overlayChanged();
  // With live frames nothing is committed here; frameReady does that once the calculated state
  // arrives.
  if (drag_->motion.live()) {
    requestFrame();
    return;
  }
  const ProblemState next = dragged(withoutResult(doc_.state()), *drag_);
  // Each step moves from where the last one left it.
  drag_->grabbed = drag_->motion.target();
  commitEdit(std::make_unique<MoveElementCommand>(doc_, StateChange::keepingResult(doc_.state(), next),
                                                  moveText(drag_->hit), drag_->motion.serial()),
             {});
  // Records that the state already holds this target, so finishDrag has no last step to add for
  // it.
  drag_->motion.shownAt(drag_->motion.target());
}

void ElementEditor::requestFrame() {
  // The lambda builds the state from the document and the drag as they are when it is called.
  if (drag_) edit_.requestFrame(drag_->motion, [this] { return dragged(doc_.state(), *drag_); });
}

void ElementEditor::frameReady(const std::shared_ptr<const LiveFrame>& frame) {
  // A frame that arrives after the drag has ended is dropped.
  if (!drag_) return;
  // The answer is registered before the state is checked, so a refused frame is also counted as
  // answered.
  const std::optional<PlanPoint> target = drag_->motion.frameAnswered(frame->tag);
  if (!target || !frame->state) return;  // refused here: the next position may do
  edit_.keepAnalysis(*frame);
  // If the sort puts well 2 at position 1, later steps must move index 1, or they would drag its
  // neighbour instead.
  if (drag_->hit.element.kind == ElementKind::well)
    drag_->hit.element.index = positionAfterSort(frame->wellOrder, drag_->hit.element.index);
  commitEdit(std::make_unique<MoveElementCommand>(doc_, StateChange::between(doc_.state(), *frame->state),
                                                  moveText(drag_->hit), drag_->motion.serial()),
             {true, {}, frame->picture, std::nullopt});
  // The state holds the element where this frame put it: later steps start there.
  drag_->grabbed = *target;
  drag_->motion.shownAt(*target);
  select(ElementHit{drag_->hit.element, drag_->hit.vertex});
}

void ElementEditor::release(QPointF pos) {
  // The release position becomes the last step, but only for a drag already in motion, so a plain
  // click moves nothing.
  if (drag_ && drag_->motion.moving()) move(pos, true);
  endDrag();
}

void ElementEditor::endDrag() {
  if (!drag_) return;
  if (drag_->motion.moving()) {
    finishDrag();
  } else {
    // The element was pressed but not moved: the hold is dropped without an undo step.
    drag_.reset();
  }
  emit overlayChanged();
}

void ElementEditor::finishDrag() {
  // The drag is copied and cleared first, so whatever the commit sets off finds none held.
  const Drag drag = *drag_;
  drag_.reset();
  edit_.stopFrames();
  // When the last target is already in the state, a further step would repeat it. Otherwise the
  // step below carries the drag's serial and merges with the earlier ones.
  if (!drag.motion.targetUnshown()) return;
  ProblemState next = dragged(doc_.state(), drag);
  // Selecting the dragged well lets recalculateIfDrawn move its index to the sorted place.
  if (drag.hit.element.kind == ElementKind::well) selected_ = drag.hit;
  const Recalculated recalculated = recalculateIfDrawn(next);
  commitEdit(std::make_unique<MoveElementCommand>(doc_, StateChange::between(doc_.state(), next),
                                                  moveText(drag.hit), drag.motion.serial()),
             recalculated);
}

// Commits nothing more, but steps of this drag that are already in the document stay and can be
// undone.
void ElementEditor::abortDrag() {
  if (!drag_) return;
  drag_.reset();
  edit_.stopFrames();
}

ElementEditor::Recalculated ElementEditor::recalculateIfDrawn(ProblemState& working) {
  Recalculated outcome = edit_.recalculateIfDrawn(working);
  // The calculation sorts the wells by y: a selected well is where the sort puts it.
  if (outcome.calculated && selected_ && selected_->element.kind == ElementKind::well)
    selected_->element.index = positionAfterSort(outcome.wellOrder, selected_->element.index);
  return outcome;
}

void ElementEditor::commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated) {
  edit_.commit(std::move(command), recalculated, [this] {
    // Runs as part of the commit. Both signals are sent even if the selection is the same, since
    // its index or its element's values may have changed.
    if (selected_ && !elementExists(doc_.state().problem, selected_->element)) selected_.reset();
    emit selectionChanged();
    emit overlayChanged();
  });
}

void ElementEditor::commitState(ProblemState next, const QString& text) {
  // Must come before StateChange::between, so that the new result and the sorted wells are part of
  // the same undo step.
  const Recalculated recalculated = recalculateIfDrawn(next);
  commitEdit(std::make_unique<ElementEditCommand>(doc_, StateChange::between(doc_.state(), next), text),
             recalculated);
}

void ElementEditor::addAt(const std::vector<PlanPoint>& points) {
  if (!tool_) return;
  const ElementTool tool = *tool_;
  // A refused element is not kept: finishDrawing has already emptied pending_, so it has to be
  // drawn again.
  if (const auto refusal = addElementRefusal(doc_.state(), tool, points)) {
    doc_.showMessage(QString::fromStdString(*refusal));
    return;
  }
  ProblemState next = doc_.state();
  const ElementRef made = addElement(next, tool, points, values_);
  // The title comes from next, because the document does not hold the new element yet.
  const QString text = QStringLiteral("Add ") + QString::fromStdString(elementTitle(next.problem, made));
  commitState(std::move(next), text);
}

// Clicks A, B, C ended by a double-click on C give A, B, C, C and become A, B, C. A polygon
// clicked A, B, C, A also becomes A, B, C, while A, B, A has only three points and is left for
// addAt to judge.
void ElementEditor::finishDrawing() {
  if (!tool_ || pending_.empty()) return;
  std::vector<PlanPoint> points = std::move(pending_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  pending_.clear();
  // A double-click's second press lands on the last vertex again.
  if (points.size() > 1 && points.back().x == points[points.size() - 2].x &&
      points.back().y == points[points.size() - 2].y)
    points.pop_back();
  // A polygon closed onto its first vertex by hand holds it once.
  if (makesPolygon(*tool_) && points.size() > 3 && points.back().x == points.front().x &&
      points.back().y == points.front().y)
    points.pop_back();
  emit overlayChanged();
  addAt(points);
}

void ElementEditor::cancelDrawing() {
  if (pending_.empty()) return;
  pending_.clear();
  emit overlayChanged();
}

void ElementEditor::deleteSelected() {
  if (!selected_) return;
  const ElementRef removed = selected_->element;
  if (!elementExists(doc_.state().problem, removed)) return;
  ProblemState next = doc_.state();
  const QString text = QStringLiteral("Delete ") + QString::fromStdString(elementTitle(next.problem, removed));
  removeElement(next, removed);
  // Cleared before the recalculation, which would otherwise look up the sorted place of a well
  // that is gone.
  select(std::nullopt);
  commitState(std::move(next), text);
}

void ElementEditor::editProperties(const ElementHit& hit) {
  ProblemState edited;
  // The dialog works on a copy of the problem, so cancelling it leaves the document untouched.
  edited.problem = doc_.state().problem;
  CElementPropertiesDlg dialog(edited, hit.element, services_.dialogs, view_.window());
  if (services_.dialogs.exec(dialog) != QDialog::Accepted) return;
  if (edited.problem == doc_.state().problem) return;  // nothing changed, no step
  ProblemState next = doc_.state();
  next.problem = edited.problem;
  // Remembers the rate in values_, which addAt hands to addElement for the elements drawn next.
  if (hit.element.kind == ElementKind::well)
    values_.rate = next.problem.wells[static_cast<size_t>(hit.element.index)].rate;
  commitState(std::move(next), QStringLiteral("Change ") +
                                   QString::fromStdString(elementTitle(doc_.state().problem, hit.element)));
}

void ElementEditor::doubleClick(QPointF pos) {
  if (!tool_) return;
  if (*tool_ != ElementTool::select) {
    if (takesVertices(*tool_)) finishDrawing();
    return;
  }
  // Lets go of an element held by an earlier press, so no drag is open while the dialog runs.
  abortDrag();
  const auto map = edit_.mapping();
  if (!map) return;
  const auto hit = elementAt(doc_.state().problem, *map, {pos.x(), pos.y()});
  if (!hit) return;
  select(hit);
  editProperties(*hit);
}

// Returns true when the key was used. Escape undoes one thing per press: the drawing, then the
// drag, then the selection; with none of them left the key is passed on.
bool ElementEditor::keyPress(int key) {
  if (!tool_) return false;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !pending_.empty()) {
    finishDrawing();
    return true;
  }
  if (key == Qt::Key_Escape) {
    if (!pending_.empty()) {
      cancelDrawing();
      return true;
    }
    if (drag_) {
      abortDrag();
      emit overlayChanged();
      return true;
    }
    if (selected_) {
      select(std::nullopt);
      return true;
    }
    return false;
  }
  if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && *tool_ == ElementTool::select) {
    // During a drag the key is still taken, but the held element is not deleted.
    if (!drag_) deleteSelected();
    return true;
  }
  return false;
}

void ElementEditor::documentChanged() {
  // The editor's own commits also raise changed(); without this return, each drag step would abort
  // its own drag.
  if (edit_.committing()) return;
  // A change from elsewhere (undo, a form, an open): the drag ends there; the
  // selection stays while its element is still there.
  abortDrag();
  if (selected_ && !elementExists(doc_.state().problem, selected_->element)) {
    selected_.reset();
    emit selectionChanged();
  }
  emit overlayChanged();
}

}  // namespace quorlan
