#include "plot/flow_net_drawing.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace quorlan {

namespace {

constexpr int32_t kAreaWidth = 970;   // width of kPlotArea
constexpr int32_t kAreaHeight = 700;  // height of kPlotArea
constexpr int32_t kNominalWidth = 970;
constexpr int32_t kNominalHeight = 700;

bool usable(double v) {
  return std::isfinite(v) && v > 0.0;
}

double domainWidth(const ProblemState& s) {
  return static_cast<double>(s.result.plotXMax) - s.result.plotXMin;
}
double domainHeight(const ProblemState& s) {
  return static_cast<double>(s.result.plotZMax) - s.result.plotZMin;
}

// Hands the tracer's lines to a ContourObserver with the field and band.
class ObserverSink : public TracedLineSink {
 public:
  ObserverSink(ContourObserver& observer, const char* field, int band)
      : observer_(observer), field_(field), band_(band) {}
  void tracedLine(float level, std::span<const WorldPoint> points) override {
    points_.clear();
    for (const WorldPoint& p : points) points_.emplace_back(p.x, p.z);
    observer_.polyline(field_, level, band_, points_);
  }

 private:
  ContourObserver& observer_;
  const char* field_;
  int band_;
  std::vector<std::pair<float, float>> points_;
};

// Fills the working set and runs the chosen tracer.
class Tracing {
 public:
  Tracing(const DrawOptions& options, const PlotTransform& transform)
      : options_(options), transform_(transform) {}

  TracerWorkingSet& work() { return work_; }

  void draw(DrawingSurface& surface, int32_t columns, int32_t rows, const char* field, int band) {
    if (columns < 2 || rows < 2) return;
    std::optional<ObserverSink> sink;
    if (options_.observer != nullptr) sink.emplace(*options_.observer, field, band);
    TracedLineSink* sinkPointer = sink ? &*sink : nullptr;
    if (options_.tracer == TracerKind::reference) {
      reference_.work = std::move(work_);
      reference_.transform = transform_;
      reference_.sink = sinkPointer;
      reference_.DrawContours(surface, columns, rows);
      work_ = std::move(reference_.work);
    } else {
      fast_.work = std::move(work_);
      fast_.transform = transform_;
      fast_.sink = sinkPointer;
      fast_.threads = options_.threads;
      fast_.DrawContours(surface, columns, rows);
      work_ = std::move(fast_.work);
    }
  }

 private:
  const DrawOptions& options_;
  PlotTransform transform_;
  TracerWorkingSet work_;
  ContourTracer reference_;
  FastContourTracer fast_;
};

// The levels of a field, never more than its list holds.
void setLevels(TracerWorkingSet& work, int32_t count, const std::vector<float>& levels) {
  const int64_t n = std::clamp<int64_t>(count, 0, static_cast<int64_t>(levels.size()));
  work.levelCount = static_cast<int32_t>(n);
  work.workLevels.assign(levels.begin(), levels.begin() + n);
}

// Whether the result arrays hold the grid they claim.
bool resultsLaidOut(const ProblemState& s) {
  if (s.result.resultNx < 2 || s.result.resultNz < 2) return false;
  const int64_t nodes = static_cast<int64_t>(s.result.resultNx) * s.result.resultNz;
  return static_cast<int64_t>(s.result.xCoords.size()) >= s.result.resultNx &&
         static_cast<int64_t>(s.result.zCoords.size()) >= s.result.resultNz &&
         static_cast<int64_t>(s.result.headGrid.size()) >= nodes &&
         static_cast<int64_t>(s.result.psiGrid.size()) >= nodes;
}

// Rows first .. first + rows - 1 of every column of `grid` into the working grid.
void fillBand(TracerWorkingSet& work, const ProblemState& s, const std::vector<float>& grid, RowBand band) {
  work.resize(s.result.resultNx, band.count);
  for (int32_t i = 0; i < s.result.resultNx; ++i)
    work.workX[static_cast<size_t>(i) + 1] = s.result.xCoords[static_cast<size_t>(i)];
  for (int32_t j = 0; j < band.count; ++j)
    work.workZ[static_cast<size_t>(j) + 1] = s.result.zCoords[static_cast<size_t>(band.first + j)];
  for (int64_t i = 0; i < s.result.resultNx; ++i) {
    const float* column = grid.data() + i * s.result.resultNz + band.first;
    std::copy(column, column + band.count, work.workGrid.begin() + 1 + i * band.count);
  }
}

}  // namespace

float displayScale(const ProblemState& state) {
  return state.problem.problemType == 3 ? state.display.yDisplayScale : state.display.zDisplayScale;
}

std::optional<LogicalRect> plotFrame(double width, double height, double scale) {
  if (!usable(width) || !usable(height) || !usable(scale)) return std::nullopt;
  const double needHReal = scale * height / width * kAreaWidth;
  const double needWReal = width / height / scale * kAreaHeight;
  if (!std::isfinite(needHReal) || !std::isfinite(needWReal)) return std::nullopt;
  const int32_t needH = truncateToLogical(needHReal);
  const int32_t needW = truncateToLogical(needWReal);
  LogicalRect frame = kPlotArea;
  if (needW < kAreaWidth) {
    const int32_t middle = (kPlotArea.left + kPlotArea.right) / 2;
    frame.left = middle - needW / 2;
    frame.right = middle + needW / 2;
  } else {
    const float centre = static_cast<float>(kPlotArea.bottom + kPlotArea.top) * 0.5f;
    frame.bottom = truncateToLogical(static_cast<double>(centre) - needH / 2);
    frame.top = truncateToLogical(static_cast<double>(centre) + needH / 2);
  }
  const int32_t dx = (kPlotArea.right - frame.right) - (frame.left - kPlotArea.left);
  frame.left = truncateToLogical(frame.left + dx * 0.5);
  frame.right = truncateToLogical(frame.right + dx * 0.5);
  const int32_t dy = (kPlotArea.bottom - frame.bottom) - (frame.top - kPlotArea.top);
  frame.bottom = truncateToLogical(frame.bottom + dy * 0.5);
  frame.top = truncateToLogical(frame.top + dy * 0.5);
  return frame;
}

std::optional<LogicalRect> plotFrame(const ProblemState& state) {
  return plotFrame(domainWidth(state), domainHeight(state), displayScale(state));
}

std::optional<PlotTransform> plotTransform(const ProblemState& state) {
  const std::optional<LogicalRect> frame = plotFrame(state);
  if (!frame) return std::nullopt;
  PlotTransform transform;
  transform.plotFrame = *frame;
  transform.xScale = xScale(*frame, domainWidth(state));
  transform.zScale = zScale(*frame, domainHeight(state));
  transform.plotXMin = state.result.plotXMin;
  transform.plotZMin = state.result.plotZMin;
  if (!std::isfinite(transform.xScale) || !std::isfinite(transform.zScale)) return std::nullopt;
  return transform;
}

float xScale(const LogicalRect& frame, double width) {
  return static_cast<float>(frame.width() / width);
}
float zScale(const LogicalRect& frame, double height) {
  return static_cast<float>(frame.height() / height);
}

FontRequest labelFont(const LogicalRect& frame) {
  const int32_t sum = frame.width() + frame.height();
  return FontRequest{sum / 60, sum / 100, 400};
}

int32_t DigitCount(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 0.001)) return 0;
  return truncateToLogical(std::log10(magnitude));
}

std::vector<AxisTick> verticalTicks(const LogicalRect& frame, float zScaleValue, double height,
                                    float plotZMin) {
  std::vector<AxisTick> ticks;
  const double step = height * 0.1;
  for (int i = 0; i <= 10; ++i) {
    AxisTick tick;
    tick.position = truncateToLogical(i * static_cast<double>(zScaleValue) * step) + frame.bottom;
    tick.label = text::formatF(i * step + plotZMin, 0, 5);
    tick.labelX = frame.left - kNominalWidth / 10;
    tick.labelY = tick.position + frame.height() / 70;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::vector<AxisTick> horizontalTicks(const LogicalRect& frame, float xScaleValue, double width,
                                      float plotXMin) {
  std::vector<AxisTick> ticks;
  const double step = width * 0.1;
  for (int i = 0; i <= 10; ++i) {
    AxisTick tick;
    tick.position = truncateToLogical(i * static_cast<double>(xScaleValue) * step) + frame.left;
    const double value = i * step + plotXMin;
    tick.label = text::formatF(value, 0, 5, true);
    tick.labelX = tick.position - truncateToLogical((DigitCount(value) + 2) * kNominalWidth * 0.005);
    tick.labelY = frame.bottom - frame.width() / 30;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

AxisLetters axisLetters(const LogicalRect& frame) {
  return AxisLetters{frame.left - kNominalWidth / 7, frame.bottom + frame.height() / 2,
                     frame.left + frame.width() / 2, frame.bottom - kNominalHeight / 10};
}

std::vector<RowBand> wellsPsiBands(const ProblemState& state) {
  std::vector<RowBand> bands;
  const int64_t rows = state.result.resultNz;
  const int64_t count =
      std::min<int64_t>(state.result.psiBandCount, static_cast<int64_t>(state.result.psiBandEnd.size()));
  int64_t start = 0;
  for (int64_t c = 0; c < count; ++c) {
    const int64_t entry = state.result.psiBandEnd[static_cast<size_t>(c)];
    const bool last = c == count - 1;
    // A cut's entry is the row just below it, which belongs to the band; the last
    // entry is the number of rows.
    const int64_t end = last ? entry : entry + 1;
    if (entry <= start || end > rows) continue;
    if (end - start >= 2) bands.push_back({static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
    start = entry + 1;
  }
  return bands;
}

std::vector<RowBand> layerPsiBands(const ProblemState& state) {
  const int32_t rows = std::max(state.result.resultNz, 0);
  const int32_t m = rows / 3;
  return {{0, m}, {m, m}, {2 * m, rows - 2 * m}};
}

void drawFlowNet(const ProblemState& state, DrawingSurface& surface, const PictureColors& colors,
                 ContourObserver* observer) {
  DrawOptions options;
  options.colors = colors;
  options.observer = observer;
  drawFlowNet(state, surface, options);
}

void drawFlowNet(const ProblemState& s, DrawingSurface& surface, const DrawOptions& options) {
  (void)surface.GetDrawingRect();
  surface.SetLogicalWindow(kLogicalWidth, kLogicalHeight);
  surface.SetTextColor(options.colors.text);
  surface.SetBkColor(options.colors.background);

  const std::optional<PlotTransform> mapping = plotTransform(s);
  if (!mapping) return;  // nothing to fit a frame to
  const PlotTransform& transform = *mapping;
  const LogicalRect frame = transform.plotFrame;
  const double width = domainWidth(s), height = domainHeight(s);

  const FontRequest oldFont = surface.SelectFont(labelFont(frame));
  const Pen oldPen = surface.SelectPen(kFramePen);

  if (s.display.showLabels.isOn()) {
    surface.MoveTo(frame.left, frame.bottom);
    surface.LineTo(frame.right, frame.bottom);
    surface.LineTo(frame.right, frame.top);
    surface.LineTo(frame.left, frame.top);
    surface.LineTo(frame.left, frame.bottom);
    const AxisLetters letters = axisLetters(frame);
    surface.TextOut(letters.yLetterX, letters.yLetterY, "Y");
    surface.TextOut(letters.xLetterX, letters.xLetterY, "X");
    const int32_t tickLength = kNominalWidth / 100;
    for (const AxisTick& tick : verticalTicks(frame, transform.zScale, height, s.result.plotZMin)) {
      surface.MoveTo(frame.left, tick.position);
      surface.LineTo(frame.left - tickLength, tick.position);
      surface.TextOut(tick.labelX, tick.labelY, tick.label);
    }
    for (const AxisTick& tick : horizontalTicks(frame, transform.xScale, width, s.result.plotXMin)) {
      surface.MoveTo(tick.position, frame.bottom);
      surface.LineTo(tick.position, frame.bottom - tickLength);
      surface.TextOut(tick.labelX, tick.labelY, tick.label);
    }
  }

  const bool laidOut = resultsLaidOut(s);
  Tracing tracing(options, transform);
  TracerWorkingSet& work = tracing.work();

  if (s.display.headReady.isOn() && s.display.showHeadLines.isOn() && laidOut) {
    fillBand(work, s, s.result.headGrid, RowBand{0, s.result.resultNz});
    setLevels(work, s.levels.headLevelCount, s.levels.headLevels);
    surface.SelectPen(kHeadPen);
    tracing.draw(surface, s.result.resultNx, s.result.resultNz, "head", 0);
    surface.SelectPen(kFramePen);
  }

  if (s.display.psiReady.isOn() && s.display.showStreamLines.isOn() && laidOut) {
    setLevels(work, s.levels.psiLevelCount, s.levels.psiLevels);
    surface.SelectPen(kStreamPen);
    if (s.problem.problemType == 0 || s.problem.problemType == 1) {
      fillBand(work, s, s.result.psiGrid, RowBand{0, s.result.resultNz});
      // The sections' stream function is drawn over evenly spaced coordinates.
      const double xStep =
          (static_cast<double>(s.result.plotXMax) - s.result.plotXMin) / (s.result.resultNx - 1);
      const double zStep =
          (static_cast<double>(s.result.plotZMax) - s.result.plotZMin) / (s.result.resultNz - 1);
      for (int32_t i = 0; i < s.result.resultNx; ++i)
        work.workX[static_cast<size_t>(i) + 1] = static_cast<float>(s.result.plotXMin + xStep * i);
      for (int32_t j = 0; j < s.result.resultNz; ++j)
        work.workZ[static_cast<size_t>(j) + 1] = static_cast<float>(s.result.plotZMin + zStep * j);
      tracing.draw(surface, s.result.resultNx, s.result.resultNz, "psi", 0);
    } else if (s.problem.problemType == 2) {
      int band = 0;
      for (const RowBand& layer : layerPsiBands(s)) {
        ++band;
        if (layer.count < 1) continue;
        const float top = s.result.zCoords[static_cast<size_t>(layer.first + layer.count - 1)];
        const int32_t y = truncateToLogical(static_cast<double>(transform.zScale) * top) + frame.bottom;
        surface.SelectPen(kFramePen);
        surface.MoveTo(frame.left, y);
        surface.LineTo(frame.right, y);
        surface.SelectPen(kStreamPen);
        if (layer.count < 2) continue;
        fillBand(work, s, s.result.psiGrid, layer);
        tracing.draw(surface, s.result.resultNx, layer.count, "psi", band);
      }
    } else if (s.problem.problemType == 3) {
      int band = 0;
      for (const RowBand& rows : wellsPsiBands(s)) {
        fillBand(work, s, s.result.psiGrid, rows);
        tracing.draw(surface, s.result.resultNx, rows.count, "psi", ++band);
      }
    }
    surface.SelectPen(kFramePen);
  }

  surface.SelectPen(oldPen);
  surface.SelectFont(oldFont);
}

}  // namespace quorlan
