// The annotations of the flow net (model/annotation_settings.h says which are
// on): values along the contours, the wells with their rates, the water table,
// hinge points and layer conductivities of the sections, a legend of the
// intervals with their units, a scale bar, and axis titles with fewer ticks where
// their labels would overlap. The layout is annotation_layout.h; this file
// decides what each item says and where it belongs, and draws it.
//
// Everything written inside the frame (contour labels, well rates, layer
// conductivities) goes on the text's opaque box, placed so that no two boxes
// overlap and none touches the frame; the legend and the scale bar stand below
// the frame, under the axis.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "model/problem_state.h"
#include "plot/annotation_layout.h"
#include "plot/contour_sink.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {

inline constexpr Pen kWaterTablePen{Color{0, 153, 204}};
inline constexpr Pen kHingePointPen{Color{0, 102, 0}};
inline constexpr Pen kWellMarkerPen{kBlack};

// What the picture learns from elsewhere: the hinge points between recharge and
// discharge along a section's water table, once the analysis has found them.
struct AnnotationExtras {
  std::span<const WorldPoint> hingePoints;
  std::span<const std::string> overlayLegend;  // the overlay's lines, after the fields' in the legend
};

// For the items inside the frame, the kinds' markers among them (plot_kind.h):
inline constexpr int32_t kAnnotationGap = 6;          // between neighbouring annotations
inline constexpr int32_t kAnnotationFrameMargin = 2;  // texts inside the frame keep off its line
// A world point in logical units, as the annotations place it.
LogicalPoint annotationPoint(const PlotTransform& transform, double x, double z);
// Whether a box, grown by 2, meets one already taken.
bool annotationOccupied(const std::vector<LogicalRect>& occupied, const LogicalRect& box);
void drawPlacedText(DrawingSurface& surface, const PlacedText& text);

// The annotations' font: four fifths of the tick labels' font.
FontRequest annotationFont(const LogicalRect& frame);

// The axis titles that take the letters' place: "x (m)" centred below the
// frame, "z (m)" (plan: "y (m)") above the vertical axis's labels.
std::vector<PlacedText> axisTitles(const ProblemState& state, const LogicalRect& frame,
                                   const FontRequest& labelFont);

// Every step-th tick from the first, the smallest step that keeps the labels
// of the axis (vertical or horizontal) from overlapping.
std::vector<AxisTick> thinnedTicks(std::vector<AxisTick> ticks, const FontRequest& labelFont, bool vertical);

// The legend's lines: the interval of each field drawn, with its units.
std::vector<std::string> legendLines(const ProblemState& state, const PictureWindow* window = nullptr);

// Gathers, while the lines are traced, the pieces of every labelEvery-th level of
// each field (from the first level), mapped to logical units.
class ContourLabelCollector : public ContourSink {
 public:
  ContourLabelCollector(const ProblemState& state, const PlotTransform& transform,
                        const PictureWindow* window = nullptr);
  void piece(const ContourPiece& piece) override;
  // The labelled levels that were traced, in field and level order.
  std::vector<LabelRequest> requests() const;

 private:
  struct Labelled {
    std::string field;
    std::map<float, size_t> indexOfLevel;  // level -> its request
    std::vector<LabelRequest> requests;
  };
  PlotTransform transform_;
  std::vector<Labelled> fields_;
};

// Draws the annotations that are on, after the contour lines: the lines of the
// water table and the markers first, then the texts inside the frame, then the
// legend and the scale bar. The surface's pen and font are left as found.
// Contour labels are written in their lines' colours, everything else in the
// picture's text colour, which is set again at the end.
void drawAnnotations(const ProblemState& state, DrawingSurface& surface, const PlotTransform& transform,
                     const PictureColors& colors, const ContourLabelCollector* labels,
                     const AnnotationExtras& extras, const PictureWindow* window = nullptr);

}  // namespace quorlan
