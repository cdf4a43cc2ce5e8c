/*
 * Plays drawing calls into an EmfSurface, takes the finished metafile as bytes and reads them back
 * to check what the calls left there. record() runs a drawing callback and finishes the surface,
 * records() cuts the bytes into views, ofType() picks out one kind, and u32() and i32() read
 * fields at fixed offsets inside a record. Some tests also pass the records to libUEMF, so that
 * the checks do not rest on these helpers alone. The last tests compare a whole flow net with the
 * same drawing on a RecordingSurface, and check what a save leaves on disk when it succeeds and
 * when it fails.
 */
#include "output/emf_surface.h"

#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/problem_state.h"
#include "plot/flow_net_drawing.h"
#include "plot/recording_surface.h"
#include "support/head_lines_state.h"

namespace quorlan {
namespace {

namespace fs = std::filesystem;

}  // namespace

// GoogleTest finds this by argument-dependent lookup, which ignores the unnamed namespace when the
// type is declared outside it. That is why the unnamed namespace is closed before this function
// and opened again after it.
void PrintTo(const EmfRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Record types the tests look for.
constexpr uint32_t kHeader = 1, kEof = 14, kSetWindowExtEx = 9, kSetViewportExtEx = 11,
                   kSetViewportOrgEx = 12, kSetMapMode = 17, kMoveToEx = 27, kSelectObject = 37,
                   kCreatePen = 38, kDeleteObject = 40, kLineTo = 54, kExtCreateFont = 82, kExtTextOutW = 84,
                   kSetTextColor = 24, kSetBkColor = 25;

// Copying the bytes avoids a misaligned read through a cast pointer. The range is not checked: at
// + 4 must not exceed the size of the buffer.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);  // the tests run on little-endian machines
  return v;
}
// Reinterprets the same four bytes as signed, so that 0xFFFFFE20 reads as -480, the form in which
// an upward viewport height is stored.
int32_t i32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(u32(b, at));
}

// Holds positions, not bytes, so the buffer must be kept to read the fields. The offset counts
// from the start of the metafile and the size includes the eight bytes of type and size; the
// fields of a record therefore begin at offset + 8.
struct RecordView {
  uint32_t type;
  size_t offset;
  uint32_t size;
};

// Splits a metafile into its records, checking the framing as a reader would.
std::vector<RecordView> records(const std::vector<uint8_t>& b) {
  std::vector<RecordView> all;
  size_t at = 0;
  while (at < b.size()) {
    // EXPECT only notes a failure and carries on, so the break below repeats the condition.
    // Without it a cut-off tail would be read past the end of the buffer.
    EXPECT_LE(at + 8, b.size());
    if (at + 8 > b.size()) break;
    const RecordView r{u32(b, at), at, u32(b, at + 4)};
    EXPECT_GE(r.size, 8u) << "record " << all.size();
    EXPECT_EQ(r.size % 4, 0u) << "record " << all.size();
    EXPECT_LE(at + r.size, b.size());
    // A size of 0 would keep the loop at the same place for ever, and one that is too large would
    // give a view past the end. A size that is merely no multiple of 4 is reported but still
    // followed.
    if (r.size < 8 || at + r.size > b.size()) break;
    all.push_back(r);
    at += r.size;
  }
  return all;
}

// Keeps the order of the file, so index 0 is the first record of that type written. With none
// found the result is empty, and the callers' at(0) then throws, which GoogleTest reports as a
// failure.
std::vector<RecordView> ofType(const std::vector<RecordView>& all, uint32_t type) {
  std::vector<RecordView> some;
  for (const auto& r : all)
    if (r.type == type) some.push_back(r);
  return some;
}

// The header stores the length at 60, counted in UTF-16 units with the zeros included, and the
// start at 64, counted from the beginning of the file. The text is read by length and not up to a
// zero, because zeros separate the two names. Each unit is put together from its low byte and then
// its high byte.
std::u16string description(const std::vector<uint8_t>& b) {
  const uint32_t count = u32(b, 60);
  const uint32_t offset = u32(b, 64);
  std::u16string text;
  for (uint32_t i = 0; i < count; ++i)
    text.push_back(static_cast<char16_t>(b[offset + 2 * i] | (b[offset + 2 * i + 1] << 8)));
  return text;
}

// The callback runs before finish(), which closes the metafile and hands over its bytes. The names
// are fixed here; a test that needs other ones makes its own surface.
std::vector<uint8_t> record(const EmfFrame& frame, const std::function<void(EmfSurface&)>& draw) {
  EmfSurface surface(frame, EmfDescription{"TORVA", "save"});
  draw(surface);
  return surface.finish();
}

// A picture of 640 x 480 pixels on a device of 1920 x 1080 pixels that measures 477 x 268
// millimetres.
const EmfFrame kScreen{640, 480, 1920, 1080, 477, 268};

TEST(EmfHeader, CarriesSignatureSizesAndDescription) {
  const std::vector<uint8_t> b = record(kScreen, [](EmfSurface&) {});
  const auto all = records(b);
  // Even an empty drawing has a header and an end record. The test must stop here if they are
  // missing, since front() and back() need elements.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all.front().type, kHeader);
  EXPECT_EQ(all.front().offset, 0u);
  EXPECT_EQ(all.back().type, kEof);
  EXPECT_EQ(u32(b, 40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(u32(b, 44), 0x00010000u);  // version
  EXPECT_EQ(u32(b, 48), b.size());     // bytes
  EXPECT_EQ(u32(b, 52), all.size());   // records
  EXPECT_EQ(u32(b, 68), 0u);           // palette entries
  // Reference device: pixels, millimetres, micrometres.
  EXPECT_EQ(i32(b, 72), 1920);
  EXPECT_EQ(i32(b, 76), 1080);
  EXPECT_EQ(i32(b, 80), 477);
  EXPECT_EQ(i32(b, 84), 268);
  // The micrometres repeat the millimetres times 1000: 477 becomes 477000.
  EXPECT_EQ(i32(b, 100), 477000);
  EXPECT_EQ(i32(b, 104), 268000);
  // Bounds: the picture in device pixels, inclusive.
  EXPECT_EQ(i32(b, 8), 0);
  EXPECT_EQ(i32(b, 12), 0);
  EXPECT_EQ(i32(b, 16), 639);
  EXPECT_EQ(i32(b, 20), 479);
  // Description: both names ended by a zero, then one more zero.
  EXPECT_EQ(u32(b, 60), 12u);
  EXPECT_GE(u32(b, 64), 88u);
  // The 12 units take 24 bytes, and the text must end inside the header record itself.
  EXPECT_LE(u32(b, 64) + 24, all.front().size);
  // The length is passed because the literal contains zeros; without it the string would end after
  // the first name.
  EXPECT_EQ(description(b), std::u16string(u"TORVA\0save\0\0", 12));
  // EOF: no palette, its own size as the last word.
  const RecordView eof = all.back();
  EXPECT_EQ(eof.size, 20u);
  EXPECT_EQ(u32(b, eof.offset + 8), 0u);
  EXPECT_EQ(u32(b, eof.offset + 16), 20u);
}

TEST(EmfHeader, DescriptionTakesAnyNames) {
  EmfSurface surface(kScreen, EmfDescription{"ImageName", "Copy"});
  const std::vector<uint8_t> b = surface.finish();
  // 9 letters and a zero, 4 letters and a zero, and the closing zero make 16 units.
  EXPECT_EQ(description(b), std::u16string(u"ImageName\0Copy\0\0", 16));
}

// The name becomes the suffix of the test's name, so it must be unique within the suite and hold
// only letters, digits and underscores.
struct FrameCase {
  const char* name;
  EmfFrame frame;
  EmfRect expected;  // hundredths of a millimetre
};

// Without this GoogleTest would print the raw bytes of the struct in a failure. It belongs in the
// unnamed namespace because FrameCase is declared there.
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class EmfFrameTest : public ::testing::TestWithParam<FrameCase> {};

// Checks the calculated frame and the one stored in the header against the same expectation, so
// the two cannot drift apart. The header keeps it at 24 to 39 as left, top, right and bottom.
TEST_P(EmfFrameTest, FrameIsThePictureScaledByTheScreensPhysicalSize) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(emfPictureFrame(c.frame), c.expected);
  const std::vector<uint8_t> b = record(c.frame, [](EmfSurface&) {});
  EXPECT_EQ(i32(b, 24), c.expected.left);
  EXPECT_EQ(i32(b, 28), c.expected.top);
  EXPECT_EQ(i32(b, 32), c.expected.right);
  EXPECT_EQ(i32(b, 36), c.expected.bottom);
}

// 640 * 477 * 100 / 1920 = 15900, 480 * 268 * 100 / 1080 = 11911.1 -> 11911.
INSTANTIATE_TEST_SUITE_P(
    Screens, EmfFrameTest,
    ::testing::Values(FrameCase{"Screen640x480", {640, 480, 1920, 1080, 477, 268}, {0, 0, 15900, 11911}},
                      FrameCase{"TwiceAsWide", {1280, 480, 1920, 1080, 477, 268}, {0, 0, 31800, 11911}},
                      FrameCase{"TwiceAsHigh", {640, 960, 1920, 1080, 477, 268}, {0, 0, 15900, 23822}},
                      // 641 * 47700 / 1920 = 15924.8 and 481 * 26800 / 1080 = 11935.9, truncated
                      FrameCase{"Truncates", {641, 481, 1920, 1080, 477, 268}, {0, 0, 15924, 11935}},
                      // 96 dpi: 2540 / 96 hundredths of a millimetre per pixel
                      FrameCase{"At96Dpi", emfFrameAt96Dpi(960, 480), {0, 0, 25400, 12700}},
                      // products beyond 32 bits: 40000 * 2000 * 100
                      FrameCase{
                          "LargeNumbers", {40000, 40000, 4000, 4000, 2000, 2000}, {0, 0, 2000000, 2000000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmfFrame, ScreenSizesOrNinetySixDotsPerInch) {
  struct Case {
    double widthMm, heightMm;
    int32_t widthPx, heightPx;
    EmfFrame expected;
  };
  // The fallback replaces the whole device: a width of 0 also discards the good height of 268. NaN
  // needs a case of its own because each ordered comparison with it is false, so a plain check for
  // zero or less would let it through. 1e300 is finite but fits no 32-bit integer.
  const Case cases[] = {
      {476.6, 268.2, 1920, 1080, {640, 480, 1920, 1080, 477, 268}},  // millimetres rounded
      {0.0, 268.0, 1920, 1080, emfFrameAt96Dpi(640, 480)},           // no physical size
      {477.0, 268.0, 0, 1080, emfFrameAt96Dpi(640, 480)},            // no pixel size
      {std::nan(""), 268.0, 1920, 1080, emfFrameAt96Dpi(640, 480)},  //
      {1e300, 268.0, 1920, 1080, emfFrameAt96Dpi(640, 480)},         //
  };
  for (const Case& c : cases) {
    const EmfFrame f = emfFrameForScreen(640, 480, c.widthPx, c.heightPx, c.widthMm, c.heightMm);
    EXPECT_EQ(f.deviceWidthMillimetres, c.expected.deviceWidthMillimetres) << c.widthMm;
    EXPECT_EQ(f.deviceHeightMillimetres, c.expected.deviceHeightMillimetres) << c.widthMm;
    EXPECT_EQ(f.deviceWidthPixels, c.expected.deviceWidthPixels) << c.widthMm;
    EXPECT_EQ(f.deviceHeightPixels, c.expected.deviceHeightPixels) << c.widthMm;
    // The picture keeps its requested size whichever device is chosen.
    EXPECT_EQ(f.pictureWidth, 640);
    EXPECT_EQ(f.pictureHeight, 480);
  }
}

// An empty result means that the frame can be used. The bad frames have a zero or negative size in
// one place each, except the last: its sizes are all positive, but 2000000000 * 477 * 100 / 1 is
// far beyond a 32-bit coordinate.
TEST(EmfFrame, UnusableSizesAreRefused) {
  EXPECT_FALSE(emfFrameError(kScreen).has_value());
  for (EmfFrame f : {EmfFrame{0, 480, 1920, 1080, 477, 268}, EmfFrame{640, -1, 1920, 1080, 477, 268},
                     EmfFrame{640, 480, 0, 1080, 477, 268}, EmfFrame{640, 480, 1920, 1080, 0, 268},
                     EmfFrame{640, 480, 1920, 1080, 477, 0}, EmfFrame{2000000000, 480, 1, 1080, 477, 268}})
    EXPECT_TRUE(emfFrameError(f).has_value()) << f.pictureWidth << " " << f.deviceWidthPixels;
}

TEST(EmfFrame, AnUnusableFrameStillGivesAWellFormedRecording) {
  // Callers check emfFrameError first; a surface made without that check must
  // not divide by zero or overflow, and still close properly.
  for (EmfFrame f : {EmfFrame{}, EmfFrame{INT32_MIN, INT32_MAX, 0, -5, INT32_MAX, INT32_MIN},
                     EmfFrame{INT32_MAX, INT32_MIN, -5, 0, INT32_MIN, INT32_MAX}}) {
    // Setting the window and writing text makes the mapping and a text record meet the extreme
    // sizes too, not only the header.
    const std::vector<uint8_t> b = record(f, [](EmfSurface& s) {
      s.SetLogicalWindow(1200, 1000);
      s.TextOut(0, 0, "x");
    });
    const auto all = records(b);
    // back() on an empty vector is undefined, so the test stops here if no record could be read.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().type, kEof);
    EXPECT_EQ(u32(b, 48), b.size());
  }
}

TEST(EmfSurface, RecordsTheMappingPensTextAndLines) {
  const std::vector<uint8_t> b = record(kScreen, [](EmfSurface& s) {
    // The drawing area is the picture in pixels, not the device of 1920 x 1080.
    EXPECT_EQ(s.GetDrawingRect(), (DeviceRect{0, 0, 640, 480}));
    EXPECT_FALSE(s.IsPrinting());
    s.SetLogicalWindow(1200, 1000);
    s.SetTextColor(Color{1, 2, 3});
    s.SetBkColor(Color{250, 251, 252});
    // Selecting returns what was selected before, so a caller can put it back. On a new surface
    // that is the default font and the black pen.
    EXPECT_EQ(s.SelectFont(FontRequest{23, 14, 400}), FontRequest{});
    EXPECT_EQ(s.SelectPen(Pen{kBlue}), Pen{kBlack});
    s.MoveTo(315, 220);
    s.LineTo(1015, 920);
    // Going from blue to red and back to blue makes three selections but needs two pens only,
    // which the count of pen records checks further down.
    EXPECT_EQ(s.SelectPen(Pen{kRed}), Pen{kBlue});
    EXPECT_EQ(s.SelectPen(Pen{kBlue}), Pen{kRed});  // the blue pen is made once
    s.TextOut(177, 570, "Y\xc2\xb5");               // "Y" and a micro sign
  });
  const auto all = records(b);

  // One map mode record is required before its first entry is indexed.
  ASSERT_EQ(ofType(all, kSetMapMode).size(), 1u);
  EXPECT_EQ(u32(b, ofType(all, kSetMapMode)[0].offset + 8), 8u);  // anisotropic
  const auto windowExt = ofType(all, kSetWindowExtEx).at(0).offset;
  EXPECT_EQ(i32(b, windowExt + 8), 1200);
  EXPECT_EQ(i32(b, windowExt + 12), 1000);
  const auto viewportOrg = ofType(all, kSetViewportOrgEx).at(0).offset;
  EXPECT_EQ(i32(b, viewportOrg + 8), 0);
  EXPECT_EQ(i32(b, viewportOrg + 12), 480);  // y up from the bottom edge
  const auto viewportExt = ofType(all, kSetViewportExtEx).at(0).offset;
  // With these extents and the window at 1200 x 1000, x = 315 lands on 315 * 640 / 1200 = 168 and
  // y = 220 on 480 - 220 * 480 / 1000 = 374.4. The negative height is what makes a larger y lie
  // higher.
  EXPECT_EQ(i32(b, viewportExt + 8), 640);
  EXPECT_EQ(i32(b, viewportExt + 12), -480);

  EXPECT_EQ(u32(b, ofType(all, kSetTextColor).at(0).offset + 8), 0x030201u);  // 0x00bbggrr
  EXPECT_EQ(u32(b, ofType(all, kSetBkColor).at(0).offset + 8), 0xfcfbfau);

  const auto pens = ofType(all, kCreatePen);
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(u32(b, pens[0].offset + 12), 0u);         // solid
  // A pen of width 0 is drawn one pixel wide whatever the mapping, so lines do not grow thicker
  // when the picture is scaled.
  EXPECT_EQ(i32(b, pens[0].offset + 16), 0);          // width 0
  EXPECT_EQ(u32(b, pens[0].offset + 24), 0xff0000u);  // blue
  EXPECT_EQ(u32(b, pens[1].offset + 24), 0x0000ffu);  // red

  const auto fonts = ofType(all, kExtCreateFont);
  ASSERT_EQ(fonts.size(), 1u);
  // Type, size and handle take 12 bytes and the LOGFONTW after them 92. Its fields are therefore
  // found at 12 plus their place in that structure: the pitch and family byte at 12 + 27, the face
  // name at 12 + 28.
  EXPECT_EQ(fonts[0].size, 104u);
  EXPECT_EQ(i32(b, fonts[0].offset + 12), 23);   // height
  EXPECT_EQ(i32(b, fonts[0].offset + 16), 14);   // width
  EXPECT_EQ(i32(b, fonts[0].offset + 28), 400);  // weight
  EXPECT_EQ(b[fonts[0].offset + 39], 0x31);      // fixed pitch, modern family
  EXPECT_EQ(b[fonts[0].offset + 40], 0);         // no face name

  const auto move = ofType(all, kMoveToEx).at(0).offset;
  EXPECT_EQ(i32(b, move + 8), 315);
  EXPECT_EQ(i32(b, move + 12), 220);
  const auto line = ofType(all, kLineTo).at(0).offset;
  EXPECT_EQ(i32(b, line + 8), 1015);
  EXPECT_EQ(i32(b, line + 12), 920);

  const auto texts = ofType(all, kExtTextOutW);
  ASSERT_EQ(texts.size(), 1u);
  const size_t t = texts[0].offset;
  EXPECT_EQ(i32(b, t + 36), 177);  // reference point, logical
  EXPECT_EQ(i32(b, t + 40), 570);
  const uint32_t chars = u32(b, t + 44);
  // The three UTF-8 bytes of the text become two UTF-16 units. The reads below depend on that
  // count.
  ASSERT_EQ(chars, 2u);
  // Offsets to the string and to the spacing array count from the start of the record, so t is
  // added to each before reading.
  const uint32_t stringAt = u32(b, t + 48);
  EXPECT_EQ(b[t + stringAt], 'Y');
  EXPECT_EQ(b[t + stringAt + 1], 0);
  EXPECT_EQ(b[t + stringAt + 2], 0xb5);
  EXPECT_EQ(b[t + stringAt + 3], 0x00);
  const uint32_t dxAt = u32(b, t + 72);
  // The spacing array must follow the string, 2 bytes for each unit, and end inside the record
  // with 4 bytes for each unit.
  EXPECT_GE(dxAt, stringAt + 2 * chars);
  EXPECT_LE(dxAt + 4 * chars, texts[0].size);
  EXPECT_EQ(i32(b, t + dxAt), 14);  // the average width of the fixed-pitch font
  EXPECT_EQ(i32(b, t + dxAt + 4), 14);

  // Every object made is selected out and deleted before the end, and its index
  // lies within the header's handle count.
  const uint32_t handles = u32(b, 56) & 0xffffu;
  // Two pens and one font make three objects. Index 0 of the handle table is reserved, so the
  // count in the header is one above the highest index in use.
  const auto deleted = ofType(all, kDeleteObject);
  EXPECT_EQ(deleted.size(), 3u);
  for (const auto& r : deleted) EXPECT_LT(u32(b, r.offset + 8), handles);
  const auto selects = ofType(all, kSelectObject);
  EXPECT_GE(selects.size(), 2u);
  // GDI objects should not be deleted while selected, so stock objects take their place at the
  // end, the pen first and then the font. Stock handles have the top bit set and need no place in
  // the handle table.
  EXPECT_EQ(u32(b, selects[selects.size() - 2].offset + 8), 0x80000007u);  // stock black pen
  EXPECT_EQ(u32(b, selects.back().offset + 8), 0x8000000Du);               // stock font
}

TEST(EmfSurface, EveryRecordPassesAnIndependentReader) {
  const std::vector<uint8_t> b = record(kScreen, [](EmfSurface& s) {
    s.SetLogicalWindow(1200, 1000);
    s.SelectFont(FontRequest{23, 14, 400});
    s.SelectPen(Pen{kRed});
    s.MoveTo(1, 2);
    s.LineTo(3, 4);
    // Five and three characters give strings of 10 and 6 bytes, neither a multiple of 4, so these
    // records are well formed only if they are padded.
    s.TextOut(5, 6, "  100");
    s.TextOut(5, 6, "odd");
  });
  // U_emf_record_safe returns 0 for a record whose contents do not fit its own size.
  for (const auto& r : records(b))
    EXPECT_NE(U_emf_record_safe(reinterpret_cast<const char*>(b.data() + r.offset)), 0)
        << "record type " << r.type << " at " << r.offset;
}

// The wells with their markers, read back by the independent reader: each ellipse
// in the box the picture gave it, filled with a solid brush of the pen's colour
// or hollow with the stock null brush, and the brushes released at the end.
TEST(EmfSurface, EllipsesCarryTheirBoxAndBrush) {
  ProblemState state;
  state.problem.problemType = 3;
  state.display.annotations.wellMarkers = true;
  // This surface has the same size as kScreen, so both drawings are laid out alike and their boxes
  // can be compared directly.
  RecordingSurface view(DeviceRect{0, 0, 640, 480});
  drawFlowNet(state, view);
  std::vector<DrawOp> expected;
  for (const DrawOp& op : view.ops())
    if (op.kind == DrawOpKind::ellipse) expected.push_back(op);
  // Requires the two markers before comparing, so that a picture without any cannot pass.
  ASSERT_EQ(expected.size(), 2u);

  EmfSurface surface(kScreen, EmfDescription{"TORVA", "save"});
  drawFlowNet(state, surface);
  const std::vector<uint8_t> b = surface.finish();
  const auto all = records(b);
  // Brushes by handle index, filled while the records are replayed in order. Entries stay after a
  // delete, because the last check counts the deletes against them; this relies on an index not
  // being given to a pen or font later.
  std::map<uint32_t, U_LOGBRUSH> brushes;
  uint32_t selectedBrush = 0x80000000;  // a fresh context's white brush
  size_t drawn = 0;
  for (const auto& r : all) {
    const char* record = reinterpret_cast<const char*>(b.data() + r.offset);
    ASSERT_NE(U_emf_record_safe(record), 0) << "record type " << r.type;
    if (r.type == U_EMR_CREATEBRUSHINDIRECT) {
      const auto* create = reinterpret_cast<const U_EMRCREATEBRUSHINDIRECT*>(record);
      brushes[create->ihBrush] = create->lb;
    }
    if (r.type == U_EMR_SELECTOBJECT) {
      const uint32_t handle = reinterpret_cast<const U_EMRSELECTOBJECT*>(record)->ihObject;
      // Pens and fonts are selected by the same record type. Only a stock brush or an index known
      // as a brush changes the selected brush; other handles are passed over.
      if (handle == 0x80000005u || handle == 0x80000000u || brushes.count(handle) != 0)
        selectedBrush = handle;
    }
    if (r.type != U_EMR_ELLIPSE) continue;
    // Stops before reading past the expected ellipses if the metafile holds more of them.
    ASSERT_LT(drawn, expected.size());
    const DrawOp& want = expected[drawn++];
    const U_RECTL box = reinterpret_cast<const U_EMRELLIPSE*>(record)->rclBox;
    EXPECT_EQ(box.left, want.box.left);
    EXPECT_EQ(box.right, want.box.right);
    // The y axis points up, so the box has its larger y at the top. The record may store the two
    // edges in either order, hence the max and min.
    EXPECT_EQ(std::max(box.top, box.bottom), want.box.top);
    EXPECT_EQ(std::min(box.top, box.bottom), want.box.bottom);
    if (want.filled) {
      // The brush must exist before it is looked up, since operator[] would add an empty one and
      // spoil the final count.
      ASSERT_EQ(brushes.count(selectedBrush), 1u);
      EXPECT_EQ(brushes[selectedBrush].lbStyle, static_cast<uint32_t>(U_BS_SOLID));
      EXPECT_EQ(brushes[selectedBrush].lbColor.Red, 0);  // the black pen of the markers
    } else {
      EXPECT_EQ(selectedBrush, 0x80000005u);  // the stock null brush
    }
  }
  // The loop catches surplus ellipses; this catches missing ones.
  EXPECT_EQ(drawn, expected.size());
  EXPECT_EQ(selectedBrush, 0x80000000u);  // the white brush back at the end
  size_t deletedBrushes = 0;
  // Deletes of pens and fonts add 0 because their handles are not in the map, so the sum counts
  // brushes only.
  for (const auto& r : ofType(all, kDeleteObject)) deletedBrushes += brushes.count(u32(b, r.offset + 8));
  EXPECT_EQ(deletedBrushes, brushes.size());
}

// A polygon read back by the independent reader: its points in order, its
// bounds, and the brush that fills it (the pen's colour) or none.
TEST(EmfSurface, PolygonsCarryTheirPointsAndBrush) {
  const std::vector<LogicalPoint> points{{10, 20}, {300, 40}, {150, 400}};
  const std::vector<uint8_t> b = record(kScreen, [&](EmfSurface& s) {
    s.SetLogicalWindow(1200, 1000);
    // The colour differs from the default black pen, so a fill that ignored the selected pen would
    // show up in the green value.
    s.SelectPen(Pen{Color{0, 153, 153}});
    s.Polygon(points, true);
    s.Polygon(points, false);
  });
  std::map<uint32_t, U_LOGBRUSH> brushes;
  uint32_t selectedBrush = 0x80000000u;
  std::vector<uint32_t> fills;
  for (const auto& r : records(b)) {
    const char* rec = reinterpret_cast<const char*>(b.data() + r.offset);
    ASSERT_NE(U_emf_record_safe(rec), 0) << "record type " << r.type;
    if (r.type == U_EMR_CREATEBRUSHINDIRECT) {
      const auto* create = reinterpret_cast<const U_EMRCREATEBRUSHINDIRECT*>(rec);
      brushes[create->ihBrush] = create->lb;
    }
    if (r.type == U_EMR_SELECTOBJECT) {
      const uint32_t handle = reinterpret_cast<const U_EMRSELECTOBJECT*>(rec)->ihObject;
      if (handle == 0x80000005u || handle == 0x80000000u || brushes.count(handle) != 0) selectedBrush = handle;
    }
    // Only the record with 32-bit points counts. If the polygons were written in another form,
    // fills would stay empty and the size check at the end would fail.
    if (r.type != U_EMR_POLYGON) continue;
    const auto* polygon = reinterpret_cast<const U_EMRPOLYGON*>(rec);
    // The count equals the points passed in: the first point is not repeated, as a polygon closes
    // itself. It also guards the indexing below.
    ASSERT_EQ(polygon->cptl, points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(polygon->aptl[i].x, points[i].x);
      EXPECT_EQ(polygon->aptl[i].y, points[i].y);
    }
    // The bounds are in logical units like the points, with x from 10 to 300, and are not scaled
    // to pixels.
    EXPECT_EQ(polygon->rclBounds.left, 10);
    EXPECT_EQ(polygon->rclBounds.right, 300);
    EXPECT_EQ(std::max(polygon->rclBounds.top, polygon->rclBounds.bottom), 400);
    // The brush is noted at the moment of drawing, because later records select others. Entry 0 is
    // the filled polygon and entry 1 the hollow one.
    fills.push_back(selectedBrush);
  }
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(brushes.count(fills[0]), 1u);
  EXPECT_EQ(brushes[fills[0]].lbStyle, static_cast<uint32_t>(U_BS_SOLID));
  EXPECT_EQ(brushes[fills[0]].lbColor.Green, 153);
  EXPECT_EQ(fills[1], 0x80000005u);  // hollow: the stock null brush
}

ProblemState stateWithHeadLines() {
  return fixtures::headLinesState();
}

// Draws the same state on a RecordingSurface and through writeEmf, then compares the ends of the
// lines and the texts in the order drawn. Both use 640 x 480, and both hold logical coordinates,
// so no scaling is needed.
TEST(EmfPicture, HoldsTheSameDrawingAsTheView) {
  const ProblemState state = stateWithHeadLines();
  RecordingSurface view(DeviceRect{0, 0, 640, 480});
  drawFlowNet(state, view);
  std::ostringstream out;
  ASSERT_TRUE(writeEmf(state, out, kScreen, PictureColors{}));
  const std::string s = out.str();
  const std::vector<uint8_t> b(s.begin(), s.end());
  const auto all = records(b);

  std::vector<std::pair<int32_t, int32_t>> viewLines, emfLines;
  std::vector<std::string> viewTexts;
  for (const DrawOp& op : view.ops()) {
    if (op.kind == DrawOpKind::lineTo) viewLines.emplace_back(op.x, op.y);
    if (op.kind == DrawOpKind::textOut) viewTexts.push_back(op.text);
  }
  for (const auto& r : ofType(all, kLineTo))
    emfLines.emplace_back(i32(b, r.offset + 8), i32(b, r.offset + 12));
  // Guards against two empty drawings that would compare as equal.
  EXPECT_GT(viewLines.size(), 40u);  // frame, ticks and head lines
  EXPECT_EQ(emfLines, viewLines);

  std::vector<std::string> emfTexts;
  for (const auto& r : ofType(all, kExtTextOutW)) {
    std::string text;
    const uint32_t n = u32(b, r.offset + 44), at = u32(b, r.offset + 48);
    // Keeps the low byte of each UTF-16 unit, which restores the text only while the labels are
    // plain ASCII.
    for (uint32_t i = 0; i < n; ++i) text.push_back(static_cast<char>(b[r.offset + at + 2 * i]));
    emfTexts.push_back(text);
  }
  EXPECT_EQ(emfTexts, viewTexts);
  EXPECT_EQ(description(b), std::u16string(u"TORVA\0save\0\0", 12));
  EXPECT_EQ(ofType(all, kCreatePen).size(), 2u);  // black and blue
}

// The frame is checked before the first byte goes out, so a refused picture leaves the stream
// empty.
TEST(EmfPicture, RefusesAnUnusableFrameWithoutWriting) {
  std::ostringstream out;
  EXPECT_FALSE(writeEmf(ProblemState{}, out, EmfFrame{}, PictureColors{}));
  EXPECT_TRUE(out.str().empty());
}

class EmfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("quorlan-emf-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(EmfFileTest, FileHoldsTheStreamedMetafile) {
  const ProblemState state = stateWithHeadLines();
  const fs::path path = dir_ / "test.emf";
  // An empty result means success. The colours are left out here and given as PictureColors{}
  // below, so this also checks that the two agree.
  ASSERT_EQ(writeEmfFile(state, path.string(), emfFrameAt96Dpi(800, 600)), std::nullopt);
  std::ostringstream out;
  ASSERT_TRUE(writeEmf(state, out, emfFrameAt96Dpi(800, 600), PictureColors{}));
  EXPECT_EQ(readFile(path), out.str());
}

TEST_F(EmfFileTest, FailuresNameTheFileAndLeaveWhatWasThere) {
  const ProblemState state = stateWithHeadLines();
  const fs::path missing = dir_ / "missing" / "test.emf";
  // The parent folder does not exist and must not be created; the message has to name the full
  // path.
  auto message = writeEmfFile(state, missing.string(), kScreen);
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(missing.string()), std::string::npos) << *message;
  EXPECT_FALSE(fs::exists(missing));

  const fs::path existing = dir_ / "test.emf";
  std::ofstream(existing) << "old";
  SaveSystemCalls full;
  // Stands in for a full disk: the write fails with ENOSPC and the saving code has to turn that
  // into its message. The other system calls stay as they are.
  full.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  message = writeEmfFile(state, existing.string(), kScreen, PictureColors{}, full);
  EXPECT_EQ(message, "Disk full while accessing " + existing.string() + ".");
  // The old content must survive a failed write, so the target may not be emptied before the new
  // data is complete.
  EXPECT_EQ(readFile(existing), "old");

  // A frame that cannot be used is reported through the same message channel, and again the
  // existing file is untouched.
  message = writeEmfFile(state, existing.string(), EmfFrame{}, PictureColors{});
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find(existing.string()), std::string::npos);
  EXPECT_EQ(readFile(existing), "old");
}

}  // namespace
}  // namespace quorlan
