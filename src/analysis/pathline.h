// Pathlines: water particles carried by the seepage velocity, forward with the
// flow or backward against it, with the travel time at every vertex.
//
// A pathline ends at the first of (endReason):
//  - well: within the capture radius of a well that takes it (an extracting well
//    forward, an injecting one backward). The time for the last bit is added from
//    the radial flow, pi r^2 b n / |Q|, and the pathline ends at the well's centre
//    (where the centre lies beyond the domain, where it entered the circle).
//    A start exactly on a well's centre ends there at once.
//  - waterTable: at the top of a section, where the solutions prescribe the head.
//  - boundary: where it leaves the plan rectangle or the section's domain.
//  - stagnation: where its speed falls to 1e-9 of the domain's largest speed.
//  - timeLimit: at the time limit.
//  - stepLimit: after the step limit of the integrator (or when the integrator can
//    no longer advance).
//  - lineSink, areaSink: a plan with elements: within the capture radius of a line
//    sink that takes it (a gaining river or drain segment forward, a losing one
//    backward), or in a recharge area that takes it (one that takes water out
//    forward, one that puts it in backward); a start there ends at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "analysis/dormand_prince.h"
#include "analysis/flow_field.h"

namespace quorlan::analysis {

inline constexpr double kDaysPerYear = 365.25;
inline constexpr double kDefaultTimeLimit = 1e6 * kDaysPerYear;  // days
inline constexpr int64_t kStepLimit = 100000;
inline constexpr double kStagnationSpeedFraction = 1e-9;
inline constexpr double kCaptureRadiusFraction = 1e-3;  // of the plan's shorter side
inline constexpr int64_t kMarkerLimit = 10000;          // time markers per pathline

enum class Direction { forward, backward };
enum class EndReason { well, waterTable, boundary, stagnation, timeLimit, stepLimit, lineSink, areaSink };

// As the batch command and the files spell them ("forward", "waterTable", ...).
const char* directionName(Direction direction);
const char* endReasonName(EndReason reason);
std::ostream& operator<<(std::ostream& out, EndReason reason);

struct PathPoint {
  float x = 0.0f;
  float z = 0.0f;
  float time = 0.0f;  // days since the start
  bool operator==(const PathPoint&) const = default;
};

struct PathlineStart {
  double x = 0.0;
  double z = 0.0;
  Direction direction = Direction::forward;
  bool operator==(const PathlineStart&) const = default;
};

struct Pathline {
  PathlineStart start;
  std::vector<PathPoint> points;   // the start first
  std::vector<PathPoint> markers;  // at every multiple of the marker interval
  bool markersCut = false;         // more markers than kMarkerLimit
  EndReason endReason = EndReason::stepLimit;
  int well = -1;  // index into the problem's wells for EndReason::well (with elements:
                  // its wells, then its head wells)
  // lineSink: the index of the line in elements.lines and its segment; areaSink:
  // the area's index in elements.areas.
  int element = -1;
  int part = -1;
  int64_t steps = 0;

  const PathPoint& end() const { return points.back(); }
  float travelTime() const { return points.back().time; }
  bool operator==(const Pathline&) const = default;
};

// Thrown by a tracer whose cancel flag was set, so that whatever traces many
// pathlines (zones, budgets) stops at once without half-made results.
struct AnalysisCancelled : std::exception {
  const char* what() const noexcept override { return "The analysis was cancelled."; }
};

struct TraceSettings {
  double timeLimit = kDefaultTimeLimit;  // days
  int64_t stepLimit = kStepLimit;
  double markerInterval = 0.0;  // days; 0: no markers
  // Plan only: the capture radius (0: kCaptureRadiusFraction of the shorter side)
  // and the rectangle a pathline leaves at "boundary" (empty: the plan).
  double captureRadius = 0.0;
  std::optional<Domain> bounds;
  // Error allowed per step, as a fraction of the domain's larger side.
  double tolerance = 1e-8;
  // The speed the stagnation end is measured against (0: the field's largest,
  // sampled by the tracer).
  double largestSpeed = 0.0;
  // Only the ends of the integrator's steps are kept, not the points between them
  // a drawn pathline needs: for what asks only where and when a pathline ends.
  bool stepEndsOnly = false;
  // The longest step, a fraction of the domain's larger side (0: a twentieth).
  double longestStep = 0.0;
  // Once true, every pathline not begun yet throws AnalysisCancelled.
  const std::atomic<bool>* cancel = nullptr;
};

class PathlineTracer {
 public:
  // The field must outlive the tracer. Samples the field once for its largest speed.
  PathlineTracer(const FlowField& field, const TraceSettings& settings = {});

  Pathline trace(const PathlineStart& start) const;
  // One task per pathline on up to `threads` threads (0: all cores); the same bits
  // for any count.
  std::vector<Pathline> traceAll(std::span<const PathlineStart> starts, int threads = 0) const;

  double captureRadius() const { return captureRadius_; }
  double largestSpeed() const { return largestSpeed_; }
  const Domain& bounds() const { return bounds_; }
  const TraceSettings& settings() const { return settings_; }
  const FlowField& field() const { return field_; }

 private:
  const FlowField& field_;
  TraceSettings settings_;
  Domain bounds_;
  double captureRadius_ = 0.0;
  double largestSpeed_ = 0.0;
};

// The largest seepage speed over a grid of samples of the domain (65 by 65), the
// points within `keepAway` of a well left out.
double largestSpeed(const FlowField& field, double keepAway);

}  // namespace quorlan::analysis
