// The part of the domain a zoomed picture shows, and how the zoom controls move
// it. Every window these functions give
//  - has the domain's proportions, so that at the display scale it fills the frame
//    the whole domain is fitted to (the frame does not change with the zoom);
//  - lies within the domain, the whole domain being the largest window;
//  - is at least kSmallestWindowFraction of the domain wide and high, where single
//    precision still tells the grid's rows and columns apart.
// A domain without a positive finite width and height cannot be zoomed: the
// functions then give the domain back.
#pragma once

#include <optional>

#include "model/world_rect.h"

namespace quorlan {

inline constexpr double kSmallestWindowFraction = 1e-4;

bool zoomableDomain(const WorldRect& domain);
bool showsWholeDomain(const WorldRect& domain, const WorldRect& window);

// The window magnified `factor` times (above 1 closer, below 1 farther) about the
// point (anchorX, anchorZ), which keeps its place in the frame unless the limits
// move the window.
WorldRect zoomedWindow(const WorldRect& domain, const WorldRect& window, double factor, double anchorX,
                       double anchorZ);

// The window moved by (dx, dz), stopped at the domain's edges.
WorldRect pannedWindow(const WorldRect& domain, const WorldRect& window, double dx, double dz);

// The window that shows `requested`: the rectangle clipped to the domain, widened
// about its centre to the domain's proportions (and to the smallest window), then
// moved inside the domain. nullopt when a bound is not finite, the rectangle is
// inverted or empty, or it has no area inside the domain.
std::optional<WorldRect> windowShowing(const WorldRect& domain, const WorldRect& requested);

}  // namespace quorlan
