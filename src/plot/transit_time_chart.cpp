/*
 * Sorts the weighted transit times of each curve into shared logarithmic bins and shows the result
 * in two forms, a drawn figure and a tab-separated table. Both forms call transitTimeBins first,
 * so the histogram and the table hold the same fractions. The figure takes its time axis from the
 * first and last bin edge and its histogram scale from the tallest bin, then draws curve by curve
 * with a legend entry for each. The cumulative curve is the exception: it is built from the
 * samples themselves and not from the bins.
 */
#include "plot/transit_time_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/number_text.h"

namespace quorlan {

namespace {

// Logical units, with y rising upwards: a frame's bottom is its smaller y, and text hangs down
// from the y it is given.
constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 1000;
constexpr double kDaysPerYear = 365.25;
// Histogram above, cumulative curve below, the legend to the right of both.
constexpr LogicalRect kHistogram{130, 570, 860, 900};
constexpr LogicalRect kCumulative{130, 130, 860, 460};
constexpr int32_t kLegendLeft = 885;
constexpr int32_t kTick = 10;
constexpr FontRequest kFont{22, 11, 400};
constexpr FontRequest kTitleFont{28, 14, 400};

// Three significant digits, whole numbers from 1000 up, so a label has no exponent.
std::string shortNumber(double value) {
  return std::fabs(value) >= 1000.0 ? text::formatF(value, 0) : text::formatG(value, 3);
}

int32_t textWidth(const std::string& text, const FontRequest& font) {
  // The font has fixed pitch; a multi-byte character takes one cell.
  int32_t cells = 0;
  // Skips UTF-8 continuation bytes, whose top bits are 10. "m²" has three bytes but counts as two
  // cells.
  for (const unsigned char c : text) cells += (c & 0xC0) != 0x80 ? 1 : 0;
  return cells * font.averageWidth;
}

// Text centred on x with its cell's top at y.
void centredText(DrawingSurface& surface, int32_t x, int32_t y, const std::string& text, const FontRequest& font) {
  surface.TextOut(x - textWidth(text, font) / 2, y, text);
}

void drawFrame(DrawingSurface& surface, const LogicalRect& r) {
  surface.MoveTo(r.left, r.bottom);
  surface.LineTo(r.right, r.bottom);
  surface.LineTo(r.right, r.top);
  surface.LineTo(r.left, r.top);
  surface.LineTo(r.left, r.bottom);
}

// Places a time linearly in its log10. With low 0 and high 2, 10 days has u = 0.5, which in a
// frame 730 wide starting at 130 gives x = 130 + 365 = 495. high must exceed low, which
// transitTimeBins ensures by spanning at least one decade.
struct LogAxis {
  double low = 0.0;  // log10 of days at the frame's left and right
  double high = 1.0;
  int32_t map(const LogicalRect& r, double days) const {
    // The floor of 1e-300 keeps the logarithm finite for zero or negative times; the clamp then
    // puts them on the frame's left edge.
    const double u = (std::log10(std::max(days, 1e-300)) - low) / (high - low);
    return r.left + static_cast<int32_t>(std::lround(std::clamp(u, 0.0, 1.0) * r.width()));
  }
};

// Height of a fraction on a scale from 0 to top, held inside the frame. In the cumulative frame
// 0.5 of 1.0 gives y = 130 + 165 = 295.
int32_t mapFraction(const LogicalRect& r, double fraction, double top) {
  const double u = top > 0.0 ? std::clamp(fraction / top, 0.0, 1.0) : 0.0;
  return r.bottom + static_cast<int32_t>(std::lround(u * r.height()));
}

// Ticks at the decades of days under the lower frame, at the decades of years
// over the upper one, and grid-free ticks on both frames' lower edges.
void drawTimeAxes(DrawingSurface& surface, const LogAxis& axis) {
  // The slack of 1e-9 keeps the tick of a decade at the very end of the axis when rounding has
  // moved that end slightly inwards.
  for (int d = static_cast<int>(std::ceil(axis.low - 1e-9)); d <= static_cast<int>(std::floor(axis.high + 1e-9));
       ++d) {
    const double days = std::pow(10.0, d);
    for (const LogicalRect* r : {&kHistogram, &kCumulative}) {
      const int32_t x = axis.map(*r, days);
      surface.MoveTo(x, r->bottom);
      surface.LineTo(x, r->bottom + kTick);
    }
    centredText(surface, axis.map(kCumulative, days), kCumulative.bottom - 8, shortNumber(days), kFont);
  }
  // The same axis expressed in years, shifted by log10(365.25), about 2.56. An axis from 1 to
  // 10000 days runs from -2.56 to 1.44 here, so the ticks are 0.01, 0.1, 1 and 10 years.
  const double yearsLow = axis.low - std::log10(kDaysPerYear), yearsHigh = axis.high - std::log10(kDaysPerYear);
  for (int d = static_cast<int>(std::ceil(yearsLow - 1e-9)); d <= static_cast<int>(std::floor(yearsHigh + 1e-9));
       ++d) {
    const double years = std::pow(10.0, d);
    // Converted back to days, because the axis maps days only.
    const int32_t x = axis.map(kHistogram, years * kDaysPerYear);
    surface.MoveTo(x, kHistogram.top);
    surface.LineTo(x, kHistogram.top - kTick);
    centredText(surface, x, kHistogram.top + 8 + kFont.height, shortNumber(years), kFont);
  }
  centredText(surface, (kCumulative.left + kCumulative.right) / 2, kCumulative.bottom - 40,
              "Transit time (days)", kFont);
  surface.TextOut(kHistogram.left, kHistogram.top + 40 + kFont.height, "Transit time (years)");
}

// Fraction ticks on a frame's left edge: 0 to `top` in `steps` steps.
void drawFractionAxis(DrawingSurface& surface, const LogicalRect& r, double top, int steps, int decimals) {
  for (int k = 0; k <= steps; ++k) {
    const double value = top * k / steps;
    const int32_t y = mapFraction(r, value, top);
    surface.MoveTo(r.left, y);
    surface.LineTo(r.left + kTick, y);
    const std::string label = text::formatF(value, decimals);
    // Right-aligned, ending 8 units left of the frame. Half the font height is added because the
    // text hangs down from its y, which centres it on the tick.
    surface.TextOut(r.left - 8 - textWidth(label, kFont), y + kFont.height / 2, label);
  }
}

// The smallest of 0.05, 0.1, 0.2, 0.5, 1 at or above the tallest bin.
double histogramTop(const TransitTimeBins& bins) {
  // Taken over all the curves, so that one vertical scale serves them all. A tallest bin of 0.23
  // gives a top of 0.5.
  double tallest = 0.0;
  for (const std::vector<double>& curve : bins.inBin)
    for (const double f : curve) tallest = std::max(tallest, f);
  for (const double top : {0.05, 0.1, 0.2, 0.5})
    if (tallest <= top) return top;
  return 1.0;
}

}  // namespace

Color flowSystemCurveColor(size_t k) {
  static constexpr std::array<Color, 8> kColors{{{0, 102, 204},
                                                 {204, 0, 0},
                                                 {0, 153, 0},
                                                 {153, 0, 204},
                                                 {204, 102, 0},
                                                 {0, 153, 153},
                                                 {204, 0, 153},
                                                 {102, 102, 102}}};
  // The colours repeat after eight, so k = 8 has the colour of k = 0.
  return kColors[k % kColors.size()];
}

// Works in two passes: the first finds the range of times over all curves and fixes the common
// edges, the second distributes each curve's weight over them and divides by that curve's own
// total.
TransitTimeBins transitTimeBins(const TransitTimeChart& chart) {
  TransitTimeBins bins;
  double least = INFINITY, most = 0.0;
  for (const TransitTimeCurve& curve : chart.curves)
    for (const TransitTimeCurve::Sample& s : curve.samples)
      if (s.weight > 0.0 && s.days > 0.0 && std::isfinite(s.days)) {
        least = std::min(least, s.days);
        most = std::max(most, s.days);
      }
  // Also reached when the weighted samples have no positive finite time. inBin and younger are
  // empty then too, so callers must look at the edges before indexing these by curve.
  if (!(most > 0.0)) return bins;
  // Widens the range to whole decades. Times from 3 to 450 days give first = 0 and last = 15,
  // which is 16 edges from 1 to 1000 days. The 1e-12 terms stop rounding from adding a decade when
  // a time is an exact power of ten.
  const int first = static_cast<int>(std::floor(std::log10(least) + 1e-12)) * kBinsPerDecade;
  int last = static_cast<int>(std::ceil(std::log10(most) - 1e-12)) * kBinsPerDecade;
  // When all times equal one power of ten, such as 100 days, first and last coincide. One decade
  // is added so that there are bins and the axis has a width.
  if (last <= first) last = first + kBinsPerDecade;
  for (int k = first; k <= last; ++k) bins.edges.push_back(std::pow(10.0, static_cast<double>(k) / kBinsPerDecade));
  const size_t count = bins.edges.size() - 1;
  // Each curve gets an entry, even one without weight, so that the indices agree with
  // chart.curves.
  for (const TransitTimeCurve& curve : chart.curves) {
    std::vector<double> in(count, 0.0);
    double total = 0.0;
    for (const TransitTimeCurve::Sample& s : curve.samples) {
      if (!(s.weight > 0.0)) continue;
      total += s.weight;
      // The bin whose upper edge is the first at or above the time.
      const auto edge = std::lower_bound(bins.edges.begin() + 1, bins.edges.end(), s.days);
      // The search starts at the second edge, so times at or below it, non-positive ones included,
      // fall into bin 0. A time above the last edge finds no edge and is held in the last bin.
      // With edges 1, 1.58 and 2.51, a time of 2 days finds index 2 and goes into bin 1.
      const size_t bin = std::min(static_cast<size_t>(edge - bins.edges.begin() - 1), count - 1);
      in[bin] += s.weight;
    }
    std::vector<double> younger(count + 1, 0.0);
    double below = 0.0;
    for (size_t b = 0; b < count; ++b) {
      // Must add the raw weight before in[b] is turned into a fraction below. Weights 1 and 3 in
      // two bins give fractions 0.25 and 0.75, and younger becomes 0, 0.25, 1.
      below += in[b];
      younger[b + 1] = total > 0.0 ? below / total : 0.0;
      in[b] = total > 0.0 ? in[b] / total : 0.0;
    }
    // Makes the last value exactly 1 whatever rounding the running sum has gathered.
    if (total > 0.0) younger[count] = 1.0;
    bins.inBin.push_back(std::move(in));
    bins.younger.push_back(std::move(younger));
  }
  return bins;
}

void drawTransitTimeChart(const TransitTimeChart& chart, DrawingSurface& surface, const PictureColors& colors) {
  surface.SetLogicalWindow(kWidth, kHeight);
  surface.SetTextColor(colors.text);
  surface.SetBkColor(colors.background);
  // The previous pen and font are kept here and must be selected again on both ways out of the
  // function.
  const Pen oldPen = surface.SelectPen(Pen{colors.text});
  const FontRequest oldFont = surface.SelectFont(kTitleFont);
  surface.TextOut(kHistogram.left, kHeight - 10, "Transit times of the discharge");
  surface.SelectFont(kFont);
  drawFrame(surface, kHistogram);
  drawFrame(surface, kCumulative);
  surface.TextOut(kHistogram.left + 15, kHistogram.top - 12, "Fraction of the discharge per bin");
  surface.TextOut(kCumulative.left + 15, kCumulative.top - 12, "Fraction of the discharge younger");

  const TransitTimeBins bins = transitTimeBins(chart);
  // Has to come before the axis is made, which reads the first and last edge. The frames and
  // titles are already drawn by now.
  if (bins.edges.size() < 2) {
    centredText(surface, (kHistogram.left + kHistogram.right) / 2, (kHistogram.bottom + kHistogram.top) / 2,
                "No discharge to show", kFont);
    surface.SelectPen(oldPen);
    surface.SelectFont(oldFont);
    return;
  }
  const LogAxis axis{std::log10(bins.edges.front()), std::log10(bins.edges.back())};
  drawTimeAxes(surface, axis);
  const double top = histogramTop(bins);
  // Five steps up to 0.05, 0.1, 0.2 or 0.5 fall on whole hundredths, and up to 1 on whole tenths,
  // so the labels show the tick values unrounded.
  drawFractionAxis(surface, kHistogram, top, 5, top < 0.1 ? 2 : top < 1.0 ? 2 : 1);
  drawFractionAxis(surface, kCumulative, 1.0, 4, 2);

  int32_t legendY = kHistogram.top;
  for (size_t c = 0; c < chart.curves.size(); ++c) {
    const TransitTimeCurve& curve = chart.curves[c];
    surface.SelectPen(Pen{curve.color});
    // The histogram as steps over the bins, from and back to zero.
    const std::vector<double>& in = bins.inBin[c];
    surface.MoveTo(axis.map(kHistogram, bins.edges.front()), kHistogram.bottom);
    for (size_t b = 0; b < in.size(); ++b) {
      const int32_t y = mapFraction(kHistogram, in[b], top);
      // The previous bin ended at this same x, so this stroke is vertical and the next one runs
      // level across the bin.
      surface.LineTo(axis.map(kHistogram, bins.edges[b]), y);
      surface.LineTo(axis.map(kHistogram, bins.edges[b + 1]), y);
    }
    surface.LineTo(axis.map(kHistogram, bins.edges.back()), kHistogram.bottom);
    // The cumulative curve through every sample, sorted by time.
    std::vector<TransitTimeCurve::Sample> sorted;
    double total = 0.0;
    for (const TransitTimeCurve::Sample& s : curve.samples)
      if (s.weight > 0.0) sorted.push_back(s), total += s.weight;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TransitTimeCurve::Sample& a, const TransitTimeCurve::Sample& b) {
                       return a.days < b.days;
                     });
    // Only positive weights were collected, so a non-empty list means total is above zero and the
    // division below is defined.
    if (!sorted.empty()) {
      double below = 0.0;
      surface.MoveTo(axis.map(kCumulative, sorted.front().days), kCumulative.bottom);
      for (const TransitTimeCurve::Sample& s : sorted) {
        below += s.weight;
        // Points are joined by straight strokes. Weights 1 and 3 at 10 and 100 days rise upright
        // to 0.25 at 10 days, then slant to 1 at 100 days.
        surface.LineTo(axis.map(kCumulative, s.days), mapFraction(kCumulative, below / total, 1.0));
      }
    }
    // Its legend line: a short stroke in its colour, its name and median.
    const int32_t strokeY = legendY - kFont.height / 2;
    surface.MoveTo(kLegendLeft, strokeY);
    surface.LineTo(kLegendLeft + 30, strokeY);
    surface.SetTextColor(curve.color);
    surface.TextOut(kLegendLeft + 38, legendY, curve.name);
    surface.TextOut(kLegendLeft + 38, legendY - kFont.height,
                    "median " + shortNumber(curve.median) + " d (" + shortNumber(curve.median / kDaysPerYear) +
                        " y)");
    // The axis and title text uses the picture's own colour, so the curve's colour must not stay
    // set.
    surface.SetTextColor(colors.text);
    legendY -= 2 * kFont.height + 12;
    if (legendY < kCumulative.bottom) break;  // no room for more names; Copy lists every curve
  }
  surface.SelectPen(oldPen);
  surface.SelectFont(oldFont);
}

std::string transitTimeTable(const TransitTimeChart& chart) {
  auto number = [](double value) { return text::formatG(value, 6); };
  std::string out = "Transit times of the discharge\n";
  out += "Curve\tDischarge (m²/day per metre)\tMean (days)\tMedian (days)\t5th percentile (days)\t"
         "95th percentile (days)\n";
  // These statistics are written as the chart carries them; nothing here recomputes them from the
  // samples.
  for (const TransitTimeCurve& c : chart.curves)
    out += c.name + "\t" + number(c.discharge) + "\t" + number(c.mean) + "\t" + number(c.median) + "\t" +
           number(c.p05) + "\t" + number(c.p95) + "\n";
  const TransitTimeBins bins = transitTimeBins(chart);
  out += "\nBin from (days)\tBin to (days)";
  for (const TransitTimeCurve& c : chart.curves) out += "\t" + c.name + ": fraction in bin\t" + c.name + ": younger";
  out += "\n";
  // Without edges the condition fails at once, and the table ends after its column headings.
  for (size_t b = 0; b + 1 < bins.edges.size(); ++b) {
    out += number(bins.edges[b]) + "\t" + number(bins.edges[b + 1]);
    // younger has one entry more than inBin, and b + 1 picks the value at the bin's upper edge.
    for (size_t c = 0; c < chart.curves.size(); ++c)
      out += "\t" + number(bins.inBin[c][b]) + "\t" + number(bins.younger[c][b + 1]);
    out += "\n";
  }
  return out;
}

}  // namespace quorlan
