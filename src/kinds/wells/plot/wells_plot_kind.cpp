// The wells' drawing: the stream function band by band between the wells' cuts,
// and each well marked with its rate.
#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "plot/flow_net_annotations.h"
#include "plot/flow_net_contours.h"
#include "plot/plot_kind.h"

namespace quorlan::kinds::wells {

namespace {

// Each well as a dot, filled where it extracts, with its rate beside it where
// the frame and the other texts leave room.
void drawWellMarkers(const ProblemState& s, const PlotTransform& t, const FontRequest& font,
                     DrawingSurface& surface, std::vector<LogicalRect>& occupied) {
  const LogicalRect& frame = t.plotFrame;
  const int32_t radius = std::max(2, font.height / 3);
  struct Marker {
    LogicalPoint at;
    float rate;
  };
  std::vector<Marker> markers;
  for (const Well& well : s.problem.wells) {
    if (!std::isfinite(well.x) || !std::isfinite(well.y) || !std::isfinite(well.rate)) continue;
    const LogicalPoint at = annotationPoint(t, well.x, well.y);
    const LogicalRect box{at.x - radius, at.y - radius, at.x + radius, at.y + radius};
    if (!boxWithin(box, frame, kAnnotationFrameMargin)) continue;
    markers.push_back({at, well.rate});
    occupied.push_back(box);
  }
  surface.SelectPen(kWellMarkerPen);
  // An extracting well (a sink, negative rate) is filled, an injecting one open.
  for (const Marker& marker : markers)
    surface.Ellipse({marker.at.x - radius, marker.at.y - radius, marker.at.x + radius, marker.at.y + radius},
                    marker.rate < 0.0f);
  for (const Marker& marker : markers) {
    const std::string text = text::formatG(marker.rate, 4) + " m³/day";
    const int32_t width = characterCount(text) * font.averageWidth;
    const int32_t off = radius + kAnnotationGap / 2;
    const LogicalPoint tries[] = {{marker.at.x + off, marker.at.y + font.height / 2},
                                  {marker.at.x - off - width, marker.at.y + font.height / 2},
                                  {marker.at.x - width / 2, marker.at.y + off + font.height},
                                  {marker.at.x - width / 2, marker.at.y - off}};
    for (const LogicalPoint corner : tries) {
      const PlacedText placed{corner.x, corner.y, text, textBox(corner.x, corner.y, text, font)};
      if (!boxWithin(placed.box, frame, kAnnotationFrameMargin) || annotationOccupied(occupied, placed.box)) continue;
      drawPlacedText(surface, placed);
      occupied.push_back(placed.box);
      break;
    }
  }
}


}  // namespace

const PlotKind& plotKind() {
  static const PlotKind kind{ProblemKind::wells, wellsPsiBands, planPsiLegend, drawWellMarkers};
  return kind;
}

}  // namespace quorlan::kinds::wells
