/*
 * Keeps drawing calls in two forms. RecordingSurface appends one full DrawOp a call, which
 * toText() and lineOps() read back. RecordedPicture::Recorder appends small fixed-size entries to
 * a picture and puts texts, fonts, shapes and target drawings in side tables that the entries name
 * by index. Once the drawing is done, finish() settles which pen and font selections are restores,
 * and replay() sends the entries to a surface in order, with that surface's own pen and font in
 * place of those restores.
 */
#include "plot/recording_surface.h"

#include <sstream>
#include <utility>

namespace quorlan {

const char* toString(DrawOpKind kind) {
  switch (kind) {
    case DrawOpKind::moveTo:
      return "MoveTo";
    case DrawOpKind::lineTo:
      return "LineTo";
    case DrawOpKind::textOut:
      return "TextOut";
    case DrawOpKind::ellipse:
      return "Ellipse";
    case DrawOpKind::polygon:
      return "Polygon";
    case DrawOpKind::selectPen:
      return "SelectPen";
    case DrawOpKind::selectFont:
      return "SelectFont";
    case DrawOpKind::setTextColor:
      return "SetTextColor";
    case DrawOpKind::setBkColor:
      return "SetBkColor";
    case DrawOpKind::setLogicalWindow:
      return "SetLogicalWindow";
    case DrawOpKind::targetDrawing:
      return "DrawForTarget";
  }
  // Reached only by a value outside the enumerators, since each of them has its case above.
  return "?";
}

namespace {

std::string colorText(Color c) {
  std::ostringstream out;
  // The channels are converted to int because a stream would print a byte-sized value as a
  // character.
  out << "rgb(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
  return out.str();
}

// Packs a colour as 0xRRGGBB: (0, 153, 153) becomes 0x009999. The top byte stays 0, so the value
// fits the signed field of an entry and comes back unchanged through unpackColor().
uint32_t packColor(Color c) {
  return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}
Color unpackColor(uint32_t v) {
  return Color{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

}  // namespace

// Writes the call's name and only the fields its kind uses. A triangle reads "Polygon(0 0, 10 0,
// 10 10, filled)", an ellipse lists left, bottom, right, top; texts are quoted but not escaped.
std::string toString(const DrawOp& op) {
  std::ostringstream out;
  out << toString(op.kind) << "(";
  switch (op.kind) {
    case DrawOpKind::moveTo:
    case DrawOpKind::lineTo:
    case DrawOpKind::setLogicalWindow:
    case DrawOpKind::targetDrawing:
      out << op.x << ", " << op.y;
      break;
    case DrawOpKind::textOut:
      out << op.x << ", " << op.y << ", \"" << op.text << "\"";
      break;
    case DrawOpKind::ellipse:
      out << op.box.left << ", " << op.box.bottom << ", " << op.box.right << ", " << op.box.top << ", "
          << (op.filled ? "filled" : "hollow");
      break;
    case DrawOpKind::polygon:
      for (const LogicalPoint& p : op.points) out << p.x << " " << p.y << ", ";
      out << (op.filled ? "filled" : "hollow");
      break;
    case DrawOpKind::selectPen:
      out << colorText(op.pen.color);
      break;
    case DrawOpKind::selectFont:
      out << op.font.height << " x " << op.font.averageWidth << ", weight " << op.font.weight;
      break;
    case DrawOpKind::setTextColor:
    case DrawOpKind::setBkColor:
      out << colorText(op.color);
      break;
  }
  out << ")";
  return out.str();
}

namespace {

// Makes an op with its kind and position set and the rest at defaults; the callers fill in the
// fields their kind uses through ops_.back(), which must still be the op just added.
DrawOp op(DrawOpKind kind, int32_t x = 0, int32_t y = 0) {
  DrawOp made;
  made.kind = kind;
  made.x = x;
  made.y = y;
  return made;
}

}  // namespace

void RecordingSurface::MoveTo(int32_t x, int32_t y) {
  ops_.push_back(op(DrawOpKind::moveTo, x, y));
}
void RecordingSurface::LineTo(int32_t x, int32_t y) {
  ops_.push_back(op(DrawOpKind::lineTo, x, y));
}
void RecordingSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  ops_.push_back(op(DrawOpKind::textOut, x, y));
  ops_.back().text = text;
}
void RecordingSurface::Ellipse(const LogicalRect& rect, bool filled) {
  ops_.push_back(op(DrawOpKind::ellipse));
  ops_.back().box = rect;
  ops_.back().filled = filled;
}
void RecordingSurface::Polygon(std::span<const LogicalPoint> points, bool filled) {
  ops_.push_back(op(DrawOpKind::polygon));
  // The points are copied, as a span does not keep the caller's array alive.
  ops_.back().points.assign(points.begin(), points.end());
  ops_.back().filled = filled;
}
Pen RecordingSurface::SelectPen(const Pen& pen) {
  ops_.push_back(op(DrawOpKind::selectPen));
  ops_.back().pen = pen;
  // Returns the pen selected before, so a drawing can select it again at its end; the first call
  // returns a default Pen.
  return std::exchange(pen_, pen);
}
FontRequest RecordingSurface::SelectFont(const FontRequest& font) {
  ops_.push_back(op(DrawOpKind::selectFont));
  ops_.back().font = font;
  return std::exchange(font_, font);
}
void RecordingSurface::SetTextColor(Color color) {
  ops_.push_back(op(DrawOpKind::setTextColor));
  ops_.back().color = color;
}
void RecordingSurface::SetBkColor(Color color) {
  ops_.push_back(op(DrawOpKind::setBkColor));
  ops_.back().color = color;
}
void RecordingSurface::SetLogicalWindow(int32_t width, int32_t height) {
  // The window's size travels in x and y, where toString() looks for it.
  ops_.push_back(op(DrawOpKind::setLogicalWindow, width, height));
}

std::string RecordingSurface::toText() const {
  std::string text;
  for (const DrawOp& op : ops_) text += toString(op) + "\n";
  return text;
}

// Copies the line calls in their order; pen changes between them are dropped, so the result tells
// positions but not colours.
std::vector<DrawOp> RecordingSurface::lineOps() const {
  std::vector<DrawOp> lines;
  for (const DrawOp& op : ops_)
    if (op.kind == DrawOpKind::moveTo || op.kind == DrawOpKind::lineTo) lines.push_back(op);
  return lines;
}

// Recorder: pens and colours travel packed in `a`, texts, fonts and ellipses by index.

void RecordedPicture::Recorder::MoveTo(int32_t x, int32_t y) {
  picture_.ops_.push_back({DrawOpKind::moveTo, x, y});
}
void RecordedPicture::Recorder::LineTo(int32_t x, int32_t y) {
  picture_.ops_.push_back({DrawOpKind::lineTo, x, y});
}
void RecordedPicture::Recorder::TextOut(int32_t x, int32_t y, const std::string& text) {
  picture_.ops_.push_back({DrawOpKind::textOut, x, y});
  // A text needs two positions and an index, one number more than an entry holds, so a second
  // entry of the same kind follows with the index in `a`. The pair must stay together: replay()
  // reads the second entry with the first, and callCount() counts both.
  picture_.ops_.push_back({DrawOpKind::textOut, static_cast<int32_t>(picture_.texts_.size()), 0});
  picture_.texts_.push_back(text);
}
void RecordedPicture::Recorder::Ellipse(const LogicalRect& rect, bool filled) {
  // The index is the table's size before the shape is added, so the entry has to be pushed first.
  picture_.ops_.push_back({DrawOpKind::ellipse, static_cast<int32_t>(picture_.ellipses_.size()), 0});
  picture_.ellipses_.emplace_back(rect, filled);
}
void RecordedPicture::Recorder::Polygon(std::span<const LogicalPoint> points, bool filled) {
  picture_.ops_.push_back({DrawOpKind::polygon, static_cast<int32_t>(picture_.polygons_.size()), 0});
  picture_.polygons_.emplace_back(std::vector<LogicalPoint>(points.begin(), points.end()), filled);
}
// Besides recording the colour, notes a selection that may be the drawing's restore. The recorder
// starts with a default Pen, so a later selection of that value looks like one; the first
// selection never does, because nothing has been changed yet. Each candidate replaces the one
// before, and finish() decides whether the last one counts.
Pen RecordedPicture::Recorder::SelectPen(const Pen& pen) {
  picture_.ops_.push_back({DrawOpKind::selectPen, static_cast<int32_t>(packColor(pen.color)), 0});
  // A selection of the pen this drawing found (its restore at the end) is the
  // target's own pen on replay.
  if (!penIsOriginal_ && pen == Pen{}) picture_.lastPenOp_ = picture_.ops_.size() - 1;
  penIsOriginal_ = false;
  return std::exchange(pen_, pen);
}
// Follows the same restore rule as SelectPen(), but the whole request goes into a table because it
// does not fit an entry.
FontRequest RecordedPicture::Recorder::SelectFont(const FontRequest& font) {
  picture_.ops_.push_back({DrawOpKind::selectFont, static_cast<int32_t>(picture_.fonts_.size()), 0});
  picture_.fonts_.push_back(font);
  if (!fontIsOriginal_ && font == FontRequest{}) picture_.lastFontOp_ = picture_.ops_.size() - 1;
  fontIsOriginal_ = false;
  return std::exchange(font_, font);
}
void RecordedPicture::Recorder::SetTextColor(Color color) {
  picture_.ops_.push_back({DrawOpKind::setTextColor, static_cast<int32_t>(packColor(color)), 0});
}
void RecordedPicture::Recorder::SetBkColor(Color color) {
  picture_.ops_.push_back({DrawOpKind::setBkColor, static_cast<int32_t>(packColor(color)), 0});
}
void RecordedPicture::Recorder::SetLogicalWindow(int32_t width, int32_t height) {
  picture_.ops_.push_back({DrawOpKind::setLogicalWindow, width, height});
}
void RecordedPicture::Recorder::DrawForTarget(std::shared_ptr<const TargetDrawing> drawing) {
  // A null drawing leaves no entry, so replay() can call through the stored pointer without a
  // test.
  if (!drawing) return;
  picture_.ops_.push_back({DrawOpKind::targetDrawing, static_cast<int32_t>(picture_.targetDrawings_.size()), 0});
  picture_.targetDrawings_.push_back(std::move(drawing));
}
// Must run after the last recorded call, since the restore marks are only settled here. A drawing
// that selects red, default, blue, default keeps the final default as its restore; one that ends
// on blue has none, and its default selection is replayed as an ordinary choice.
void RecordedPicture::Recorder::finish() {
  picture_.ops_.shrink_to_fit();
  // Only the very last selections restore; earlier ones of the default value are
  // the drawing's own choices.
  auto lastOf = [&](DrawOpKind kind) {
    // The index is lowered inside the test, so the scan reaches entry 0 and ends without wrapping
    // on an empty list.
    for (size_t i = picture_.ops_.size(); i-- > 0;)
      if (picture_.ops_[i].kind == kind) return i;
    // No selection of this kind: equal to the mark's initial value, so the mark stays unset.
    return SIZE_MAX;
  };
  if (picture_.lastPenOp_ != lastOf(DrawOpKind::selectPen)) picture_.lastPenOp_ = SIZE_MAX;
  if (picture_.lastFontOp_ != lastOf(DrawOpKind::selectFont)) picture_.lastFontOp_ = SIZE_MAX;
}

// Sends the entries to the surface without changing the picture, so it can be repeated. If the
// recording holds no restore, the surface keeps the last recorded pen or font.
void RecordedPicture::replay(DrawingSurface& surface) const {
  bool firstPen = true, firstFont = true;
  Pen targetPen;
  FontRequest targetFont;
  for (size_t i = 0; i < ops_.size(); ++i) {
    const CompactOp& op = ops_[i];
    switch (op.kind) {
      case DrawOpKind::moveTo:
        surface.MoveTo(op.a, op.b);
        break;
      case DrawOpKind::lineTo:
        surface.LineTo(op.a, op.b);
        break;
      case DrawOpKind::textOut:
        surface.TextOut(op.a, op.b, texts_[static_cast<size_t>(ops_[i + 1].a)]);
        // Steps over the index entry, which would otherwise be drawn as a text of its own.
        ++i;
        break;
      case DrawOpKind::ellipse: {
        const auto& [box, filled] = ellipses_[static_cast<size_t>(op.a)];
        surface.Ellipse(box, filled);
        break;
      }
      case DrawOpKind::polygon: {
        const auto& [points, filled] = polygons_[static_cast<size_t>(op.a)];
        surface.Polygon(points, filled);
        break;
      }
      case DrawOpKind::selectPen: {
        // On a surface whose pen is green, a recording of red then default selects red and then
        // green, not the default pen.
        const Pen pen =
            i == lastPenOp_ && !firstPen ? targetPen : Pen{unpackColor(static_cast<uint32_t>(op.a))};
        const Pen previous = surface.SelectPen(pen);
        // Only the first selection returns the pen the surface had before the replay; later ones
        // return pens of the recording.
        if (std::exchange(firstPen, false)) targetPen = previous;
        break;
      }
      case DrawOpKind::selectFont: {
        const FontRequest font =
            i == lastFontOp_ && !firstFont ? targetFont : fonts_[static_cast<size_t>(op.a)];
        const FontRequest previous = surface.SelectFont(font);
        if (std::exchange(firstFont, false)) targetFont = previous;
        break;
      }
      case DrawOpKind::setTextColor:
        surface.SetTextColor(unpackColor(static_cast<uint32_t>(op.a)));
        break;
      case DrawOpKind::setBkColor:
        surface.SetBkColor(unpackColor(static_cast<uint32_t>(op.a)));
        break;
      case DrawOpKind::setLogicalWindow:
        surface.SetLogicalWindow(op.a, op.b);
        break;
      case DrawOpKind::targetDrawing:
        targetDrawings_[static_cast<size_t>(op.a)]->drawOn(surface);
        break;
    }
  }
}

// An estimate from capacities rather than sizes, as reserved space takes memory too. A string's
// capacity is added to its object size even where a short text is stored inside the object.
size_t RecordedPicture::memoryBytes() const {
  size_t bytes = ops_.capacity() * sizeof(CompactOp) + fonts_.capacity() * sizeof(FontRequest) +
                 ellipses_.capacity() * sizeof(ellipses_[0]);
  for (const std::string& text : texts_) bytes += sizeof(std::string) + text.capacity();
  for (const auto& [points, filled] : polygons_) bytes += sizeof(polygons_[0]) + points.capacity() * sizeof(LogicalPoint);
  return bytes;
}

}  // namespace quorlan
