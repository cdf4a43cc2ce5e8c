// The target of all drawing: window, printer page, image, vector file, metafile,
// or a recording surface in tests.
//
// Coordinates are integer logical units. After SetLogicalWindow(1200, 1000) the
// logical window fills the target rectangle with its origin at the lower left and
// y pointing up, with independent scales along x and y; positions are truncated
// toward zero when mapped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorlan {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

// A solid pen of width 0: the thinnest line of the device whatever the mapping.
struct Pen {
  Color color;
  bool operator==(const Pen&) const = default;
};

// A font request in logical units: cell height and average character width;
// weight 400, fixed pitch, modern family, no face name.
struct FontRequest {
  int32_t height = 0;
  int32_t averageWidth = 0;
  int32_t weight = 400;
  bool operator==(const FontRequest&) const = default;
};

// A rectangle in logical units, y pointing up (bottom < top).
struct LogicalRect {
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return top - bottom; }
  bool operator==(const LogicalRect&) const = default;
};

// A rectangle in device units (top < bottom on the device).
struct DeviceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool operator==(const DeviceRect&) const = default;
};

// A point in logical units, y pointing up.
struct LogicalPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const LogicalPoint&) const = default;
};

class DrawingSurface;

// What can only be drawn once the target is known: statements about the picture's
// scales as the target shows it (the logical window is stretched over the target
// with independent scales along x and y).
class TargetDrawing {
 public:
  virtual ~TargetDrawing() = default;
  // Draws on `surface`, whose GetDrawingRect is the target; leaves its pen and
  // font as found.
  virtual void drawOn(DrawingSurface& surface) const = 0;
};

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Draws from the current position to (x, y) with the current pen.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // Text in the current font and text colour on an opaque box of the background
  // colour, the upper-left corner of the text cell at (x, y).
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
  // The ellipse inscribed in `rect`, outlined with the current pen; filled with
  // the pen's colour when `filled`, else hollow (what lies under it shows).
  virtual void Ellipse(const LogicalRect& rect, bool filled) = 0;
  // The closed polygon through `points` (the last joined to the first), outlined
  // with the current pen; filled (even-odd) with the pen's colour when `filled`,
  // else hollow. Thick lines and areas are drawn as filled polygons, so they keep
  // their logical width on every target.
  virtual void Polygon(std::span<const LogicalPoint> points, bool filled) = 0;

  // Each returns the previous selection.
  virtual Pen SelectPen(const Pen& pen) = 0;
  virtual FontRequest SelectFont(const FontRequest& font) = 0;
  virtual void SetTextColor(Color color) = 0;
  virtual void SetBkColor(Color color) = 0;

  // The target rectangle in device units (the page of a printer, else the client area).
  virtual DeviceRect GetDrawingRect() const = 0;
  virtual void SetLogicalWindow(int32_t width, int32_t height) = 0;
  virtual bool IsPrinting() const = 0;

  // Draws `drawing` for this surface's target: at once on a target, at every
  // replay on a recording.
  virtual void DrawForTarget(std::shared_ptr<const TargetDrawing> drawing) {
    if (drawing) drawing->drawOn(*this);
  }
};

// Device units per logical unit up over device units per logical unit across, on
// a target stretched over `rect`: 1 where the logical window keeps its
// proportions, 1 too for a target without area.
double targetAspect(const DeviceRect& rect, int32_t logicalWidth, int32_t logicalHeight);

}  // namespace quorlan
