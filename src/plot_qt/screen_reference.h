// What a picture takes from the screen it is made for: the metafile's frame and
// reference device, the dots per inch of SVG and PDF sizes, and the colour depth
// of a copied bitmap. Without a screen a picture is made for 96 dots per inch.
#pragma once

#include <QImage>
#include <QSize>

#include "output/emf_surface.h"

class QScreen;

namespace quorlan {

// The metafile frame of a picture of `size` on `screen`: its pixels (device
// pixels) and its physical size in whole millimetres; 96 dots per inch when there
// is no screen or it reports no physical size.
EmfFrame screenFrame(QSize size, const QScreen* screen);

// The screen's logical dots per inch, 96 without a screen.
int screenDotsPerInch(const QScreen* screen);

// The image at the screen's depth: 16-bit on a 16-bit screen, else as it is.
QImage atScreenDepth(const QImage& image, int screenDepth);

// The screen a picture made without a window refers to: the primary screen of a
// real display; none on the offscreen platform or without a QGuiApplication, so
// that such a picture is the same on every machine.
const QScreen* displayScreen();

}  // namespace quorlan
