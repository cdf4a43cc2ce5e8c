// The view's picture as the export and clipboard commands need it: its size,
// colours and screen, and the picture drawn as raster, SVG, PDF and metafile
// bytes, traced from the state now or replayed from a picture traced before.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "output/emf_surface.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"

class QWidget;
class QScreen;

namespace quorlan {

struct ProblemState;

// What a picture is drawn from: the state, traced in the colours given to each
// drawing, or a picture already traced, replayed in the colours it was traced
// with (replaying gives the same calls as tracing, so the same output). Refers
// to the state or picture, which must outlive it; converts implicitly so that
// either can be passed where a source is asked for.
class PictureSource {
 public:
  PictureSource(const ProblemState& state) : state_(&state) {}           // NOLINT: implicit on purpose
  PictureSource(const RecordedPicture& picture) : picture_(&picture) {}  // NOLINT: implicit on purpose

  void draw(DrawingSurface& surface, const PictureColors& colors) const;

 private:
  const ProblemState* state_ = nullptr;
  const RecordedPicture* picture_ = nullptr;
};

// The view's client area in device pixels (empty without a view).
QSize pictureSize(const QWidget* view);

// The view palette's Text and Base colours, the window-text and window colours
// the picture's text is drawn in; black on white without a view.
PictureColors pictureColors(const QWidget* view);

// The screen the view is on, else the primary screen; may be null.
QScreen* pictureScreen(const QWidget* view);

// The metafile frame of a picture of `size` on `screen` (96 dots per inch when
// there is none or it reports no physical size).
EmfFrame screenFrame(QSize size, const QScreen* screen);

// The picture on white, RGB32, or on a 16-bit image when the screen has that
// depth; antialiased when smooth.
QImage renderScreenImage(const PictureSource& source, QSize size, const PictureColors& colors,
                         int screenDepth, bool smooth = false);

// The picture as an SVG document of `size` pixels with <title> and <desc>, or an
// empty array when the size is empty.
QByteArray renderSvg(const PictureSource& source, QSize size, const PictureColors& colors,
                     const QString& title, const QString& description, int dotsPerInch = 96);

// The picture as a one-page PDF whose page is the picture's size at
// `dotsPerInch`, or an empty array when the size is empty.
QByteArray renderPdf(const PictureSource& source, QSize size, const PictureColors& colors,
                     int dotsPerInch = 96);

// The picture recorded into a metafile described "TORVA" / "save", the bytes the
// metafile export writes; empty when emfFrameError refuses the frame.
std::vector<uint8_t> renderEmf(const PictureSource& source, const EmfFrame& frame,
                               const PictureColors& colors);

// The screen's logical dots per inch, 96 without a screen.
int screenDotsPerInch(const QScreen* screen);

}  // namespace quorlan
