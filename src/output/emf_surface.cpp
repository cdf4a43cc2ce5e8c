/*
 * Records drawing calls as enhanced metafile records in one growing byte buffer, then hands the
 * finished bytes to a stream or to the atomic save. The constructor writes a header with gaps for
 * the totals, each drawing call appends records, and finish() closes the recording and fills the
 * gaps. Pens, fonts and brushes are created on first use and share one handle counter, so a
 * creation record precedes the first selection of its object. Text and filled shapes depend on the
 * font and pen selected last, which the surface remembers. The writers check the frame before a
 * surface is made.
 */
#include "output/emf_surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "output/export_file.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {
namespace {

// Record types of the EMF format.
enum : uint32_t {
  kEmrHeader = 1,
  kEmrPolygon = 3,
  kEmrSetWindowExtEx = 9,
  kEmrSetWindowOrgEx = 10,
  kEmrSetViewportExtEx = 11,
  kEmrSetViewportOrgEx = 12,
  kEmrEof = 14,
  kEmrSetMapMode = 17,
  kEmrSetBkMode = 18,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrEllipse = 42,
  kEmrLineTo = 54,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutW = 84,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfVersion = 0x00010000;
// Also the offset of the description text, which directly follows the fixed fields.
constexpr uint32_t kHeaderFixedSize = 108;  // up to and including szlMicrometers
constexpr uint32_t kMapModeAnisotropic = 8;
constexpr uint32_t kBkModeOpaque = 2;
constexpr uint32_t kTextAlignTopLeft = 0;
constexpr uint32_t kGraphicsModeCompatible = 1;
constexpr uint32_t kPenStyleSolid = 0;
constexpr uint32_t kBrushStyleSolid = 0;
// Stock objects have the top bit set, which keeps them apart from the handles counted up from 1.
// They need no creation record and are not deleted.
constexpr uint32_t kStockWhiteBrush = 0x80000000;
constexpr uint32_t kStockNullBrush = 0x80000005;
constexpr uint32_t kStockBlackPen = 0x80000007;
constexpr uint32_t kStockSystemFont = 0x8000000D;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kFixedPitchModernFamily = 0x01 | 0x30;

// Red goes in the lowest byte, the reverse of the usual RRGGBB reading: red 255, green 128, blue 0
// gives 0x000080FF.
uint32_t colorRef(Color c) {
  return uint32_t{c.red} | (uint32_t{c.green} << 8) | (uint32_t{c.blue} << 16);
}

// Code units of UTF-16 for UTF-8 text; a byte that starts no valid sequence
// becomes U+FFFD.
std::u16string utf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // The high bits of the lead byte give the sequence length; a continuation byte or an
    // impossible lead gives 0 and is rejected below.
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
    // The length test comes before the loop so that a sequence cut off at the end of the text is
    // not read past.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      valid = (next >> 6) == 2;
      code = (code << 6) | (next & 0x3f);
    }
    // Values above U+10FFFF and lone surrogates have no UTF-16 form of their own, so they are
    // replaced too.
    if (!valid || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) {
      out.push_back(u'\ufffd');
      // Step over one byte only, so the bytes after a bad lead are tried again: E2 41 becomes
      // U+FFFD followed by "A".
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper bits 0x3D and
      // lower ten bits 0x200 give D83D DE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xd800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + (code & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(length);
  }
  return out;
}

int32_t clampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Overwrites four bytes already in the buffer, lowest first; the buffer must reach at least to at
// + 3.
void store32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

}  // namespace

// One record being built: its type, then fields appended little-endian; the size
// is filled in (padded to 4 bytes) when it is appended to the metafile.
struct EmfSurface::Record {
  // The second word holds the place of the size, which append() fills in at offset 4.
  explicit Record(uint32_t type) {
    u32(type);
    u32(0);
  }
  Record& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Record& u16(uint32_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
  Record& u32(uint32_t v) { return u16(v & 0xffffu).u16(v >> 16); }
  Record& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  // Copies the bit pattern of the float; a cast to an integer would convert the number instead.
  Record& f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
  }
  Record& text(const std::u16string& s) {
    for (char16_t c : s) u16(c);
    return *this;
  }
  // Aligns within a record, where another field follows text of odd length; append() pads the end.
  Record& pad() {
    while (data.size() % 4 != 0) data.push_back(0);
    return *this;
  }
  std::vector<uint8_t> data;
};

EmfFrame emfFrameAt96Dpi(int32_t pictureWidth, int32_t pictureHeight) {
  return EmfFrame{pictureWidth, pictureHeight, 1920, 1440, 508, 381};
}

EmfFrame emfFrameForScreen(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidthPixels,
                           int32_t screenHeightPixels, double screenWidthMillimetres,
                           double screenHeightMillimetres) {
  // Rounded while still a double, so a NaN or a huge size cannot reach the conversion.
  auto millimetres = [](double value) {
    // Comparisons with NaN are false, so NaN becomes 0, as do sizes below 0.5 that would round to
    // nothing. A 0 then selects the 96 dpi fallback.
    return value >= 0.5 && value < 1e6 ? static_cast<int32_t>(std::lround(value)) : 0;
  };
  const EmfFrame frame{pictureWidth,
                       pictureHeight,
                       screenWidthPixels,
                       screenHeightPixels,
                       millimetres(screenWidthMillimetres),
                       millimetres(screenHeightMillimetres)};
  // One unusable size replaces the whole reference device, so pixels and millimetres still belong
  // together.
  if (frame.deviceWidthPixels <= 0 || frame.deviceHeightPixels <= 0 || frame.deviceWidthMillimetres <= 0 ||
      frame.deviceHeightMillimetres <= 0)
    return emfFrameAt96Dpi(pictureWidth, pictureHeight);
  return frame;
}

EmfRect emfPictureFrame(const EmfFrame& f) {
  // 64-bit products: a large picture on a large screen must not overflow.
  auto scale = [](int32_t v, int32_t millimetres, int32_t pixels) {
    if (pixels <= 0) return int32_t{0};  // an unusable frame (see emfFrameError) divides by nothing
    // Multiplies before dividing to keep precision: 800 pixels on a device of 1920 pixels and 508
    // mm give 800 * 508 * 100 / 1920 = 21166, the fraction dropped.
    return clampToInt32(int64_t{v} * millimetres * 100 / pixels);
  };
  return EmfRect{0, 0, scale(f.pictureWidth, f.deviceWidthMillimetres, f.deviceWidthPixels),
                 scale(f.pictureHeight, f.deviceHeightMillimetres, f.deviceHeightPixels)};
}

std::optional<std::string> emfFrameError(const EmfFrame& f) {
  if (f.pictureWidth <= 0 || f.pictureHeight <= 0) return "The picture is empty.";
  // Must stay ahead of the divisions below, which use the pixel counts as divisors.
  if (f.deviceWidthPixels <= 0 || f.deviceHeightPixels <= 0 || f.deviceWidthMillimetres <= 0 ||
      f.deviceHeightMillimetres <= 0)
    return "The screen's size is unknown.";
  // The header stores signed 32-bit values. The device size is tested times 1000 because it is
  // also written in micrometres, which allows at most 2147483 mm.
  const int64_t limit = 0x7fffffff;
  if (int64_t{f.pictureWidth} * f.deviceWidthMillimetres * 100 / f.deviceWidthPixels > limit ||
      int64_t{f.pictureHeight} * f.deviceHeightMillimetres * 100 / f.deviceHeightPixels > limit ||
      int64_t{f.deviceWidthMillimetres} * 1000 > limit || int64_t{f.deviceHeightMillimetres} * 1000 > limit)
    return "The picture is too large for a metafile.";
  return std::nullopt;
}

EmfSurface::EmfSurface(const EmfFrame& frame, const EmfDescription& description) : frame_(frame) {
  // Each string ends in a zero and one more zero closes the list. For "TORVA" and "save" that is 5
  // + 1 + 4 + 1 + 1 = 12 units, the count stored in the header.
  const std::u16string text =
      utf16(description.application) + u'\0' + utf16(description.picture) + u'\0' + u'\0';
  const EmfRect mm100 = emfPictureFrame(frame);
  Record header(kEmrHeader);
  header.i32(0).i32(0);  // bounds: the picture in device pixels, inclusive
  // Inclusive bounds end one short of the size: 800 pixels run from 0 to 799.
  header.i32(clampToInt32(int64_t{frame.pictureWidth} - 1))
      .i32(clampToInt32(int64_t{frame.pictureHeight} - 1));
  header.i32(mm100.left).i32(mm100.top).i32(mm100.right).i32(mm100.bottom);
  header.u32(kEmfSignature).u32(kEmfVersion);
  // These gaps lie at byte offsets 48, 52 and 56, which finish() uses as fixed numbers. A field
  // added or removed before them would make it overwrite the wrong bytes.
  header.u32(0).u32(0);  // bytes and records: filled in by finish()
  header.u16(0).u16(0);  // handles (filled in), reserved
  header.u32(static_cast<uint32_t>(text.size())).u32(kHeaderFixedSize);
  header.u32(0);  // palette entries
  header.i32(frame.deviceWidthPixels).i32(frame.deviceHeightPixels);
  header.i32(frame.deviceWidthMillimetres).i32(frame.deviceHeightMillimetres);
  header.u32(0).u32(0).u32(0);  // no pixel format, no OpenGL
  header.i32(clampToInt32(int64_t{frame.deviceWidthMillimetres} * 1000))
      .i32(clampToInt32(int64_t{frame.deviceHeightMillimetres} * 1000));
  header.text(text).pad();
  append(header);

  // The state of a fresh device context, written out so every reader starts alike.
  append(Record(kEmrSetBkMode).u32(kBkModeOpaque));
  append(Record(kEmrSetTextAlign).u32(kTextAlignTopLeft));
}

// The one way records enter the buffer, so the size field, the alignment and the record count stay
// in step. The header is counted as well.
void EmfSurface::append(const Record& record) {
  const size_t start = bytes_.size();
  bytes_.insert(bytes_.end(), record.data.begin(), record.data.end());
  while ((bytes_.size() - start) % 4 != 0) bytes_.push_back(0);
  // Taken after padding, because a reader adds this size to find the next record.
  store32(bytes_, start + 4, static_cast<uint32_t>(bytes_.size() - start));
  ++recordCount_;
}

void EmfSurface::MoveTo(int32_t x, int32_t y) {
  append(Record(kEmrMoveToEx).i32(x).i32(y));
}

void EmfSurface::LineTo(int32_t x, int32_t y) {
  append(Record(kEmrLineTo).i32(x).i32(y));
}

void EmfSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
  const std::u16string units = utf16(text);
  if (units.empty()) return;
  const auto count = static_cast<uint32_t>(units.size());
  // The fixed part: 8 bytes of type and size, 16 of bounds, 12 of mode and scales, 40 of text
  // fields. Adding a field here means changing this number.
  const uint32_t stringOffset = 76;
  // The advances start on a 4-byte boundary after the text: 5 units take 10 bytes, rounded up to
  // 12, so they begin at 88.
  const uint32_t dxOffset = stringOffset + (count * 2 + 3) / 4 * 4;
  // Page units to hundredths of a millimetre, for readers that use them.
  auto pageScale = [](int32_t picture, int32_t logical, int32_t millimetres, int32_t pixels) {
    if (pixels <= 0) return 0.0f;
    // The division is done in double so the fraction survives: a picture 1200 pixels wide at 96
    // dpi gives 1200 / 1200 * 508 * 100 / 1920, about 26.46.
    return static_cast<float>(static_cast<double>(picture) / logical * millimetres * 100.0 / pixels);
  };
  const float xScale =
      pageScale(frame_.pictureWidth, 1200, frame_.deviceWidthMillimetres, frame_.deviceWidthPixels);
  const float yScale =
      pageScale(frame_.pictureHeight, 1000, frame_.deviceHeightMillimetres, frame_.deviceHeightPixels);
  Record r(kEmrExtTextOutW);
  r.i32(0).i32(0).i32(-1).i32(-1);  // bounds not computed
  r.u32(kGraphicsModeCompatible).f32(xScale).f32(yScale);
  r.i32(x).i32(y).u32(count).u32(stringOffset).u32(0);
  r.i32(0).i32(0).i32(-1).i32(-1);  // no clipping or opaquing rectangle
  r.u32(dxOffset);
  r.text(units).pad();
  // A fixed-pitch font: every character advances by the average width.
  for (uint32_t i = 0; i < count; ++i) r.i32(font_.averageWidth);
  append(r);
}

// Returns the handle of an equal pen if one was made, otherwise appends a creation record and
// remembers it. The search is linear, which suits a picture with few pens.
uint32_t EmfSurface::handleFor(const Pen& pen) {
  for (const auto& [known, handle] : pens_)
    if (known == pen) return handle;
  // The counter is shared with fonts and brushes, so no two objects get the same handle.
  const uint32_t handle = nextHandle_++;
  append(Record(kEmrCreatePen).u32(handle).u32(kPenStyleSolid).i32(0).i32(0).u32(colorRef(pen.color)));
  pens_.emplace_back(pen, handle);
  return handle;
}

uint32_t EmfSurface::handleFor(const FontRequest& font) {
  for (const auto& [known, handle] : fonts_)
    if (known == font) return handle;
  const uint32_t handle = nextHandle_++;
  Record r(kEmrExtCreateFontIndirectW);
  r.u32(handle);
  r.i32(font.height).i32(font.averageWidth).i32(0).i32(0).i32(font.weight);  // no escapement or orientation
  r.u8(0).u8(0).u8(0).u8(kDefaultCharset);          // no italic, underline, strike-out
  r.u8(0).u8(0).u8(0).u8(kFixedPitchModernFamily);  // default precisions and quality
  // The 32 units are written even without a name, because the font structure has a fixed size: 20
  // + 8 + 64 = 92 bytes.
  for (int i = 0; i < 32; ++i) r.u16(0);            // no face name: the reader picks one
  append(r);
  fonts_.emplace_back(font, handle);
  return handle;
}

// Works as handleFor does for pens, but is keyed by colour alone since the brushes are solid.
uint32_t EmfSurface::brushFor(Color color) {
  for (const auto& [known, handle] : brushes_)
    if (known == color) return handle;
  const uint32_t handle = nextHandle_++;
  append(Record(kEmrCreateBrushIndirect).u32(handle).u32(kBrushStyleSolid).u32(colorRef(color)).u32(0));
  brushes_.emplace_back(color, handle);
  return handle;
}

void EmfSurface::Ellipse(const LogicalRect& rect, bool filled) {
  // The reader fills with the selected brush: the pen's colour, or the hollow stock brush.
  const uint32_t brush = filled ? brushFor(pen_.color) : kStockNullBrush;
  // Selects only on a change. brush_ starts at 0, which is no handle made here, so the first shape
  // selects its brush even when that is the hollow one.
  if (brush != brush_) {
    append(Record(kEmrSelectObject).u32(brush));
    brush_ = brush;
  }
  // The box in logical units, as left, top, right, bottom (top the larger y here).
  append(Record(kEmrEllipse).i32(rect.left).i32(rect.top).i32(rect.right).i32(rect.bottom));
}

void EmfSurface::Polygon(std::span<const LogicalPoint> points, bool filled) {
  // An empty span has no points[0] to start the bounds from.
  if (points.empty()) return;
  const uint32_t brush = filled ? brushFor(pen_.color) : kStockNullBrush;
  if (brush != brush_) {
    append(Record(kEmrSelectObject).u32(brush));
    brush_ = brush;
  }
  // The reader fills in the alternate (even-odd) mode, the context's start.
  int32_t left = points[0].x, right = points[0].x, bottom = points[0].y, top = points[0].y;
  // Y grows upwards, so top takes the maximum: (10, 20), (30, 5), (20, 40) give left 10, top 40,
  // right 30, bottom 5.
  for (const LogicalPoint& p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  Record r(kEmrPolygon);
  r.i32(left).i32(top).i32(right).i32(bottom).u32(static_cast<uint32_t>(points.size()));
  for (const LogicalPoint& p : points) r.i32(p.x).i32(p.y);
  append(r);
}

// Returns the pen selected before, so a caller can put it back. The new one is also kept in pen_,
// where filled shapes read their colour.
Pen EmfSurface::SelectPen(const Pen& pen) {
  // handleFor runs before the outer append, so a new pen's creation record lands ahead of the
  // selection that refers to it.
  append(Record(kEmrSelectObject).u32(handleFor(pen)));
  const Pen previous = pen_;
  pen_ = pen;
  return previous;
}

FontRequest EmfSurface::SelectFont(const FontRequest& font) {
  // The request of a fresh context stands for the stock font.
  const uint32_t handle = font == FontRequest{} ? kStockSystemFont : handleFor(font);
  append(Record(kEmrSelectObject).u32(handle));
  const FontRequest previous = font_;
  font_ = font;
  return previous;
}

void EmfSurface::SetTextColor(Color color) {
  append(Record(kEmrSetTextColor).u32(colorRef(color)));
}

void EmfSurface::SetBkColor(Color color) {
  append(Record(kEmrSetBkColor).u32(colorRef(color)));
}

DeviceRect EmfSurface::GetDrawingRect() const {
  return DeviceRect{0, 0, frame_.pictureWidth, frame_.pictureHeight};
}

void EmfSurface::SetLogicalWindow(int32_t width, int32_t height) {
  // Logical (x, y) lands on device (x * w / width, h - y * h / height).
  const DeviceRect target = GetDrawingRect();
  append(Record(kEmrSetMapMode).u32(kMapModeAnisotropic));
  append(Record(kEmrSetWindowOrgEx).i32(0).i32(0));
  append(Record(kEmrSetWindowExtEx).i32(width).i32(height));
  // The origin sits at the bottom edge and the vertical extent below is negative, which turns y
  // upwards. With a window of 1200 x 1000 on a picture of 600 x 500, logical (300, 250) lands on
  // (150, 500 - 125) = (150, 375).
  append(Record(kEmrSetViewportOrgEx).i32(target.left).i32(target.bottom));
  append(Record(kEmrSetViewportExtEx)
             .i32(clampToInt32(int64_t{target.right} - target.left))
             .i32(clampToInt32(int64_t{target.top} - target.bottom)));
}

std::vector<uint8_t> EmfSurface::finish() {
  // A second call returns the same bytes without closing the recording twice.
  if (finished_) return bytes_;
  finished_ = true;
  // Stock objects are selected first because an object still selected in a device context should
  // not be deleted.
  append(Record(kEmrSelectObject).u32(kStockBlackPen));
  append(Record(kEmrSelectObject).u32(kStockSystemFont));
  // Still 0 when no shape was drawn; then the context holds its original brush and needs no reset.
  if (brush_ != 0) append(Record(kEmrSelectObject).u32(kStockWhiteBrush));
  for (const auto& entry : pens_) append(Record(kEmrDeleteObject).u32(entry.second));
  for (const auto& entry : fonts_) append(Record(kEmrDeleteObject).u32(entry.second));
  for (const auto& entry : brushes_) append(Record(kEmrDeleteObject).u32(entry.second));
  // The record is 8 + 12 = 20 bytes long, and a reader can find its start from that last word.
  append(Record(kEmrEof).u32(0).u32(16).u32(20));  // no palette; the last word is the record's size
  // The totals are stored after the end record is appended, so they include it.
  store32(bytes_, 48, static_cast<uint32_t>(bytes_.size()));
  store32(bytes_, 52, recordCount_);
  // nextHandle_ is one more than the number of objects made, which is the table size with index 0
  // counted: two pens and a font give 4.
  bytes_[56] = static_cast<uint8_t>(nextHandle_);
  bytes_[57] = static_cast<uint8_t>(nextHandle_ >> 8);
  return bytes_;
}

EmfDescription exportedMetafileDescription() {
  return EmfDescription{"TORVA", "save"};
}

namespace {

// Runs the drawing against a fresh surface; the bytes returned are a copy that does not depend on
// the surface.
std::vector<uint8_t> recordPicture(const PictureDrawing& picture, const EmfFrame& frame,
                                   const PictureColors& colors) {
  EmfSurface surface(frame, exportedMetafileDescription());
  picture(surface, colors);
  return surface.finish();
}

bool writeBytes(std::ostream& out, const std::vector<uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool writeEmf(const ProblemState& state, std::ostream& out, const EmfFrame& frame,
              const PictureColors& colors) {
  // Tested before recording, so an unusable frame leaves the stream untouched.
  if (emfFrameError(frame)) return false;
  return writeBytes(out, recordPicture(flowNetDrawing(state), frame, colors));
}

std::optional<std::string> writeEmfFile(const ProblemState& state, const std::string& path,
                                        const EmfFrame& frame) {
  // Goes through the overload with colours, which builds the drawing and passes it to the last
  // one, where the check, recording and saving take place.
  return writeEmfFile(state, path, frame, PictureColors{});
}

std::optional<std::string> writeEmfFile(const ProblemState& state, const std::string& path,
                                        const EmfFrame& frame, const PictureColors& colors,
                                        const SaveSystemCalls& calls) {
  return writeEmfFile(flowNetDrawing(state), path, frame, colors, calls);
}

std::optional<std::string> writeEmfFile(const PictureDrawing& picture, const std::string& path,
                                        const EmfFrame& frame, const PictureColors& colors,
                                        const SaveSystemCalls& calls) {
  if (auto why = emfFrameError(frame)) return "Could not record the metafile " + path + ": " + *why;
  // Record first: the file is only touched once the picture is complete.
  const std::vector<uint8_t> bytes = recordPicture(picture, frame, colors);
  // The lambda refers to the local bytes, so it must be called before this function returns.
  return saveExportFile(
      path, [&](std::ostream& out) { return writeBytes(out, bytes); }, calls);
}

}  // namespace quorlan
