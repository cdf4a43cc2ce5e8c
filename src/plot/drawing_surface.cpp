/*
 * Compares a target's vertical and horizontal stretch: 600 by 1000 under a 1200 by 1000 window
 * gives 2.
 */
#include "plot/drawing_surface.h"

namespace quorlan {

double targetAspect(const DeviceRect& rect, int32_t logicalWidth, int32_t logicalHeight) {
  const double width = rect.width(), height = rect.height();
  if (!(width > 0.0) || !(height > 0.0) || logicalWidth <= 0 || logicalHeight <= 0) return 1.0;
  return (height / logicalHeight) / (width / logicalWidth);
}

}  // namespace quorlan
