// An adaptive Runge-Kutta integrator for autonomous systems in the plane:
// the 5(4) pair of Dormand and Prince (1980) with the error estimate on the
// position, step-size control as in Hairer, Norsett and Wanner (1993, II.4) and
// their continuous extension of order 4 for points inside a step.
//
// It knows nothing about wells or water tables. A run ends at the first of:
//  - an event: a function of the position that is >= 0 while the run goes on;
//    the run ends where the first of them falls below 0, located inside the
//    step on the continuous extension;
//  - rest: the speed |dy/dt| at a step's end (or the start) is at most restSpeed,
//    or the point has stayed within a few tolerances over many steps;
//  - the time limit, reached exactly;
//  - the step limit: that many step attempts, accepted or rejected;
//  - a stall: no step can advance the time (the derivative is not finite, or the
//    step has shrunk below what the time can resolve).
// Each run reports which, so no input makes it loop without end.
//
// The same input gives the same bits on every machine: no contraction, no
// fast-math, no dependence on threads.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "analysis/flow_field.h"

namespace quorlan::analysis {

class OdeSystem {
 public:
  virtual ~OdeSystem() = default;
  virtual Vector2 derivative(const Vector2& y) const = 0;
};

class StopEvent {
 public:
  virtual ~StopEvent() = default;
  virtual double value(const Vector2& y) const = 0;
  // A lower bound of the distance from y to where value falls below 0: a
  // function that changes by at most the distance moved (1-Lipschitz) and is
  // below 0 wherever value is. A step whose path stays closer to its start than
  // this needs no sampling of the event. -infinity: none known, always sample.
  virtual double clearance(const Vector2&) const { return -std::numeric_limits<double>::infinity(); }
};

struct IntegrationSettings {
  double tolerance = 1e-6;   // error allowed per step on each coordinate (absolute)
  double lengthScale = 1.0;  // sizes the first step
  double timeLimit = std::numeric_limits<double>::infinity();
  int64_t stepLimit = 100000;
  // A step moves the point at most this far, so that no event is stepped over.
  double maxStepDisplacement = std::numeric_limits<double>::infinity();
  // Recorded points lie at most this far apart, filled in from the continuous
  // extension (the steps themselves may be much longer).
  double outputSpacing = std::numeric_limits<double>::infinity();
  double restSpeed = 0.0;
  // Positions at every multiple of this time (0: none), at most markerLimit.
  double markerInterval = 0.0;
  int64_t markerLimit = 10000;
};

enum class RunEnd { event, rest, timeLimit, stepLimit, stall };

struct IntegrationRun {
  std::vector<Vector2> points;  // the start first, the end last
  std::vector<double> times;
  std::vector<Vector2> markers;
  std::vector<double> markerTimes;
  bool markersCut = false;  // more markers than markerLimit
  RunEnd end = RunEnd::stall;
  int event = -1;  // index into the events for RunEnd::event
  int64_t steps = 0;
};

IntegrationRun integrate(const OdeSystem& system, const Vector2& start,
                         std::span<const StopEvent* const> events, const IntegrationSettings& settings);

}  // namespace quorlan::analysis
