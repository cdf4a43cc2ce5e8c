// The plan's elements in the picture, drawn over the flow net from the definition
// alone: rivers as blue-green polylines (each segment in the colour of its gain or
// loss once solved, with a key), drains dashed, given line sinks thin, walls thick
// black, leaky walls thick grey, recharge areas hatched, inhomogeneities outlined
// with their conductivity, wells of given head as rings, the reference point as a
// cross and each straight boundary as a line hatched on its outer side.
//
// Only the primitives every surface has are used (thick lines are filled
// polygons), so the screen, the printer, PDF, SVG, the images and the metafile all
// show the same. Nothing is drawn for a plan without elements.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/plan_elements.h"
#include "model/world_rect.h"
#include "plot/contour_tracer.h"
#include "plot/drawing_surface.h"

namespace quorlan {

// Colours from the bitmap palette's colour cube, so the 8-bit export keeps them.
inline constexpr Color kRiverColor{0, 153, 153};
inline constexpr Color kGainingColor{0, 102, 204};
inline constexpr Color kLosingColor{153, 51, 0};
inline constexpr Color kWallColor{0, 0, 0};
inline constexpr Color kLeakyWallColor{153, 153, 153};
inline constexpr Color kRechargeColor{51, 153, 0};
inline constexpr Color kInhomogeneityColor{153, 102, 51};
inline constexpr Color kHeadBoundaryColor{0, 153, 153};

// Sizes in logical units (the window is 1200 by 1000).
inline constexpr int32_t kWallWidth = 6;
inline constexpr int32_t kRiverWidth = 3;
inline constexpr int32_t kDashLength = 14;
inline constexpr int32_t kDashGap = 8;
inline constexpr int32_t kHatchSpacing = 14;
inline constexpr int32_t kBoundaryTickSpacing = 16;
inline constexpr int32_t kBoundaryTickLength = 10;
inline constexpr int32_t kReferenceHalfSize = 10;
inline constexpr int32_t kHeadWellRadius = 7;
// The vertices of the polygon a circular area is drawn as.
inline constexpr int kCircleVertices = 72;

// What a solution tells the picture: for each line element (in the order of
// PlanElements::lines), the discharge of each of its segments taken out of the
// aquifer (m³/day; positive where a river gains water). An element without
// values is drawn in its kind's colour.
struct PlanElementFlows {
  std::vector<std::vector<double>> segmentDischarge;
  bool empty() const { return segmentDischarge.empty(); }
};

// The world outline of an area: its polygon, or its circle as kCircleVertices points.
std::vector<WorldPosition> areaOutline(const AreaElement& area);

// "K 12.5 m/d": the conductivity an inhomogeneity is labelled with.
std::string conductivityLabel(float conductivity);

// The hatch lines (45 degrees in the picture, kHatchSpacing apart) of the polygon
// `outline` in logical units, each clipped to the polygon (even-odd) and to `clip`.
std::vector<std::pair<LogicalPoint, LogicalPoint>> hatchSegments(std::span<const WorldPosition> outline,
                                                                 const PlotTransform& transform,
                                                                 const LogicalRect& clip);

// Draws the elements within `shown` (the picture's visible rectangle) in `font`
// (labels are left out when its height is 0); leaves the pen as found and the text
// colour `textColor`.
void drawPlanElements(const PlanElements& elements, const PlotTransform& transform, const WorldRect& shown,
                      DrawingSurface& surface, const FontRequest& font, Color textColor,
                      const PlanElementFlows* flows = nullptr);

}  // namespace quorlan
