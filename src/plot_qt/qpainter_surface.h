// The drawing surface on a QPainter: window, image, SVG, PDF or printer page.
//
// The logical window (SetLogicalWindow) fills the target rectangle with its origin
// at the lower left and y up, independent scales along x and y, positions
// truncated toward zero. Pens are cosmetic (width 0). Text is fixed-pitch (DejaVu
// Sans Mono), its cell height and average character width the font request's
// logical units stretched by the mapping, on an opaque box of the background
// colour with the upper-left corner of the cell at the point. Nothing is
// antialiased, so a raster picture holds only the drawing's colours, unless the
// surface is made smooth: then lines, ellipses and text are antialiased.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <vector>

#include "plot/drawing_surface.h"
#include "plot/line_pixels.h"

namespace quorlan {

class QPainterSurface : public DrawingSurface {
 public:
  enum class Rendering { exact, smooth };

  // The painter must be active; target is the rectangle in device units the
  // logical window is stretched over.
  QPainterSurface(QPainter& painter, QRect target, bool printing = false,
                  Rendering rendering = Rendering::exact);
  ~QPainterSurface() override;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void Ellipse(const LogicalRect& rect, bool filled) override;
  void Polygon(std::span<const LogicalPoint> points, bool filled) override;
  Pen SelectPen(const Pen& pen) override;
  FontRequest SelectFont(const FontRequest& font) override;
  void SetTextColor(Color color) override;
  void SetBkColor(Color color) override;
  DeviceRect GetDrawingRect() const override;
  void SetLogicalWindow(int32_t width, int32_t height) override;
  bool IsPrinting() const override { return printing_; }

  // Draws the lines still held back (consecutive LineTo calls are drawn as one
  // polyline). Called by every other operation and by the destructor, which
  // swallows what it throws: call it before the surface ends to hear of a failure.
  void flush();

  // Logical -> device, as the mapping places a point.
  QPoint toDevice(int32_t x, int32_t y) const;

 private:
  QFont makeFont() const;
  void drawPixels();

  QPainter& painter_;
  QRect target_;
  bool printing_;
  bool smooth_;
  bool paintsPixels_;
  int32_t windowWidth_ = 0;  // 0: no logical window yet, logical = device units
  int32_t windowHeight_ = 0;
  Pen pen_;
  FontRequest font_;
  Color textColor_ = kBlack;
  Color bkColor_ = kWhite;
  QPoint current_;
  QPolygon pending_;
  std::vector<Pixel> pixels_;  // reused by every line set pixel by pixel
  QPolygon points_;
};

}  // namespace quorlan
