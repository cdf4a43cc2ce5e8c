// The picture of the flow net: the fitted plot frame with axis letters, ticks and
// labels, the equipotentials in blue and the streamlines in red, drawn from the
// problem state onto any DrawingSurface in the logical window 1200 x 1000.
//
// The layout is given as pure functions so it can be checked by numbers. All
// conversions to integers truncate toward zero; divisions of integers are integer
// divisions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "plot/contour_sink.h"
#include "plot/contour_tracer.h"
#include "plot/drawing_cancelled.h"
#include "plot/drawing_surface.h"
#include "plot/flow_net_contours.h"
#include "plot/flow_net_overlay.h"
#include "plot/trace_contours.h"

namespace quorlan {

inline constexpr int32_t kLogicalWidth = 1200;
inline constexpr int32_t kLogicalHeight = 1000;
// The area the frame is fitted into, and the frame the tick sizes and label
// offsets are measured on.
inline constexpr LogicalRect kPlotArea{180, 220, 1150, 920};
inline constexpr LogicalRect kNominalFrame{180, 220, 1150, 920};

inline constexpr Pen kFramePen{kBlack};
inline constexpr Pen kHeadPen{kBlue};
inline constexpr Pen kStreamPen{kRed};

// The window-text and window colours the text is drawn with.
struct PictureColors {
  Color text = kBlack;
  Color background = kWhite;
};

// Whether the vertical axis is drawn at the plan's scale, yDisplayScale: a plan
// kind's is; a stored type without a kind is drawn at zDisplayScale.
bool drawnAtPlanScale(const ProblemState& state);

// The display scale of the vertical axis: yDisplayScale for a plan kind,
// zDisplayScale otherwise.
float displayScale(const ProblemState& state);

// The plot frame fitted into kPlotArea keeping the proportion W : s H and centred.
// Empty when the plotted domain has no positive finite width or height or the
// scale is not a positive finite number: then nothing but the mapping is drawn.
std::optional<LogicalRect> plotFrame(double width, double height, double scale);
std::optional<LogicalRect> plotFrame(const ProblemState& state);

// The mapping of the picture: the fitted frame, both scales and the domain's lower
// ends. Empty when there is no frame or a scale does not fit a float (a domain
// so small that a logical unit spans less than about 1e-36 of it): such a
// picture would put every point far outside the window, so nothing is drawn.
std::optional<PlotTransform> plotTransform(const ProblemState& state);
// The same for the part `visible` of `domain` (its bounds rounded to float, as
// a window's result holds them): the frame fitted to the whole domain, the scales
// and lower ends those of the visible rectangle. With visible == domain it is the
// mapping of the whole picture.
std::optional<PlotTransform> plotTransform(const WorldRect& domain, const WorldRect& visible, float scale);
// The mapping of a picture of the state, zoomed when `window` is given (see
// DrawOptions::window).
std::optional<PlotTransform> plotTransform(const ProblemState& state, const PictureWindow* window);

// Logical units per world unit, as single-precision floats.
float xScale(const LogicalRect& frame, double width);
float zScale(const LogicalRect& frame, double height);

// The font request of the labels: cell (W + H) / 60 by (W + H) / 100 of the frame.
FontRequest labelFont(const LogicalRect& frame);

// 0 below 0.001 in magnitude, else the truncated decimal logarithm of |value|.
int32_t DigitCount(double value);

// One tick with its label.
struct AxisTick {
  int32_t position = 0;  // y of a vertical-axis tick, x of a horizontal-axis tick
  std::string label;
  int32_t labelX = 0;  // upper-left corner of the label text
  int32_t labelY = 0;
};

// The eleven ticks of each axis.
std::vector<AxisTick> verticalTicks(const LogicalRect& frame, float zScaleValue, double height,
                                    float plotZMin);
std::vector<AxisTick> horizontalTicks(const LogicalRect& frame, float xScaleValue, double width,
                                      float plotXMin);

// Where the axis letters go.
struct AxisLetters {
  int32_t yLetterX = 0, yLetterY = 0;  // "Y"
  int32_t xLetterX = 0, xLetterY = 0;  // "X"
};
AxisLetters axisLetters(const LogicalRect& frame);

// Hinge points and whatever else the picture is told rather than computes.
struct AnnotationExtras;
// The solved discharges of the plan's line elements (plan_element_drawing.h).
struct PlanElementFlows;

struct DrawOptions {
  PictureColors colors;
  ContourSink* observer = nullptr;  // told of every line before it is drawn
  TracerKind tracer = TracerKind::fast;
  int threads = 0;  // for the fast tracer; 0: every core
  // A zoomed view: the state's result holds the fields of the visible rectangle
  // (solvers/window_evaluation.h). The frame stays that of the whole domain; the
  // axes get ticks at round values; the layered problem's streamlines are traced
  // layer by layer over its runs of rows, with the interfaces inside the window.
  const PictureWindow* window = nullptr;
  const AnnotationExtras* annotations = nullptr;  // none: nothing beyond what the state holds
  // Drawn on top of the flow net when given (pathlines, capture zones, ...),
  // within the shown rectangle.
  const FlowNetOverlay* overlay = nullptr;
  // Once set, the drawing throws DrawingCancelled (drawing_cancelled.h) at its next
  // contour piece; what it drew is then incomplete.
  const std::atomic<bool>* cancel = nullptr;
  // The plan's elements are drawn from the definition; with these values the
  // rivers show where they gain and where they lose water.
  const PlanElementFlows* elementFlows = nullptr;
};

// Draws the whole picture of the state on the surface, with the annotations its
// display settings ask for (flow_net_annotations.h). Never changes the state.
void drawFlowNet(const ProblemState& state, DrawingSurface& surface, const DrawOptions& options);
void drawFlowNet(const ProblemState& state, DrawingSurface& surface, const PictureColors& colors = {},
                 ContourSink* observer = nullptr);

}  // namespace quorlan
