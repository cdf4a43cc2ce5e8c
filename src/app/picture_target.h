// Where the view shows its picture: stretched over the whole widget, as the
// program always has, or, with View > True proportions on, in the largest part of
// the logical window's proportions, so that a metre across and a metre up (at
// display scale 1) take the same pixels. View state, kept on the view widget, so
// that everything mapping the pointer (zoom, readout, well editor, clicks) maps
// it through the same rectangle as the paint.
#pragma once

#include <QRect>

#include "plot/drawing_surface.h"

class QWidget;

namespace quorlan {

bool trueProportions(const QWidget& view);
void setTrueProportions(QWidget& view, bool on);

// The rectangle of `view` the picture is drawn into.
DeviceRect pictureTargetOf(const QWidget& view);
QRect pictureRectOf(const QWidget& view);

}  // namespace quorlan
