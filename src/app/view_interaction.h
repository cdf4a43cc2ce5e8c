// What the mouse and the keys do in the flow-net view, mode by mode:
//  - Ctrl+click starts a pathline forward from the point under the pointer,
//    Ctrl+Shift+click one backward, in any mode;
//  - in Edit wells mode the mouse and Delete edit the wells (WellEditor);
//  - with an element tool chosen, the mouse and keys edit the plan's elements
//    (ElementEditor);
//  - the readout under the pointer (or the well there, in Edit wells mode);
//  - View > Zoom to fit, Zoom in and Zoom out (the wheel and the drags are the
//    ZoomController's own).
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include "app/app_seams.h"
#include "app/cursor_readout.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace quorlan {

class CQuorlanDoc;
class ElementEditor;
class WellEditor;
class ZoomController;

class ViewInteraction : public QObject {
  Q_OBJECT

 public:
  ViewInteraction(QWidget& view, CQuorlanDoc& doc, AppServices& services, ZoomController& zoom);

  WellEditor& wellEditor() const { return *wellEditor_; }
  ElementEditor& elementEditor() const { return *elementEditor_; }
  void setEditingWells(bool on);
  // The state changed: the readout's solution is made anew.
  void stateChanged() { readoutProbe_.reset(); }

  // Each true when the event was used, false when the view's base class takes it.
  bool press(QMouseEvent* event);
  bool release(QMouseEvent* event);
  void doubleClick(QMouseEvent* event);
  bool keyPress(QKeyEvent* event);
  void move(QMouseEvent* event);
  void leave();

 public slots:
  void OnViewZoomToFit();
  void OnViewZoomIn();
  void OnViewZoomOut();

 signals:
  // The readout under the pointer ("" outside the plot frame or without results).
  void readoutChanged(const QString& text);
  // A message for the status bar's message pane (what a Ctrl+click did).
  void statusMessage(const QString& text);

 private:
  void showPointer(QPointF at);
  // Ctrl+click and Ctrl+Shift+click: a pathline from `at`, or why there is none.
  void startPathline(QPointF at, bool backward);

  QWidget& view_;
  CQuorlanDoc& doc_;
  AppServices& services_;
  ZoomController& zoom_;
  WellEditor* wellEditor_ = nullptr;
  ElementEditor* elementEditor_ = nullptr;
  ReadoutProbe readoutProbe_;
  bool pathlinePress_ = false;  // the press started a pathline: its release is no edit
  QPointF lastPointer_;         // where the readout was last shown for
};

}  // namespace quorlan
