// Wells edited with the mouse on the plan picture, without widgets: where a well
// shows in a window, which well a point hits, how a mouse position becomes a
// position in the plan, the changes a click, a drag, Delete and the rate editor
// make, and where a well is after the calculation's sort by y.
//
// Wells are named by their number in the wells table: their index in the list
// plus one, at the moment the text is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "forms/form_fields.h"
#include "model/problem_state.h"
#include "plot/contour_tracer.h"
#include "plot/device_mapping.h"

namespace quorlan {

// A click within this many pixels of a well takes it; farther from every well it adds one.
inline constexpr double kWellHitRadius = 6.0;
// The pointer must move this far with the button held before a well moves.
inline constexpr double kWellDragThreshold = 3.0;
// The rate of the first well added by mouse; later ones take the last rate used.
inline constexpr float kFirstNewWellRate = -100.0f;

struct PixelPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PlanPoint {
  double x = 0.0;
  double y = 0.0;
};

// The picture's mapping between the plan and the pixels of a window `width` by
// `height` (y down), as the view stretches the logical window over it: the
// picture's DeviceMapping in the editor's terms.
class PictureMapping {
 public:
  // Nothing when the picture has no frame (see plotTransform) or the window no area.
  static std::optional<PictureMapping> of(const ProblemState& state, int width, int height);
  // The same through the mapping of the picture as shown (a zoomed one, say).
  static std::optional<PictureMapping> of(const PlotTransform& transform, int width, int height);
  // ... drawn into `target` of the window rather than over all of it.
  static std::optional<PictureMapping> of(const PlotTransform& transform, const DeviceRect& target);

  PixelPoint toPixels(PlanPoint point) const;
  PlanPoint toPlan(PixelPoint pixel) const;
  bool insideFrame(PixelPoint pixel) const;
  // The larger of the plan lengths one pixel spans along x and along y.
  double planPerPixel() const;

 private:
  explicit PictureMapping(const DeviceMapping& device) : device_(device) {}
  DeviceMapping device_;
};

// The well nearest to `pixel` within kWellHitRadius (of equally near ones the first).
std::optional<int32_t> wellAt(const std::vector<Well>& wells, const PictureMapping& mapping,
                              PixelPoint pixel);

// A plan coordinate from the pointer, rounded to the power of ten at or below the
// length of a pixel, so that wells placed by hand have plain values; never finer
// than the wells table's four decimals.
float snappedCoordinate(double value, double planPerPixel);

// Where the well at `index` is after a calculation that ordered the wells as
// `order` (a calculation's wellOrder: entry k the index before the sort of the
// well at k); `index` itself when the order does not hold it.
int32_t positionAfterSort(const std::vector<int32_t>& order, int32_t index);

// Which of `wells` is `well`, last seen at `index`: that index when it is still
// there, else the one well equal to it. Nothing when it cannot be told.
std::optional<int32_t> findWell(const std::vector<Well>& wells, int32_t index, const Well& well);

// Why the problem cannot take one more well (the well limit, or the grid the wells
// form left with the rows every well adds), or nothing.
std::optional<std::string> addWellRefusal(const ProblemState& state);

// The changes, through the list mutators so the file's lists keep their lengths.
void addWell(ProblemState& state, const Well& well);
void removeWell(ProblemState& state, int32_t index);
void moveWell(ProblemState& state, int32_t index, float x, float y);
void setWellRate(ProblemState& state, int32_t index, float rate);

// "Well 2  X: 800  Y: 500  Rate: -200".
std::string wellDescription(const ProblemDefinition& problem, int32_t index);
// "Well 2".
std::string wellName(int32_t index);

// The rate editor: "Well Rate", one field.
inline constexpr const char* kWellRateTitle = "Well Rate";
const std::vector<FieldSpec>& wellRateFields();
FieldTexts loadWellRateTexts(float rate);
// The rate, or the refusal of its text.
std::variant<float, FieldRefusal> convertWellRate(const FieldTexts& texts);

}  // namespace quorlan
