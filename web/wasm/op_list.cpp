/*
 * Replays recorded drawing calls into a flat list of integers with a separate list of texts.
 * opListOf feeds the calls in order to a Serialiser, which maps logical coordinates to target
 * pixels and appends each op's code and operands. Order matters because the logical window and the
 * font are state: they are remembered from their own calls, produce no op, and affect only what
 * follows.
 */
#include "op_list.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace quorlan::web {

namespace {

// Red is in the high byte: red 255, green 128, blue 0 give 0xFF8000.
int32_t packed(Color c) {
  return (int32_t{c.red} << 16) | (int32_t{c.green} << 8) | int32_t{c.blue};
}

int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// value * size / window truncated toward zero, as the window's and the files'
// surfaces map it.
int64_t scaleTruncated(int32_t value, int32_t size, int32_t window) {
  // Below 2^50 the product is exact in a double and the truncated quotient equals the integer
  // division; larger products go through 64 bits, which hold any product of two 32-bit factors. 7
  // * 100 / 30 gives 23 and -7 gives -23. The window must not be 0, which toDevice sees to.
  const double product = static_cast<double>(value) * size;
  if (std::fabs(product) < 0x1p50) return static_cast<int64_t>(std::trunc(product / window));
  return int64_t{value} * size / window;
}

class Serialiser {
 public:
  explicit Serialiser(const DeviceRect& target) : target_(target) {}

  void add(const DrawOp& op) {
    switch (op.kind) {
      case DrawOpKind::moveTo:
      case DrawOpKind::lineTo: {
        const Pixel p = toDevice(op.x, op.y);
        push(op.kind == DrawOpKind::moveTo ? OpCode::moveTo : OpCode::lineTo, {p.x, p.y});
        break;
      }
      case DrawOpKind::textOut:
        text(op);
        break;
      case DrawOpKind::ellipse: {
        const Pixel a = toDevice(op.box.left, op.box.bottom);
        const Pixel b = toDevice(op.box.right, op.box.top);
        // The vertical flip can swap the corners, so they are sorted into left, top, right,
        // bottom.
        push(OpCode::ellipse, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                               op.filled ? 1 : 0});
        break;
      }
      case DrawOpKind::polygon:
        if (op.points.empty()) break;
        // The count goes ahead of the points, so a reader knows how many pairs to take before the
        // next code.
        push(OpCode::polygon, {op.filled ? 1 : 0, static_cast<int32_t>(op.points.size())});
        for (const LogicalPoint& point : op.points) {
          const Pixel p = toDevice(point.x, point.y);
          list_.ops.push_back(p.x);
          list_.ops.push_back(p.y);
        }
        break;
      case DrawOpKind::selectPen:
        push(OpCode::pen, {packed(op.pen.color)});
        break;
      case DrawOpKind::selectFont:
        font_ = op.font;
        break;
      case DrawOpKind::setTextColor:
        push(OpCode::textColor, {packed(op.color)});
        break;
      case DrawOpKind::setBkColor:
        push(OpCode::background, {packed(op.color)});
        break;
      case DrawOpKind::setLogicalWindow:
        windowWidth_ = op.x;
        windowHeight_ = op.y;
        break;
      case DrawOpKind::targetDrawing:
        break;  // a recording surface draws these at once, so none is recorded
    }
  }

  // Moves the list out, so it is to be called once, after the last add.
  OpList take() { return std::move(list_); }

 private:
  struct Pixel {
    int32_t x;
    int32_t y;
  };

  Pixel toDevice(int32_t x, int32_t y) const {
    // Until a window with both sides positive is set, coordinates pass as pixels, without the
    // flip. With a window of 1000 x 1000 on a target of 500 x 400, (250, 250) becomes x 125 and y
    // 400 - 100 = 300.
    if (windowWidth_ <= 0 || windowHeight_ <= 0) return {x, y};
    return {clampToInt(scaleTruncated(x, target_.width(), windowWidth_)),
            clampToInt(target_.height() - scaleTruncated(y, target_.height(), windowHeight_))};
  }

  void push(OpCode code, std::initializer_list<int32_t> operands) {
    list_.ops.push_back(static_cast<int32_t>(code));
    list_.ops.insert(list_.ops.end(), operands);
  }

  // The cell's size in pixels from the font asked for, stretched as the window is.
  void text(const DrawOp& op) {
    if (op.text.empty()) return;
    const double yStretch = windowHeight_ > 0 ? static_cast<double>(target_.height()) / windowHeight_ : 1.0;
    const double xStretch = windowWidth_ > 0 ? static_cast<double>(target_.width()) / windowWidth_ : 1.0;
    const Pixel corner = toDevice(op.x, op.y);
    // Stored before the op is pushed, so that size() - 1 is this text's index.
    list_.texts.push_back(op.text);
    push(OpCode::text, {corner.x, corner.y, static_cast<int32_t>(list_.texts.size() - 1),
                        static_cast<int32_t>(std::lround(font_.height * yStretch)),
                        static_cast<int32_t>(std::lround(font_.averageWidth * xStretch))});
  }

  DeviceRect target_;
  int32_t windowWidth_ = 0;
  int32_t windowHeight_ = 0;
  FontRequest font_;
  OpList list_;
};

}  // namespace

OpList opListOf(const std::vector<DrawOp>& recorded, const DeviceRect& target) {
  Serialiser serialiser(target);
  for (const DrawOp& op : recorded) serialiser.add(op);
  return serialiser.take();
}

}  // namespace quorlan::web
