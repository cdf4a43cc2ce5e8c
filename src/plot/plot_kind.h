// What the drawing does for each problem kind beyond tracing its stream function
// (psi_tracing.h) and drawing a section's water table and layer labels
// (section_geometry.h): the stream function's bands, the legend's streamline
// lines, the markers inside the frame and the streamlines of equal discharge.
// Each kind defines kinds::<kind>::plotKind() in src/kinds/<kind>/plot/; this
// file's table is made from kinds/kind_list.h.
#pragma once

#include <string>
#include <vector>

#include "model/picture_window.h"
#include "model/problem_kind.h"
#include "model/problem_state.h"
#include "plot/contour_sink.h"
#include "plot/contour_tracer.h"
#include "plot/drawing_surface.h"

namespace quorlan {

struct PlotKind {
  ProblemKind kind;
  // The rows over which the stream function is continuous, bottom up, as scripts
  // are given them.
  std::vector<RowBand> (*psiBands)(const ProblemState& state);
  // The legend's lines for the streamlines drawn, psi levels `psiStep` apart (0
  // when the levels show no step).
  void (*psiLegend)(const ProblemState& state, double psiStep, const PictureWindow* window,
                    std::vector<std::string>& lines);
  // Markers inside the frame, drawn with the water table's line before any text;
  // each box it takes joins `occupied` (null: the kind has none).
  void (*drawMarkers)(const ProblemState& state, const PlotTransform& transform, const FontRequest& font,
                      DrawingSurface& surface, std::vector<LogicalRect>& occupied) = nullptr;
  // K_layer * psi at every node, for the streamlines of equal discharge
  // (equal_discharge.h; null: the kind draws none).
  std::vector<float> (*dischargeGrid)(const ProblemState& state, const PictureWindow* window) = nullptr;
  // The stream function's bands are layers: the drawing rules a line at each
  // band's top with the streamlines.
  bool psiBandsAreLayers = false;
};

// The kind's entry, or nullptr for a problemType without a kind.
const PlotKind* plotKind(int32_t problemType);

// The rules several kinds share, and a type without a kind follows.
// The stream function is continuous over every row.
std::vector<RowBand> wholePsiBand(const ProblemState& state);
// The plan: "Streamlines (red): ΔΨ = … m²/day".
void planPsiLegend(const ProblemState& state, double psiStep, const PictureWindow* window,
                   std::vector<std::string>& lines);
// A section of one conductivity K: "Δψ = … m", then the discharge K·Δψ between
// two streamlines.
void homogeneousPsiLegend(const ProblemState& state, double psiStep, const PictureWindow* window,
                          std::vector<std::string>& lines);
// A section whose psi is the discharge itself, continuous across its layers.
void dischargePsiLegend(const ProblemState& state, double psiStep, const PictureWindow* window,
                        std::vector<std::string>& lines);

}  // namespace quorlan
