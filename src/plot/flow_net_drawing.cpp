/*
 * Draws the whole picture in logical units, with y growing upwards: frame and ticks, contour
 * lines, plan elements, overlay, then annotations. drawFlowNet first maps the state, window,
 * overlay and hinge points to stretched heights if the problem has a section stretch; drawPicture
 * then fits a frame, derives the PlotTransform from it and draws through that. Contour lines are
 * drawn while they are traced: DrawingSink takes the pieces from traceFlowNetContours, hands them
 * to the observer and the label collector, and draws them. The collector is complete only after
 * tracing, so the annotations must come after it.
 */
#include "plot/flow_net_drawing.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "model/problem_kind.h"
#include "plot/flow_net_annotations.h"
#include "plot/flow_net_contours.h"
#include "plot/nice_ticks.h"
#include "plot/plan_element_drawing.h"
#include "plot/plot_kind.h"
#include "plot/section_stretch.h"

namespace quorlan {

namespace {

// plotFrame compares sizes with these two but centres the frame on kPlotArea, so the three must
// change together.
constexpr int32_t kAreaWidth = 970;   // width of kPlotArea
constexpr int32_t kAreaHeight = 700;  // height of kPlotArea
// The offsets of ticks, tick labels and axis letters are fractions of these fixed sizes, so they
// do not shrink with a narrow frame.
constexpr int32_t kNominalWidth = 970;
constexpr int32_t kNominalHeight = 700;

bool usable(double v) {
  return std::isfinite(v) && v > 0.0;
}

double domainWidth(const ProblemState& s) {
  return static_cast<double>(s.result.plotXMax) - s.result.plotXMin;
}
double domainHeight(const ProblemState& s) {
  return static_cast<double>(s.result.plotZMax) - s.result.plotZMin;
}

// False also for a type without a plot kind, whose picture then gets no layer boundaries.
bool bandsAreLayers(const ProblemState& state) {
  const PlotKind* kind = plotKind(state.problem.problemType);
  return kind != nullptr && kind->psiBandsAreLayers;
}

// Draws the traced lines on the surface: each field in its pen, the layer
// boundaries of a kind whose psi bands are layers before each layer's lines (in a zoomed view, and for
// streamlines of equal discharge, which run through every layer, the boundaries
// before all of them), every piece told to the observer and to the contour labels
// before it is drawn.
class DrawingSink : public ContourSink {
 public:
  // Keeps references to state and surface, which must outlive the sink, but its own copy of the
  // transform. observer and labels may be null, and a null window means the whole picture.
  DrawingSink(const ProblemState& state, DrawingSurface& surface, const PlotTransform& transform,
              ContourSink* observer, ContourSink* labels, const PictureWindow* window)
      : state_(state),
        surface_(surface),
        transform_(transform),
        observer_(observer),
        labels_(labels),
        window_(window),
        layered_(bandsAreLayers(state)) {}

  void beginField(const char* field) override {
    surface_.SelectPen(std::string_view(field) == "head" ? kHeadPen : kStreamPen);
    const bool streamlines = std::string_view(field) == "psi" || std::string_view(field) == "discharge";
    if (layered_ && streamlines && window_ != nullptr) drawVisibleLayerTops();
    // Discharge is traced as one band over all rows, so beginBand never learns the layers' rows;
    // they are taken from layerPsiBands instead.
    if (layered_ && std::string_view(field) == "discharge" && window_ == nullptr)
      for (const RowBand& layer : layerPsiBands(state_)) drawBandTop(layer);
    if (observer_ != nullptr) observer_->beginField(field);
  }
  void beginBand(const char* field, int band, RowBand rows) override {
    // Only bands of psi are layers. A boundary drawn for the head would also leave the stream pen
    // selected for the head's lines.
    if (layered_ && window_ == nullptr && std::string_view(field) == "psi") drawBandTop(rows);
    if (observer_ != nullptr) observer_->beginBand(field, band, rows);
  }
  void piece(const ContourPiece& piece) override {
    if (observer_ != nullptr) observer_->piece(piece);
    if (labels_ != nullptr) labels_->piece(piece);
    const std::span<const WorldPoint> points = piece.points;
    // A piece must have at least one point, since the first is read without a test. The observer
    // and the labels get the piece in world coordinates; the mapping happens only here.
    surface_.MoveTo(transform_.mapX(points[0].x), transform_.mapZ(points[0].z));
    for (size_t i = 1; i < points.size(); ++i)
      surface_.LineTo(transform_.mapX(points[i].x), transform_.mapZ(points[i].z));
  }
  void endField(const char* field) override {
    surface_.SelectPen(kFramePen);
    if (observer_ != nullptr) observer_->endField(field);
  }

 private:
  // The line at the top row of a layer band. The height is measured from the
  // plotted domain's bottom, 0 after every layered calculation, so that a layered
  // document holding another extent still draws inside the window.
  void drawBandTop(RowBand rows) {
    // With two rows layerPsiBands returns bands of 0, 0 and 2 rows; without this test the empty
    // first band would read the row at index -1.
    if (rows.count < 1) return;
    const float top = state_.result.zCoords[static_cast<size_t>(rows.first + rows.count - 1)];
    const double aboveBottom = static_cast<double>(top) - transform_.plotZMin;
    drawBoundary(truncateToLogical(static_cast<double>(transform_.zScale) * aboveBottom) +
                 transform_.plotFrame.bottom);
  }
  // Leaves the stream pen selected, whatever pen it found, so it may be called only while
  // streamlines are being drawn.
  void drawBoundary(int32_t y) {
    const LogicalRect& frame = transform_.plotFrame;
    surface_.SelectPen(kFramePen);
    surface_.MoveTo(frame.left, y);
    surface_.LineTo(frame.right, y);
    surface_.SelectPen(kStreamPen);
  }
  // Bottom layer first, as the whole picture draws them.
  void drawVisibleLayerTops() {
    const double zMin = state_.result.plotZMin, zMax = state_.result.plotZMax;
    for (auto top = window_->layerTops.rbegin(); top != window_->layerTops.rend(); ++top) {
      // drawBoundary does not clip, so a top outside the visible heights would be drawn outside
      // the frame. A top exactly on an edge is still drawn.
      if (*top < zMin || *top > zMax) continue;
      drawBoundary(
          truncateToLogical((*top - transform_.plotZMin) * transform_.zScale + transform_.plotFrame.bottom));
    }
  }

  const ProblemState& state_;
  DrawingSurface& surface_;
  PlotTransform transform_;
  ContourSink* observer_;
  ContourSink* labels_;
  const PictureWindow* window_;
  bool layered_;
};

}  // namespace

bool drawnAtPlanScale(const ProblemState& state) {
  // Not the stored number's plan rule: a type without a kind keeps the section's.
  const ProblemKindInfo* kind = problemKindInfo(state.problem.problemType);
  return kind != nullptr && kind->plan;
}

float displayScale(const ProblemState& state) {
  return drawnAtPlanScale(state) ? state.display.yDisplayScale : state.display.zDisplayScale;
}

// Fits a domain of width by height into kPlotArea, its heights exaggerated by scale, and centres
// it there. Returns nothing unless all three are finite and above zero. needH is the height the
// frame needs at the area's full width, needW the width it needs at the full height; the one that
// fits decides which side is reduced.
std::optional<LogicalRect> plotFrame(double width, double height, double scale) {
  if (!usable(width) || !usable(height) || !usable(scale)) return std::nullopt;
  const double needHReal = scale * height / width * kAreaWidth;
  const double needWReal = width / height / scale * kAreaHeight;
  // Finite inputs of extreme proportions can still overflow in the quotients, and an infinity must
  // not reach the conversion to integers.
  if (!std::isfinite(needHReal) || !std::isfinite(needWReal)) return std::nullopt;
  const int32_t needH = truncateToLogical(needHReal);
  const int32_t needW = truncateToLogical(needWReal);
  LogicalRect frame = kPlotArea;
  // A domain of 100 by 100 at scale 1 needs a width of 700, less than 970, so the frame keeps the
  // full height and becomes 700 wide. One of 200 by 100 would need 1400, so it keeps the full
  // width and takes its height from needH, 485; the integer halving puts 242 on each side of the
  // centre.
  if (needW < kAreaWidth) {
    const int32_t middle = (kPlotArea.left + kPlotArea.right) / 2;
    frame.left = middle - needW / 2;
    frame.right = middle + needW / 2;
  } else {
    const float centre = static_cast<float>(kPlotArea.bottom + kPlotArea.top) * 0.5f;
    frame.bottom = truncateToLogical(static_cast<double>(centre) - needH / 2);
    frame.top = truncateToLogical(static_cast<double>(centre) + needH / 2);
  }
  // Evens out what the integer halving left: dx is the right margin less the left one, and both
  // edges move by half of it. Margins of 134 and 136 give dx = 2 and become 135 each. dy is the
  // top margin less the bottom one, so a positive dy moves the frame up.
  const int32_t dx = (kPlotArea.right - frame.right) - (frame.left - kPlotArea.left);
  frame.left = truncateToLogical(frame.left + dx * 0.5);
  frame.right = truncateToLogical(frame.right + dx * 0.5);
  const int32_t dy = (kPlotArea.bottom - frame.bottom) - (frame.top - kPlotArea.top);
  frame.bottom = truncateToLogical(frame.bottom + dy * 0.5);
  frame.top = truncateToLogical(frame.top + dy * 0.5);
  return frame;
}

std::optional<LogicalRect> plotFrame(const ProblemState& state) {
  return plotFrame(domainWidth(state), domainHeight(state), displayScale(state));
}

std::optional<PlotTransform> plotTransform(const ProblemState& state) {
  const WorldRect extent = extentOf(state.result);
  return plotTransform(extent, extent, displayScale(state));
}

// The frame's shape comes from the whole domain, the scales and the origin from the visible part,
// so a zoomed view fills the same frame as the whole picture. A frame 700 wide showing 100 world
// units gets an xScale of 7; showing 50 of them, 14.
std::optional<PlotTransform> plotTransform(const WorldRect& domain, const WorldRect& visible, float scale) {
  const std::optional<LogicalRect> frame = plotFrame(domain.width(), domain.height(), scale);
  if (!frame) return std::nullopt;
  const float xMin = static_cast<float>(visible.xMin), xMax = static_cast<float>(visible.xMax);
  const float zMin = static_cast<float>(visible.zMin), zMax = static_cast<float>(visible.zMax);
  PlotTransform transform;
  transform.plotFrame = *frame;
  transform.xScale = xScale(*frame, static_cast<double>(xMax) - xMin);
  transform.zScale = zScale(*frame, static_cast<double>(zMax) - zMin);
  transform.plotXMin = xMin;
  transform.plotZMin = zMin;
  // A visible part without width or height divides by zero in xScale or zScale; the scale is then
  // not finite and no transform is returned.
  if (!std::isfinite(transform.xScale) || !std::isfinite(transform.zScale)) return std::nullopt;
  return transform;
}

// In a zoomed view the state's result covers only the visible part, so the whole domain has to
// come from the window.
std::optional<PlotTransform> plotTransform(const ProblemState& state, const PictureWindow* window) {
  if (window == nullptr) return plotTransform(state);
  return plotTransform(window->domain, extentOf(state.result), displayScale(state));
}

float xScale(const LogicalRect& frame, double width) {
  return static_cast<float>(frame.width() / width);
}
float zScale(const LogicalRect& frame, double height) {
  return static_cast<float>(frame.height() / height);
}

// The font follows the frame's size: 970 by 700 sums to 1670, which gives 27 and 16 after integer
// division.
FontRequest labelFont(const LogicalRect& frame) {
  const int32_t sum = frame.width() + frame.height();
  return FontRequest{sum / 60, sum / 100, 400};
}

// For magnitudes from 1 up this is one less than the digits before the point: 250 gives 2, 99
// gives 1, 5 gives 0. The negated comparison sends NaN to 0 together with zero and tiny values,
// whose logarithm would be unusable.
int32_t DigitCount(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.001)) return 0;
  return truncateToLogical(std::log10(magnitude));
}

// Eleven ticks at tenths of the height, both ends included. The position is measured from the
// frame's bottom, the label from plotZMin: with a height of 50 from 10 upwards, the tick for i = 3
// stands three tenths up the frame and is labelled for 25.
std::vector<AxisTick> verticalTicks(const LogicalRect& frame, float zScaleValue, double height,
                                    float plotZMin) {
  std::vector<AxisTick> ticks;
  const double step = height * 0.1;
  for (int i = 0; i <= 10; ++i) {
    AxisTick tick;
    tick.position = truncateToLogical(i * static_cast<double>(zScaleValue) * step) + frame.bottom;
    tick.label = text::formatF(i * step + plotZMin, 0, 5);
    tick.labelX = frame.left - kNominalWidth / 10;
    tick.labelY = tick.position + frame.height() / 70;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::vector<AxisTick> horizontalTicks(const LogicalRect& frame, float xScaleValue, double width,
                                      float plotXMin) {
  std::vector<AxisTick> ticks;
  const double step = width * 0.1;
  for (int i = 0; i <= 10; ++i) {
    AxisTick tick;
    tick.position = truncateToLogical(i * static_cast<double>(xScaleValue) * step) + frame.left;
    const double value = i * step + plotXMin;
    tick.label = text::formatF(value, 0, 5, true);
    // Moves the label's start left by an amount that grows with the number's length, to keep it
    // roughly under its tick: 250 has a DigitCount of 2, so (2 + 2) * 970 * 0.005 = 19.4, cut to
    // 19 units.
    tick.labelX = tick.position - truncateToLogical((DigitCount(value) + 2) * kNominalWidth * 0.005);
    tick.labelY = frame.bottom - frame.width() / 30;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

AxisLetters axisLetters(const LogicalRect& frame) {
  return AxisLetters{frame.left - kNominalWidth / 7, frame.bottom + frame.height() / 2,
                     frame.left + frame.width() / 2, frame.bottom - kNominalHeight / 10};
}

void drawFlowNet(const ProblemState& state, DrawingSurface& surface, const PictureColors& colors,
                 ContourSink* observer) {
  DrawOptions options;
  options.colors = colors;
  options.observer = observer;
  drawFlowNet(state, surface, options);
}

namespace {

void drawPicture(const ProblemState& s, DrawingSurface& surface, const DrawOptions& options) {
  (void)surface.GetDrawingRect();
  surface.SetLogicalWindow(kLogicalWidth, kLogicalHeight);
  surface.SetTextColor(options.colors.text);
  surface.SetBkColor(options.colors.background);

  const std::optional<PlotTransform> mapping = plotTransform(s, options.window);
  // Returns before a font or pen is selected, so nothing has to be put back; the logical window
  // and the colours are already set by then.
  if (!mapping) return;  // nothing to fit a frame to
  const PlotTransform& transform = *mapping;
  const LogicalRect frame = transform.plotFrame;
  const double width = domainWidth(s), height = domainHeight(s);
  const FontRequest font = labelFont(frame);

  const FontRequest oldFont = surface.SelectFont(font);
  const Pen oldPen = surface.SelectPen(kFramePen);

  const AnnotationSettings& annotations = s.display.annotations;
  if (s.display.showLabels.isOn()) {
    surface.MoveTo(frame.left, frame.bottom);
    surface.LineTo(frame.right, frame.bottom);
    surface.LineTo(frame.right, frame.top);
    surface.LineTo(frame.left, frame.top);
    surface.LineTo(frame.left, frame.bottom);
    if (annotations.axisTitles) {
      for (const PlacedText& title : axisTitles(s, frame, font))
        surface.TextOut(title.x, title.y, title.text);
    } else {
      const AxisLetters letters = axisLetters(frame);
      surface.TextOut(letters.yLetterX, letters.yLetterY, "Y");
      surface.TextOut(letters.xLetterX, letters.xLetterY, "X");
    }
    const int32_t tickLength = kNominalWidth / 100;
    const WorldRect shown = extentOf(s.result);
    const bool zoomed = options.window != nullptr;
    std::vector<AxisTick> vertical = zoomed
                                         ? roundVerticalTicks(transform, shown.zMin, shown.zMax, font)
                                         : verticalTicks(frame, transform.zScale, height, s.result.plotZMin);
    std::vector<AxisTick> horizontal =
        zoomed ? roundHorizontalTicks(transform, shown.xMin, shown.xMax, font)
               : horizontalTicks(frame, transform.xScale, width, s.result.plotXMin);
    // Without any annotation shown all ticks stay, even where their labels overlap.
    if (annotations.anyShown()) {
      vertical = thinnedTicks(std::move(vertical), font, true);
      horizontal = thinnedTicks(std::move(horizontal), font, false);
    }
    for (const AxisTick& tick : vertical) {
      surface.MoveTo(frame.left, tick.position);
      surface.LineTo(frame.left - tickLength, tick.position);
      surface.TextOut(tick.labelX, tick.labelY, tick.label);
    }
    for (const AxisTick& tick : horizontal) {
      surface.MoveTo(tick.position, frame.bottom);
      surface.LineTo(tick.position, frame.bottom - tickLength);
      surface.TextOut(tick.labelX, tick.labelY, tick.label);
    }
  }

  // The sink keeps a pointer to the collector and drawAnnotations reads it after tracing, so it
  // must live to the end of the function.
  std::optional<ContourLabelCollector> labels;
  if (annotations.contourLabels) labels.emplace(s, transform, options.window);
  DrawingSink lines(s, surface, transform, options.observer, labels ? &*labels : nullptr, options.window);
  traceFlowNetContours(s, lines, TraceOptions{options.tracer, options.threads, options.cancel}, options.window);
  // Checked as soon as tracing returns, before anything is laid over the lines.
  stopIfCancelled(options.cancel);
  if (!s.problem.elements.empty() && isPlanProblem(s.problem.problemType))
    drawPlanElements(s.problem.elements, transform, extentOf(s.result), surface, annotationFont(frame),
                     options.colors.text, options.elementFlows);
  if (options.overlay != nullptr)
    drawOverlay(*options.overlay, transform, extentOf(s.result), surface, annotationFont(frame),
                options.colors.text);
  // A copy, so that the overlay's legend can be put in without changing the caller's extras; with
  // an overlay present it replaces any overlayLegend they held. The span views the overlay's own
  // strings, which must last until drawAnnotations returns.
  AnnotationExtras extras = options.annotations != nullptr ? *options.annotations : AnnotationExtras{};
  if (options.overlay != nullptr) extras.overlayLegend = options.overlay->legend;
  drawAnnotations(s, surface, transform, options.colors, labels ? &*labels : nullptr, extras, options.window);

  surface.SelectPen(oldPen);
  surface.SelectFont(oldFont);
}

// The picture at stretched heights (section_stretch.h): everything it draws in
// world coordinates is mapped first, and the legend says so.
void drawStretched(const ProblemState& s, const SectionStretch& stretch, DrawingSurface& surface,
                   const DrawOptions& options) {
  const ProblemState drawn = stretchedState(s, stretch);
  DrawOptions stretched = options;
  // DrawOptions holds pointers and the extras hold spans, so the mapped window, overlay, extras
  // and hinge points are locals of this function and stay alive until drawPicture returns.
  std::optional<PictureWindow> window;
  if (options.window != nullptr) stretched.window = &window.emplace(stretchedWindow(*options.window, stretch));
  FlowNetOverlay overlay = options.overlay != nullptr ? stretchedOverlay(*options.overlay, stretch) : FlowNetOverlay{};
  overlay.legend.insert(overlay.legend.begin(), "Transformed section: each layer's depths × √(Kx/Kz)");
  // Set even when the caller gave no overlay: the note on the transformed section reaches the
  // legend only through overlay->legend, which drawPicture copies into the extras.
  stretched.overlay = &overlay;
  AnnotationExtras extras = options.annotations != nullptr ? *options.annotations : AnnotationExtras{};
  // Mapped from the caller's span before that span is replaced. hinges owns the new points, and
  // extras only views them.
  const std::vector<WorldPoint> hinges = stretchedPoints(extras.hingePoints, stretch);
  extras.hingePoints = hinges;
  stretched.annotations = &extras;
  drawPicture(drawn, surface, stretched);
}

}  // namespace

void drawFlowNet(const ProblemState& s, DrawingSurface& surface, const DrawOptions& options) {
  if (const std::optional<SectionStretch> stretch = sectionStretch(s.problem))
    drawStretched(s, *stretch, surface, options);
  else
    drawPicture(s, surface, options);
}

}  // namespace quorlan
