#include "plot/zoom_window.h"

#include <algorithm>
#include <cmath>

namespace quorlan {

namespace {

// v limited to lo .. hi, lo winning should rounding put hi below it.
double within(double v, double lo, double hi) {
  return std::max(lo, std::min(v, hi));
}

bool finiteRect(const WorldRect& r) {
  return std::isfinite(r.xMin) && std::isfinite(r.xMax) && std::isfinite(r.zMin) && std::isfinite(r.zMax);
}

// The window of the given width centred on (cx, cz): the domain's proportions,
// within the width limits, moved inside the domain. The whole width gives the
// domain itself, bit for bit.
WorldRect placedWindow(const WorldRect& domain, double width, double cx, double cz) {
  const double smallest = domain.width() * kSmallestWindowFraction;
  if (!(width < domain.width())) return domain;
  width = std::max(width, smallest);
  const double height = width * (domain.height() / domain.width());
  const double xMin = within(cx - width / 2, domain.xMin, domain.xMax - width);
  const double zMin = within(cz - height / 2, domain.zMin, domain.zMax - height);
  return {xMin, xMin + width, zMin, zMin + height};
}

}  // namespace

bool zoomableDomain(const WorldRect& domain) {
  return finiteRect(domain) && domain.width() > 0.0 && domain.height() > 0.0 &&
         std::isfinite(domain.width()) && std::isfinite(domain.height());
}

bool showsWholeDomain(const WorldRect& domain, const WorldRect& window) {
  return window == domain;
}

WorldRect zoomedWindow(const WorldRect& domain, const WorldRect& window, double factor, double anchorX,
                       double anchorZ) {
  if (!zoomableDomain(domain) || !(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(anchorX) ||
      !std::isfinite(anchorZ))
    return zoomableDomain(domain) ? window : domain;
  const double width = std::max(window.width() / factor, domain.width() * kSmallestWindowFraction);
  // At the limit the window stays put rather than creep by rounding.
  if (std::fabs(width - window.width()) <= 1e-12 * domain.width()) return window;
  // The anchor's share of the way across the window stays the same.
  const double shareX = window.width() > 0.0 ? (anchorX - window.xMin) / window.width() : 0.5;
  const double shareZ = window.height() > 0.0 ? (anchorZ - window.zMin) / window.height() : 0.5;
  const double height = width * (domain.height() / domain.width());
  return placedWindow(domain, width, anchorX + (0.5 - shareX) * width, anchorZ + (0.5 - shareZ) * height);
}

WorldRect pannedWindow(const WorldRect& domain, const WorldRect& window, double dx, double dz) {
  if (!zoomableDomain(domain) || showsWholeDomain(domain, window)) return domain;
  if (!std::isfinite(dx) || !std::isfinite(dz)) return window;
  const double xMin = within(window.xMin + dx, domain.xMin, domain.xMax - window.width());
  const double zMin = within(window.zMin + dz, domain.zMin, domain.zMax - window.height());
  return {xMin, xMin + window.width(), zMin, zMin + window.height()};
}

std::optional<WorldRect> windowShowing(const WorldRect& domain, const WorldRect& requested) {
  if (!zoomableDomain(domain) || !finiteRect(requested)) return std::nullopt;
  if (!(requested.xMin < requested.xMax) || !(requested.zMin < requested.zMax)) return std::nullopt;
  const WorldRect clipped{std::max(requested.xMin, domain.xMin), std::min(requested.xMax, domain.xMax),
                          std::max(requested.zMin, domain.zMin), std::min(requested.zMax, domain.zMax)};
  if (!(clipped.xMin < clipped.xMax) || !(clipped.zMin < clipped.zMax)) return std::nullopt;
  const double width = std::max(clipped.width(), clipped.height() * (domain.width() / domain.height()));
  return placedWindow(domain, width, (clipped.xMin + clipped.xMax) / 2, (clipped.zMin + clipped.zMax) / 2);
}

}  // namespace quorlan
