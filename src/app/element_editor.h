// The element tools of the plan view: the mouse and keys draw, pick, move and
// delete the plan's elements (forms/element_editing.h does it without widgets).
//  - Well, Head well and Reference point: a click puts one.
//  - River, Drain, Wall, Leaky wall, Recharge area and Inhomogeneity: a click per
//    vertex; a double-click or Return ends the element, Escape cancels it; a
//    vertex within 6 pixels of another one goes onto it. Boundary line: two clicks.
//  - Select: a click picks an element or one of its vertices; a drag moves it (the
//    flow net solved and redrawn live when results are shown, frames dropped, not
//    queued); Delete removes it; a double-click opens its properties.
// Every edit is one undoable step; the tool, the selection and the element being
// drawn are view state.
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_seams.h"
#include "app/plan_editing.h"
#include "forms/element_editing.h"
#include "forms/plan_drag.h"

class QWidget;

namespace quorlan {

class CQuorlanDoc;
class StateChangeCommand;

class ElementEditor : public QObject {
  Q_OBJECT

 public:
  using ShownTransform = PlanEditing::ShownTransform;
  ElementEditor(CQuorlanDoc& doc, AppServices& services, QWidget& view, ShownTransform shown);
  ~ElementEditor() override;

  // No tool: the editor leaves the mouse alone.
  bool isActive() const { return tool_.has_value(); }
  std::optional<ElementTool> tool() const { return tool_; }
  void setTool(std::optional<ElementTool> tool);

  std::optional<ElementHit> selected() const { return selected_; }
  // Selects an element (the Elements window's rows); nothing for none.
  void select(std::optional<ElementHit> hit);
  // The vertices of the element being drawn, in plan coordinates.
  const std::vector<PlanPoint>& pending() const { return pending_; }
  bool dragging() const { return drag_ && drag_->motion.moving(); }
  bool holdsElement() const { return drag_.has_value(); }
  bool framesPending() const { return edit_.framesPending(); }

  // What the view paints over the picture, in pixels: the element being drawn (its
  // vertices and the line on to the pointer) and the selected element's vertices.
  struct Overlay {
    std::vector<PixelPoint> drawing;
    bool closed = false;
    std::vector<PixelPoint> selectedVertices;
    std::optional<PixelPoint> selectedVertex;
  };
  Overlay overlay() const;
  Qt::CursorShape cursorAt(QPointF pos) const;
  QString statusAt(QPointF pos) const;

  void press(QPointF pos);
  void move(QPointF pos, bool buttonDown);
  void release(QPointF pos);
  void endDrag();
  void doubleClick(QPointF pos);
  bool keyPress(int key);

  // Ends the element being drawn, as Return does.
  void finishDrawing();
  void cancelDrawing();
  // Commits `next` as one step named `text`, recalculated when results are drawn.
  void commitState(ProblemState next, const QString& text);

 signals:
  void overlayChanged();
  void selectionChanged();

 private:
  struct Drag {
    ElementHit hit;
    PlanPoint grabbed;  // the plan point the state's element was grabbed at (snapped)
    PlanDrag motion;    // its target: where the pointer is now
  };
  using Recalculated = PlanEditing::Recalculated;

  // The point a click puts: onto a vertex within the snap distance, else under the pointer.
  PlanPoint placedAt(QPointF pos, const std::optional<ElementHit>& skip = std::nullopt) const;
  ProblemState dragged(const ProblemState& from, const Drag& drag) const;
  QString moveText(const ElementHit& hit) const;
  Recalculated recalculateIfDrawn(ProblemState& working);
  void commitEdit(std::unique_ptr<StateChangeCommand> command, const Recalculated& recalculated);
  void addAt(const std::vector<PlanPoint>& points);
  void deleteSelected();
  void editProperties(const ElementHit& hit);
  void requestFrame();
  void frameReady(const std::shared_ptr<const LiveFrame>& frame);
  void finishDrag();
  void abortDrag();
  void documentChanged();

  CQuorlanDoc& doc_;
  AppServices& services_;
  QWidget& view_;
  PlanEditing edit_;
  std::optional<ElementTool> tool_;
  std::optional<ElementHit> selected_;
  std::vector<PlanPoint> pending_;
  std::optional<QPointF> pointer_;
  std::optional<Drag> drag_;
  NewElementValues values_;
  int64_t nextSerial_ = 1;
};

}  // namespace quorlan
