// A section drawn at other heights than its own: a monotone piecewise-linear map
// of z, each layer stretched by its own factor. The general section's transformed
// section is one (each layer's depths times sqrt(Kx / Kz), where the anisotropic
// flow net becomes an isotropic one's and its lines meet at right angles). The
// picture maps what it draws through it: the result's rows and extent, a zoomed
// view's domain, the overlay and the hinge points. The fields themselves are those
// of the true section; the traced lines follow them at the mapped rows.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/picture_window.h"
#include "model/problem_state.h"
#include "plot/flow_net_overlay.h"

namespace quorlan {

struct SectionStretch {
  // The knots, ascending, and where each is drawn (ascending too). Beyond the
  // ends the end pieces go on.
  std::vector<double> heights;
  std::vector<double> drawn;

  double drawnAt(double z) const;
  // The inverse, from a drawn height back to the section's.
  double heightAt(double drawnZ) const;
  // dz_drawn / dz at z (the upper piece's at a knot).
  double slopeAt(double z) const;
};

// The stretch a problem's picture is drawn with, if any: the general section with
// its transformed drawing asked for (kinds/general/plot/). Nothing otherwise, and
// nothing when the map would not be finite and increasing.
std::optional<SectionStretch> sectionStretch(const ProblemDefinition& problem);

// The state as the stretched picture draws it: the result's rows and its extent
// mapped, nothing else changed.
ProblemState stretchedState(const ProblemState& state, const SectionStretch& stretch);
PictureWindow stretchedWindow(const PictureWindow& window, const SectionStretch& stretch);
FlowNetOverlay stretchedOverlay(const FlowNetOverlay& overlay, const SectionStretch& stretch);
std::vector<WorldPoint> stretchedPoints(std::span<const WorldPoint> points, const SectionStretch& stretch);

}  // namespace quorlan
