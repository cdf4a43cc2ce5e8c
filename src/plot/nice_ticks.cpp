/*
 * Picks a round step for the visible range of a zoomed axis and turns the step's multiples into
 * ticks with placed labels. Both axis functions start from the smallest round step that gives
 * about ten intervals, enlarge it until neighbouring labels fit, then list the multiples and map
 * each one into the frame. The step travels with the values, because it also decides how many
 * decimals a label shows. An unusable range or scale gives no ticks.
 */
#include "plot/nice_ticks.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace quorlan {

namespace {

constexpr int kMostIntervals = 10;
// The vertical labels end where the whole domain's five-character labels, placed
// kNominalWidth / 10 left of the frame, end.
constexpr int32_t kLabelLeftOfFrame = 970 / 10;
constexpr int kWholeDomainLabelChars = 5;
// So that a misfit font or a huge step cannot keep the search going.
constexpr int kMostStepsTried = 64;

double powerOfTen(int exponent) {
  return std::pow(10.0, exponent);
}

// The first round step that gives kMostIntervals or fewer over the range and
// whose labels `fit` apart.
template <typename Fits>
RoundStep stepFor(double range, Fits fits) {
  // The search only moves to larger steps, so the interval limit still holds afterwards. When the
  // tries run out, the last step is returned even if it does not fit.
  RoundStep step = roundStepAtLeast(range / kMostIntervals);
  for (int tried = 0; tried < kMostStepsTried && !fits(step); ++tried) step = step.next();
  return step;
}

size_t longestLabel(const std::vector<double>& values, RoundStep step) {
  size_t longest = 0;
  for (double v : values) longest = std::max(longest, tickLabel(v, step).size());
  return longest;
}

bool usableRange(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && low < high;
}

}  // namespace

double RoundStep::value() const {
  // Dividing by a whole power of ten avoids the inexact factor 0.1: 3 / 10 gives 0.3, while 3 *
  // 0.1 gives 0.30000000000000004.
  return exponent < 0 ? mantissa / powerOfTen(-exponent) : mantissa * powerOfTen(exponent);
}

RoundStep RoundStep::next() const {
  if (mantissa == 1) return {2, exponent};
  if (mantissa == 2) return {5, exponent};
  return {1, exponent + 1};
}

RoundStep roundStepAtLeast(double least) {
  // The negated comparison also catches NaN.
  if (!(least > 0.0) || !std::isfinite(least)) return {};
  // A range read from float bounds is a few roundings off a round value.
  const int exponent = static_cast<int>(std::floor(std::log10(least)));
  // For a range of 437, least is 43.7 and the exponent 1, so the loop passes 10 and 20 and returns
  // 50. The tolerance keeps 20.000001 at 20 instead of jumping to 50.
  for (RoundStep step{1, exponent};; step = step.next())
    if (step.value() >= least * (1 - 1e-6)) return step;
}

std::vector<double> tickValues(double low, double high, RoundStep step) {
  std::vector<double> values;
  if (!usableRange(low, high)) return values;
  const double v = step.value();
  // A bound a rounding step off a multiple still gets its tick.
  const double first = std::ceil(low / v - 1e-9);
  const double last = std::floor(high / v + 1e-9);
  // Refuses a step far too small for the range, and a NaN count as well.
  if (!(last - first < 1000)) return values;
  for (double i = first; i <= last; ++i) {
    const double count = i * step.mantissa;
    values.push_back(step.exponent < 0 ? count / powerOfTen(-step.exponent)
                                       : count * powerOfTen(step.exponent));
  }
  return values;
}

std::string tickLabel(double value, RoundStep step) {
  // Rounding up a small negative quotient gives negative zero, which would print with a minus
  // sign.
  return text::formatF(value == 0.0 ? 0.0 : value, step.decimals());
}

std::vector<AxisTick> roundVerticalTicks(const PlotTransform& transform, double zMin, double zMax,
                                         const FontRequest& font) {
  std::vector<AxisTick> ticks;
  if (!usableRange(zMin, zMax) || !(transform.zScale > 0.0f)) return ticks;
  const LogicalRect& frame = transform.plotFrame;
  const double apart = 1.5 * std::max(font.height, 1);
  const RoundStep step =
      stepFor(zMax - zMin, [&](RoundStep s) { return s.value() * transform.zScale >= apart; });
  for (double value : tickValues(zMin, zMax, step)) {
    AxisTick tick;
    tick.position = truncateToLogical((value - transform.plotZMin) * transform.zScale + frame.bottom);
    tick.label = tickLabel(value, step);
    // Each character short of five moves the start right by one average width. With a width of 8,
    // "500" starts 81 left of the frame and ends 57 left of it, where five characters would end.
    tick.labelX = frame.left - kLabelLeftOfFrame +
                  (kWholeDomainLabelChars - static_cast<int32_t>(tick.label.size())) * font.averageWidth;
    tick.labelY = tick.position + frame.height() / 70;
    if (tick.position < frame.bottom || tick.position > frame.top) continue;  // a rounding off the end
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::vector<AxisTick> roundHorizontalTicks(const PlotTransform& transform, double xMin, double xMax,
                                           const FontRequest& font) {
  std::vector<AxisTick> ticks;
  if (!usableRange(xMin, xMax) || !(transform.xScale > 0.0f)) return ticks;
  const LogicalRect& frame = transform.plotFrame;
  const RoundStep step = stepFor(xMax - xMin, [&](RoundStep s) {
    // Labels gain decimals as the step shrinks, so the width is measured anew for each candidate
    // step, with one character added as the gap.
    const size_t chars = longestLabel(tickValues(xMin, xMax, s), s) + 1;
    return s.value() * transform.xScale >= static_cast<double>(chars) * std::max(font.averageWidth, 1);
  });
  for (double value : tickValues(xMin, xMax, step)) {
    AxisTick tick;
    tick.position = truncateToLogical((value - transform.plotXMin) * transform.xScale + frame.left);
    tick.label = tickLabel(value, step);
    tick.labelX = tick.position - static_cast<int32_t>(tick.label.size()) * font.averageWidth / 2;
    tick.labelY = frame.bottom - frame.width() / 30;
    if (tick.position < frame.left || tick.position > frame.right) continue;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

}  // namespace quorlan
