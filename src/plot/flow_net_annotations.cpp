#include "plot/flow_net_annotations.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/number_text.h"
#include "model/problem_kind.h"
#include "plot/equal_discharge.h"
#include "plot/plot_kind.h"
#include "plot/section_geometry.h"

namespace quorlan {

namespace {

constexpr int32_t kNominalWidth = 970;   // width of kNominalFrame
constexpr int32_t kNominalHeight = 700;  // height of kNominalFrame
constexpr int32_t kGap = kAnnotationGap;
constexpr int32_t kFrameMargin = kAnnotationFrameMargin;
constexpr int32_t kPageMargin = 20;      // the legend keeps off the picture's left edge

std::string number(double value) {
  return text::formatG(value, 3);
}

bool headDrawn(const ProblemState& s) {
  return s.display.headReady.isOn() && s.display.showHeadLines.isOn();
}
bool psiDrawn(const ProblemState& s) {
  return s.display.psiReady.isOn() && s.display.showStreamLines.isOn();
}

std::span<const float> levelList(int32_t count, const std::vector<float>& levels) {
  return {levels.data(),
          static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(levels.size())))};
}

// The spacing of evenly stepped levels, from the list itself: both level rules
// give evenly stepped lists, and a list read from a document shows its own step.
// 0 when there is no step to tell (one level, or levels that are not finite).
double levelStep(std::span<const float> levels) {
  if (levels.size() < 2) return 0.0;
  const double step = std::fabs((static_cast<double>(levels.back()) - levels.front()) /
                                static_cast<double>(levels.size() - 1));
  return std::isfinite(step) ? step : 0.0;
}

LogicalPoint mapped(const PlotTransform& t, double x, double z) {
  return annotationPoint(t, x, z);
}

bool occupiedBy(const std::vector<LogicalRect>& occupied, const LogicalRect& box) {
  return annotationOccupied(occupied, box);
}

// ---------------------------------------------------------------- the items

// The sections are linearised: the water table is the section's top, where the
// series hold the head to its prescribed values. It is drawn there, within the
// frame; the head along it is what the equipotentials meeting the top show.
void drawWaterTable(const ProblemState& s, DrawingSurface& surface, const PlotTransform& t,
                    const PictureWindow* window) {
  const double top = window != nullptr ? window->domain.zMax : s.result.plotZMax;
  const double left = std::max<double>(s.result.plotXMin, 0.0);
  const double right = std::min<double>(s.result.plotXMax, s.problem.domainLength);
  if (!(right > left) || !std::isfinite(top)) return;
  const LogicalRect& frame = t.plotFrame;
  const int32_t y = truncateToLogical((top - t.plotZMin) * t.zScale + frame.bottom);
  if (y < frame.bottom || y > frame.top) return;  // the view lies below the top
  const int32_t from = std::max(truncateToLogical((left - t.plotXMin) * t.xScale + frame.left), frame.left);
  const int32_t to = std::min(truncateToLogical((right - t.plotXMin) * t.xScale + frame.left), frame.right);
  if (to <= from) return;
  surface.SelectPen(kWaterTablePen);
  surface.MoveTo(from, y);
  surface.LineTo(to, y);
}

void drawHingePoints(const PlotTransform& t, std::span<const WorldPoint> points, const FontRequest& font,
                     DrawingSurface& surface, std::vector<LogicalRect>& occupied) {
  const int32_t radius = std::max(2, font.height / 4);
  const LogicalRect& frame = t.plotFrame;
  surface.SelectPen(kHingePointPen);
  for (const WorldPoint& point : points) {
    const LogicalPoint at = mapped(t, point.x, point.z);
    // The dot is centred on the section's top: it may stand over the frame's
    // line, but not where the point itself lies outside the frame.
    if (at.x < frame.left || at.x > frame.right || at.y < frame.bottom || at.y > frame.top) continue;
    const LogicalRect box{at.x - radius, at.y - radius, at.x + radius, at.y + radius};
    surface.Ellipse(box, true);
    occupied.push_back(box);
  }
}

void drawLayerConductivities(const ProblemState& s, const PlotTransform& t, const FontRequest& font,
                             DrawingSurface& surface, std::vector<LogicalRect>& occupied) {
  const LogicalRect& frame = t.plotFrame;
  for (const LayerLabel& label : layerLabels(s.problem)) {
    const int32_t bottom = std::max(mapped(t, 0.0, label.low).y, frame.bottom);
    const int32_t top = std::min(mapped(t, 0.0, label.high).y, frame.top);
    const std::string& text = label.text;
    const int32_t y = (bottom + top) / 2 + font.height / 2;
    const PlacedText placed{frame.left + kGap, y, text, textBox(frame.left + kGap, y, text, font)};
    if (placed.box.bottom < bottom + 1 || placed.box.top > top - 1)
      continue;  // the layer is too thin to hold it
    if (!boxWithin(placed.box, frame, kFrameMargin) || occupiedBy(occupied, placed.box)) continue;
    drawPlacedText(surface, placed);
    occupied.push_back(placed.box);
  }
}

// The scale bars and the exaggeration, stated for the target the picture is shown
// on: the logical window is stretched over it with independent scales, so what a
// bar measures depends on the target's proportions. One bar where the picture's
// two scales agree as shown, a horizontal and a vertical one where they do not,
// then (sections) the vertical exaggeration as shown.
class ScaleStatements : public TargetDrawing {
 public:
  LogicalRect frame;
  float xScale = 1.0f, zScale = 1.0f;  // logical units per metre
  double width = 0.0, height = 0.0;    // of the plotted rectangle, metres
  bool section = false;
  FontRequest font;
  int32_t top = 0;  // of the band under the axis
  std::vector<LogicalRect> legendBoxes;

  void drawOn(DrawingSurface& surface) const override {
    // Device units per metre, across and up, in the target's units across.
    const double aspect = targetAspect(surface.GetDrawingRect(), kLogicalWidth, kLogicalHeight);
    // A degenerate picture (no extent across) states no scale.
    if (!(xScale > 0.0f) || !(zScale > 0.0f)) return;
    const double ratio = zScale * aspect / xScale;
    if (!std::isfinite(ratio) || !(ratio > 0.0)) return;
    const bool sameScales = std::fabs(ratio - 1.0) <= kSameScales;
    const double length = niceLengthAtMost(width / 4);
    const int32_t barLength = truncateToLogical(length * xScale);
    if (barLength < 4) return;
    std::vector<std::string> texts{number(length) + " m"};
    if (section && !sameScales) texts.push_back("vertical exaggeration " + number(ratio));

    const int32_t lineHeight = font.height + 2;
    const int32_t tick = std::max(2, font.height / 4);
    int32_t textWidth = barLength;
    for (const std::string& text : texts)
      textWidth = std::max(textWidth, characterCount(text) * font.averageWidth);
    const int32_t right = frame.right;
    const int32_t centre = right - textWidth / 2;
    auto groupBox = [&](int32_t barY) {
      return LogicalRect{right - textWidth,
                         barY - tick - kGap / 2 - lineHeight * static_cast<int32_t>(texts.size()), right,
                         barY + tick};
    };
    int32_t barY = top - font.height / 2;
    if (std::any_of(legendBoxes.begin(), legendBoxes.end(),
                    [&](const LogicalRect& box) { return boxesOverlap(groupBox(barY), box); }))
      barY = legendBoxes.back().bottom - kGap - tick;

    const FontRequest oldFont = surface.SelectFont(font);
    const Pen oldPen = surface.SelectPen(kFramePen);
    const int32_t left = centre - barLength / 2;
    surface.MoveTo(left, barY);
    surface.LineTo(left + barLength, barY);
    for (const int32_t x : {left, left + barLength}) {
      surface.MoveTo(x, barY - tick);
      surface.LineTo(x, barY + tick);
    }
    int32_t y = barY - tick - kGap / 2;
    for (const std::string& text : texts) {
      surface.TextOut(centre - characterCount(text) * font.averageWidth / 2, y, text);
      y -= lineHeight;
    }
    if (!sameScales) {
      // The vertical bar stands left of the group, down from the horizontal bar,
      // as long as the band beneath holds.
      const double room = (barY - kGap) / static_cast<double>(zScale);
      const double upLength = niceLengthAtMost(std::min(height / 4, room));
      const int32_t upBar = truncateToLogical(upLength * zScale);
      const std::string text = number(upLength) + " m";
      const int32_t x = groupBox(barY).left - kGap - tick;
      if (upBar >= 4 && std::isfinite(upLength)) {
        surface.MoveTo(x, barY);
        surface.LineTo(x, barY - upBar);
        for (const int32_t end : {barY, barY - upBar}) {
          surface.MoveTo(x - tick, end);
          surface.LineTo(x + tick, end);
        }
        surface.TextOut(x - tick - kGap / 2 - characterCount(text) * font.averageWidth,
                        barY - upBar / 2 + font.height / 2, text);
      }
    }
    surface.SelectPen(oldPen);
    surface.SelectFont(oldFont);
  }

  // Scales that differ by no more than this are one scale: the frame's integer
  // sides alone make them differ by a percent or so where the frame is thin.
  static constexpr double kSameScales = 0.02;
};

// The legend at the left and the scale bar at the right, in the band under the
// horizontal axis; the bar moves under the legend when they would meet.
void drawLegendAndScaleBar(const ProblemState& s, const PlotTransform& t, const FontRequest& labelFont,
                           const FontRequest& font, const PictureWindow* window,
                           std::span<const std::string> overlayLegend, DrawingSurface& surface) {
  const AnnotationSettings& a = s.display.annotations;
  const LogicalRect& frame = t.plotFrame;
  const int32_t lineHeight = font.height + 2;
  const int32_t top = frame.bottom - kNominalHeight / 10 - labelFont.height - kGap;
  std::vector<LogicalRect> legendBoxes;
  if (a.legend) {
    int32_t y = top;
    std::vector<std::string> lines = legendLines(s, window);
    lines.insert(lines.end(), overlayLegend.begin(), overlayLegend.end());
    for (const std::string& line : lines) {
      const PlacedText placed{kPageMargin, y, line, textBox(kPageMargin, y, line, font)};
      drawPlacedText(surface, placed);
      legendBoxes.push_back(placed.box);
      y -= lineHeight;
    }
  }
  if (!a.scaleBar) return;
  const double width = static_cast<double>(s.result.plotXMax) - s.result.plotXMin;
  const double height = static_cast<double>(s.result.plotZMax) - s.result.plotZMin;
  if (!(width > 0.0) || !std::isfinite(width) || !(height > 0.0) || !std::isfinite(height)) return;
  auto statements = std::make_shared<ScaleStatements>();
  statements->frame = frame;
  statements->xScale = t.xScale;
  statements->zScale = t.zScale;
  statements->width = width;
  statements->height = height;
  statements->section = !isPlanProblem(s.problem.problemType);
  statements->font = font;
  statements->top = top;
  statements->legendBoxes = std::move(legendBoxes);
  surface.DrawForTarget(std::move(statements));
}

}  // namespace

LogicalPoint annotationPoint(const PlotTransform& t, double x, double z) {
  return {truncateToLogical((x - t.plotXMin) * t.xScale + t.plotFrame.left),
          truncateToLogical((z - t.plotZMin) * t.zScale + t.plotFrame.bottom)};
}

bool annotationOccupied(const std::vector<LogicalRect>& occupied, const LogicalRect& box) {
  const LogicalRect padded = grown(box, 2);
  return std::any_of(occupied.begin(), occupied.end(),
                     [&](const LogicalRect& other) { return boxesOverlap(padded, other); });
}

void drawPlacedText(DrawingSurface& surface, const PlacedText& text) {
  surface.TextOut(text.x, text.y, text.text);
}

FontRequest annotationFont(const LogicalRect& frame) {
  const FontRequest label = labelFont(frame);
  return FontRequest{label.height * 4 / 5, label.averageWidth * 4 / 5, label.weight};
}

std::vector<PlacedText> axisTitles(const ProblemState& s, const LogicalRect& frame, const FontRequest& font) {
  const std::string horizontal = "x (m)";
  const std::string vertical = isPlanProblem(s.problem.problemType) ? "y (m)" : "z (m)";
  const int32_t hx = frame.left + frame.width() / 2 - characterCount(horizontal) * font.averageWidth / 2;
  const int32_t hy = frame.bottom - kNominalHeight / 10;
  // Above the vertical axis's labels, whose top one stands height / 70 above the frame's top.
  const int32_t vx = frame.left - kNominalWidth / 10;
  const int32_t vy = frame.top + frame.height() / 70 + kGap + font.height;
  return {{hx, hy, horizontal, textBox(hx, hy, horizontal, font)},
          {vx, vy, vertical, textBox(vx, vy, vertical, font)}};
}

std::vector<AxisTick> thinnedTicks(std::vector<AxisTick> ticks, const FontRequest& font, bool vertical) {
  std::vector<LogicalRect> boxes;
  for (const AxisTick& tick : ticks) boxes.push_back(inkBox(tick.labelX, tick.labelY, tick.label, font));
  const size_t step = tickStep(boxes, vertical, vertical ? 2 : font.averageWidth);
  std::vector<AxisTick> kept;
  for (size_t k = 0; k < ticks.size(); k += step) kept.push_back(std::move(ticks[k]));
  return kept;
}

std::vector<std::string> legendLines(const ProblemState& s, const PictureWindow* window) {
  std::vector<std::string> lines;
  const bool plan = isPlanProblem(s.problem.problemType);
  const double headStep = levelStep(levelList(s.levels.headLevelCount, s.levels.headLevels));
  const double psiStep = levelStep(levelList(s.levels.psiLevelCount, s.levels.psiLevels));
  if (headDrawn(s) && headStep > 0.0)
    lines.push_back(plan ? "Equipotentials (blue): ΔΦ = " + number(headStep) + " m²/day"
                         : "Equipotentials (blue): Δh = " + number(headStep) + " m");
  if (!psiDrawn(s)) return lines;
  if (const PlotKind* kind = plotKind(s.problem.problemType))
    kind->psiLegend(s, psiStep, window, lines);
  else if (plan)
    planPsiLegend(s, psiStep, window, lines);
  else
    homogeneousPsiLegend(s, psiStep, window, lines);
  return lines;
}

ContourLabelCollector::ContourLabelCollector(const ProblemState& s, const PlotTransform& transform,
                                             const PictureWindow* window)
    : transform_(transform) {
  const int32_t every = std::max(s.display.annotations.labelEvery, 1);
  auto add = [&](const char* field, std::span<const float> levels, double step) {
    Labelled labelled{field, {}, {}};
    const Color color = std::string_view(field) == "head" ? kHeadPen.color : kStreamPen.color;
    for (size_t k = 0; k < levels.size(); k += static_cast<size_t>(every)) {
      if (!std::isfinite(levels[k]) || labelled.indexOfLevel.count(levels[k]) != 0) continue;
      labelled.indexOfLevel[levels[k]] = labelled.requests.size();
      labelled.requests.push_back({levelLabel(levels[k], step * every), color, {}});
    }
    fields_.push_back(std::move(labelled));
  };
  const std::span<const float> head = levelList(s.levels.headLevelCount, s.levels.headLevels);
  add("head", head, levelStep(head));
  if (drawsEqualDischarge(s)) {
    const DischargeLevels discharge = dischargeLevels(s, window);
    add("discharge", discharge.levels, discharge.interval);
  } else {
    const std::span<const float> psi = levelList(s.levels.psiLevelCount, s.levels.psiLevels);
    add("psi", psi, levelStep(psi));
  }
}

void ContourLabelCollector::piece(const ContourPiece& piece) {
  for (Labelled& labelled : fields_) {
    if (labelled.field != piece.field) continue;
    const auto found = labelled.indexOfLevel.find(piece.level);
    if (found == labelled.indexOfLevel.end()) return;
    std::vector<LogicalPoint> points;
    points.reserve(piece.points.size());
    for (const WorldPoint& p : piece.points) points.push_back({transform_.mapX(p.x), transform_.mapZ(p.z)});
    labelled.requests[found->second].pieces.push_back(std::move(points));
    return;
  }
}

std::vector<LabelRequest> ContourLabelCollector::requests() const {
  std::vector<LabelRequest> all;
  for (const Labelled& labelled : fields_)
    for (const LabelRequest& request : labelled.requests)
      if (!request.pieces.empty()) all.push_back(request);
  return all;
}

void drawAnnotations(const ProblemState& s, DrawingSurface& surface, const PlotTransform& t,
                     const PictureColors& colors, const ContourLabelCollector* labels,
                     const AnnotationExtras& extras, const PictureWindow* window) {
  const AnnotationSettings& a = s.display.annotations;
  if (!a.anyShown()) return;
  const ProblemKindInfo* info = problemKindInfo(s.problem.problemType);
  const bool section = info != nullptr && !info->plan;
  const PlotKind* kind = plotKind(s.problem.problemType);
  const FontRequest font = annotationFont(t.plotFrame);
  const FontRequest oldFont = surface.SelectFont(font);
  const Pen oldPen = surface.SelectPen(kFramePen);

  std::vector<LogicalRect> occupied;
  if (a.waterTable && section) drawWaterTable(s, surface, t, window);
  if (a.hingePoints && section) drawHingePoints(t, extras.hingePoints, font, surface, occupied);
  if (a.wellMarkers && kind != nullptr && kind->drawMarkers != nullptr)
    kind->drawMarkers(s, t, font, surface, occupied);
  if (a.layerConductivities) drawLayerConductivities(s, t, font, surface, occupied);
  if (a.contourLabels && labels != nullptr) {
    const std::vector<LabelRequest> requests = labels->requests();
    const std::vector<PlacedText> placed = placeContourLabels(requests, t.plotFrame, font, occupied);
    for (const PlacedText& label : placed) {
      surface.SetTextColor(label.color);
      drawPlacedText(surface, label);
    }
    if (!placed.empty()) surface.SetTextColor(colors.text);
  }
  if (a.legend || a.scaleBar) drawLegendAndScaleBar(s, t, labelFont(t.plotFrame), font, window, extras.overlayLegend, surface);

  surface.SelectPen(oldPen);
  surface.SelectFont(oldFont);
}

}  // namespace quorlan
