// What the picture commands take from the view: its client size in device
// pixels, its palette's colours and the screen it is on.
#pragma once

#include <QSize>

#include "plot/flow_net_drawing.h"

class QWidget;
class QScreen;

namespace quorlan {

// The view's client area in device pixels (empty without a view).
QSize pictureSize(const QWidget* view);

// The view palette's Text and Base colours, the window-text and window colours
// the picture's text is drawn in; black on white without a view.
PictureColors pictureColors(const QWidget* view);

// The screen the view is on, else the primary screen; may be null.
QScreen* pictureScreen(const QWidget* view);

}  // namespace quorlan
