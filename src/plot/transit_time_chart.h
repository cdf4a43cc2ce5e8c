// The transit-time distribution of a section's discharge as a figure: a
// histogram and a cumulative curve over a logarithmic time axis, one curve for the
// whole section and one per flow system, drawn with the surface's own primitives
// so that the window, its copies and the batch command's --ages-picture draw the
// same lines on every target. The figure knows nothing of the analysis: whoever
// has the distribution fills a TransitTimeChart.
//
// Each curve is normalised to its own discharge: the histogram gives the fraction
// of the curve's water whose transit time falls in each bin (five bins a decade),
// the cumulative curve the fraction younger than a time.
#pragma once

#include <string>
#include <vector>

#include "plot/drawing_surface.h"
#include "plot/flow_net_drawing.h"

namespace quorlan {

struct TransitTimeCurve {
  std::string name;  // "Whole section", "Flow system 1 (regional)"
  Color color;
  struct Sample {
    double days = 0.0;
    double weight = 0.0;  // the discharge it carries
  };
  std::vector<Sample> samples;
  // Its statistics as the analysis gives them (days; m²/day per metre).
  double mean = 0.0;
  double median = 0.0;
  double p05 = 0.0;
  double p95 = 0.0;
  double discharge = 0.0;
};

struct TransitTimeChart {
  std::vector<TransitTimeCurve> curves;  // the whole section first
};

inline constexpr int kBinsPerDecade = 5;

// The bins shared by every curve: edges at 10^(k / 5) days over the decades the
// positive transit times span, and per curve the fraction of its weight in each
// bin and the fraction at or below each edge. Non-positive times count into the
// first bin. No edges when no curve has weight.
struct TransitTimeBins {
  std::vector<double> edges;                 // days, rising; one more than the bins
  std::vector<std::vector<double>> inBin;    // [curve][bin]
  std::vector<std::vector<double>> younger;  // [curve][edge]
};
TransitTimeBins transitTimeBins(const TransitTimeChart& chart);

// Colour of the k-th flow system's curve; the whole section is drawn in the text colour.
Color flowSystemCurveColor(size_t k);

// The figure on the surface's logical window of 1200 x 1000; leaves the pen and
// the font as it found them. A chart without weight draws its frame and says so.
void drawTransitTimeChart(const TransitTimeChart& chart, DrawingSurface& surface,
                          const PictureColors& colors = {});

// What Copy puts on the clipboard: each curve's statistics, then a line per bin
// with its fraction and the fraction younger than its upper edge for every
// curve, tab-separated.
std::string transitTimeTable(const TransitTimeChart& chart);

}  // namespace quorlan
