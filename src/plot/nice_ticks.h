// The ticks of a zoomed axis, at round values: steps of 1, 2 or 5 x 10^k, the
// smallest such step that keeps ten intervals or fewer over the visible range and
// keeps neighbouring labels apart, with as many decimals as the step needs so that
// neighbouring labels differ (a 10 m window would otherwise read "500" at every
// tick).
#pragma once

#include <string>
#include <vector>

#include "plot/flow_net_drawing.h"

namespace quorlan {

// A step of mantissa (1, 2 or 5) x 10^exponent.
struct RoundStep {
  int mantissa = 1;
  int exponent = 0;

  double value() const;
  int decimals() const { return exponent < 0 ? -exponent : 0; }
  RoundStep next() const;  // 1 -> 2 -> 5 -> 10
  bool operator==(const RoundStep&) const = default;
};

// The smallest round step not below `least`; 1 when `least` is not a positive
// finite number.
RoundStep roundStepAtLeast(double least);

// The multiples of the step from low to high, both included.
std::vector<double> tickValues(double low, double high, RoundStep step);

// "%.*f" with the step's decimals.
std::string tickLabel(double value, RoundStep step);

// The ticks of the vertical and the horizontal axis for the visible range of the
// transform's frame, their labels placed as the eleven ticks of the whole domain
// place theirs (right-aligned where those end, centred under the tick).
std::vector<AxisTick> roundVerticalTicks(const PlotTransform& transform, double zMin, double zMax,
                                         const FontRequest& font);
std::vector<AxisTick> roundHorizontalTicks(const PlotTransform& transform, double xMin, double xMax,
                                           const FontRequest& font);

}  // namespace quorlan
