// The printed page: the picture on one landscape page, stretched over the
// page's printable area and drawn as for paper. The window's printing and print
// preview (on a QPrinter) and the batch command's PDF (on a QPdfWriter) use this
// one rule; an exported PDF is instead a page of the picture's own size
// (writePdf in picture_rendering.h).
#pragma once

#include "plot/flow_net_drawing.h"
#include "plot_qt/picture_rendering.h"
#include "plot_qt/picture_source.h"

class QIODevice;
class QPagedPaintDevice;

namespace quorlan {

// Turns the page to landscape; the paper, margins and resolution the device
// has stay as they are.
void preparePrintedPage(QPagedPaintDevice& device);

// Prints one landscape page on `device`: the page in the colours' background,
// then the picture. false when the page cannot be started or completed.
bool printPicturePage(QPagedPaintDevice& device, const PictureSource& source, const PictureColors& colors);

// The printed page as a PDF document on an A4 sheet with margins of 10 mm, at
// 300 dots per inch, written to the open `device`.
bool writePrintedPdf(QIODevice& device, const PictureSource& source, const PictureColors& colors,
                     const PictureMetadata& metadata);

}  // namespace quorlan
