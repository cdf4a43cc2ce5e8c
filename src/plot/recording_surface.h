// A surface that keeps every drawing call instead of drawing, and replays them
// onto another surface. Used to draw a picture once and repaint it at any size
// (positions are logical, so they do not depend on the target), and by tests to
// check what was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plot/drawing_surface.h"

namespace quorlan {

enum class DrawOpKind : uint8_t {
  moveTo,
  lineTo,
  textOut,
  ellipse,
  polygon,
  selectPen,
  selectFont,
  setTextColor,
  setBkColor,
  setLogicalWindow,
  targetDrawing,  // a recording's TargetDrawing, drawn at each replay
};
const char* toString(DrawOpKind kind);

// One recorded call. x, y: positions and logical window size; text only for
// textOut; box and filled only for ellipse, points and filled only for polygon;
// pen, font and color only for their calls.
struct DrawOp {
  DrawOpKind kind = DrawOpKind::moveTo;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  Pen pen;
  FontRequest font;
  Color color;
  LogicalRect box;
  bool filled = false;
  std::vector<LogicalPoint> points;
  bool operator==(const DrawOp&) const = default;
};

// Readable form for test failures, e.g. "LineTo(315, 220)".
std::string toString(const DrawOp& op);

class RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(DeviceRect rect = {0, 0, 1200, 1000}, bool printing = false)
      : rect_(rect), printing_(printing) {}

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void Ellipse(const LogicalRect& rect, bool filled) override;
  void Polygon(std::span<const LogicalPoint> points, bool filled) override;
  Pen SelectPen(const Pen& pen) override;
  FontRequest SelectFont(const FontRequest& font) override;
  void SetTextColor(Color color) override;
  void SetBkColor(Color color) override;
  DeviceRect GetDrawingRect() const override { return rect_; }
  void SetLogicalWindow(int32_t width, int32_t height) override;
  bool IsPrinting() const override { return printing_; }

  const std::vector<DrawOp>& ops() const { return ops_; }
  // Every op as a line of text.
  std::string toText() const;
  // Only the MoveTo/LineTo ops.
  std::vector<DrawOp> lineOps() const;

 private:
  DeviceRect rect_;
  bool printing_;
  Pen pen_;
  FontRequest font_;
  std::vector<DrawOp> ops_;
};

// A picture recorded once in logical units and replayed onto any surface, so a
// repaint, a resize or a print costs only the drawing of the lines. Lines are
// kept compactly (12 bytes a call).
class RecordedPicture {
 public:
  RecordedPicture() = default;

  // Records whatever `draw` does on the recorder; the recorder's initial pen and
  // font are given back at the end of a replay as the target's own ones.
  template <typename DrawFunction>
  static RecordedPicture record(DrawFunction&& draw);

  // Replays the calls in order onto the surface; the pen and font that the
  // recorded drawing restored at its end become the surface's previous ones.
  void replay(DrawingSurface& surface) const;

  bool empty() const { return ops_.empty(); }
  size_t callCount() const { return ops_.size(); }
  size_t memoryBytes() const;

  class Recorder;

 private:
  struct CompactOp {
    DrawOpKind kind;
    int32_t a;
    int32_t b;
  };
  std::vector<CompactOp> ops_;
  std::vector<std::string> texts_;
  std::vector<FontRequest> fonts_;
  std::vector<std::pair<LogicalRect, bool>> ellipses_;  // box, filled
  std::vector<std::pair<std::vector<LogicalPoint>, bool>> polygons_;  // points, filled
  std::vector<std::shared_ptr<const TargetDrawing>> targetDrawings_;
  size_t lastPenOp_ = SIZE_MAX;                         // the recorded drawing's restore of the original pen
  size_t lastFontOp_ = SIZE_MAX;                        // ... and of the original font
};

// The surface a RecordedPicture is recorded on.
class RecordedPicture::Recorder : public DrawingSurface {
 public:
  explicit Recorder(RecordedPicture& picture) : picture_(picture) {}
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void Ellipse(const LogicalRect& rect, bool filled) override;
  void Polygon(std::span<const LogicalPoint> points, bool filled) override;
  Pen SelectPen(const Pen& pen) override;
  FontRequest SelectFont(const FontRequest& font) override;
  void SetTextColor(Color color) override;
  void SetBkColor(Color color) override;
  DeviceRect GetDrawingRect() const override { return {0, 0, 1200, 1000}; }
  void SetLogicalWindow(int32_t width, int32_t height) override;
  bool IsPrinting() const override { return false; }
  void DrawForTarget(std::shared_ptr<const TargetDrawing> drawing) override;
  void finish();

 private:
  RecordedPicture& picture_;
  Pen pen_;
  FontRequest font_;
  bool penIsOriginal_ = true;
  bool fontIsOriginal_ = true;
};

template <typename DrawFunction>
RecordedPicture RecordedPicture::record(DrawFunction&& draw) {
  RecordedPicture picture;
  Recorder recorder(picture);
  draw(static_cast<DrawingSurface&>(recorder));
  recorder.finish();
  return picture;
}

}  // namespace quorlan
