// An enhanced metafile (EMF) recording of the picture, in the published format
// that office and drawing programs read.
//
// EmfSurface is a DrawingSurface that records what is drawn on it as EMF records
// in memory; finish() closes the recording and returns the file's bytes. The
// records used are the few the picture needs:
//   HEADER (frame, reference device, description), SETMAPMODE anisotropic with
//   window and viewport origins and extents (the logical window stretched over
//   the picture, y up), SETBKMODE opaque, SETTEXTALIGN top-left, SETTEXTCOLOR,
//   SETBKCOLOR, CREATEPEN (solid, width 0), EXTCREATEFONTINDIRECTW (fixed pitch,
//   modern family, no face name), CREATEBRUSHINDIRECT (solid, for filled
//   ellipses), SELECTOBJECT, DELETEOBJECT, MOVETOEX, LINETO, ELLIPSE,
//   EXTTEXTOUTW, EOF.
// Device units are the pixels of the reference device (the screen); the frame is
// in hundredths of a millimetre.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/safe_save.h"
#include "plot/drawing_surface.h"
#include "plot/picture_drawing.h"

namespace quorlan {

struct ProblemState;
struct PictureColors;

// The picture's size and the reference device it is recorded against.
struct EmfFrame {
  int32_t pictureWidth = 0;  // the client area, in device pixels
  int32_t pictureHeight = 0;
  int32_t deviceWidthPixels = 0;  // HORZRES, VERTRES
  int32_t deviceHeightPixels = 0;
  int32_t deviceWidthMillimetres = 0;  // HORZSIZE, VERTSIZE
  int32_t deviceHeightMillimetres = 0;
};

// A reference device of exactly 96 dots per inch (1920 x 1440 pixels on
// 508 x 381 mm), for pictures made without a screen.
EmfFrame emfFrameAt96Dpi(int32_t pictureWidth, int32_t pictureHeight);

// The frame for a picture on a screen of the given size in pixels and
// millimetres (millimetres rounded to whole ones, as the screen reports them);
// 96 dots per inch when the screen's sizes are unknown (0 or below).
EmfFrame emfFrameForScreen(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidthPixels,
                           int32_t screenHeightPixels, double screenWidthMillimetres,
                           double screenHeightMillimetres);

// The picture frame in hundredths of a millimetre: each coordinate of the
// picture rectangle (0, 0, width, height) as x * HORZSIZE * 100 / HORZRES and
// y * VERTSIZE * 100 / VERTRES, in integer arithmetic, truncating.
struct EmfRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const EmfRect&) const = default;
};
EmfRect emfPictureFrame(const EmfFrame& frame);

// Why a frame cannot be recorded (sizes of 0 or below), or nullopt.
std::optional<std::string> emfFrameError(const EmfFrame& frame);

// The two strings of the header's description.
struct EmfDescription {
  std::string application;  // e.g. "TORVA"
  std::string picture;      // e.g. "save"
};

// The description of an exported metafile: application "TORVA", picture "save".
EmfDescription exportedMetafileDescription();

class EmfSurface : public DrawingSurface {
 public:
  // The frame must pass emfFrameError. Text is taken as UTF-8.
  EmfSurface(const EmfFrame& frame, const EmfDescription& description);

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
  bool IsPrinting() const override { return false; }

  // Selects the stock objects back, deletes the objects made, ends the recording
  // and returns the whole metafile. Nothing may be drawn afterwards.
  std::vector<uint8_t> finish();

 private:
  struct Record;
  void append(const Record& record);
  uint32_t handleFor(const Pen& pen);
  uint32_t handleFor(const FontRequest& font);
  uint32_t brushFor(Color color);

  EmfFrame frame_;
  std::vector<uint8_t> bytes_;
  uint32_t recordCount_ = 0;
  uint32_t nextHandle_ = 1;  // index 0 is the metafile itself
  std::vector<std::pair<Pen, uint32_t>> pens_;
  std::vector<std::pair<FontRequest, uint32_t>> fonts_;
  std::vector<std::pair<Color, uint32_t>> brushes_;
  uint32_t brush_ = 0;  // the brush selected last; 0: the stock brush of a fresh context
  Pen pen_{kBlack};
  FontRequest font_{};
  bool finished_ = false;
};

// The picture of the state drawn into a metafile with the description "TORVA" /
// "save"; false when the frame is unusable or the stream fails.
bool writeEmf(const ProblemState& state, std::ostream& out, const EmfFrame& frame,
              const PictureColors& colors);

// The same to a file through the atomic save. Returns nullopt on success, else
// the message to show, naming the file.
std::optional<std::string> writeEmfFile(const ProblemState& state, const std::string& path,
                                        const EmfFrame& frame);
std::optional<std::string> writeEmfFile(const ProblemState& state, const std::string& path,
                                        const EmfFrame& frame, const PictureColors& colors,
                                        const SaveSystemCalls& calls = {});
// The same for any picture (a zoomed view).
std::optional<std::string> writeEmfFile(const PictureDrawing& picture, const std::string& path,
                                        const EmfFrame& frame, const PictureColors& colors = {},
                                        const SaveSystemCalls& calls = {});

}  // namespace quorlan
