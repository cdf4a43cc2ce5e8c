#include "analysis/dormand_prince.h"

#include <algorithm>
#include <cmath>

namespace quorlan::analysis {

namespace {

// Dormand and Prince (1980): nodes, weights of the fifth-order solution, and the
// differences to the fourth-order one that estimate the error.
constexpr double c2 = 1.0 / 5, c3 = 3.0 / 10, c4 = 4.0 / 5, c5 = 8.0 / 9;
constexpr double a21 = 1.0 / 5;
constexpr double a31 = 3.0 / 40, a32 = 9.0 / 40;
constexpr double a41 = 44.0 / 45, a42 = -56.0 / 15, a43 = 32.0 / 9;
constexpr double a51 = 19372.0 / 6561, a52 = -25360.0 / 2187, a53 = 64448.0 / 6561, a54 = -212.0 / 729;
constexpr double a61 = 9017.0 / 3168, a62 = -355.0 / 33, a63 = 46732.0 / 5247, a64 = 49.0 / 176,
                 a65 = -5103.0 / 18656;
constexpr double a71 = 35.0 / 384, a73 = 500.0 / 1113, a74 = 125.0 / 192, a75 = -2187.0 / 6784,
                 a76 = 11.0 / 84;
constexpr double e1 = 71.0 / 57600, e3 = -71.0 / 16695, e4 = 71.0 / 1920, e5 = -17253.0 / 339200,
                 e6 = 22.0 / 525, e7 = -1.0 / 40;
// The continuous extension (Hairer, Norsett and Wanner, dopri5).
constexpr double d1 = -12715105075.0 / 11282082432, d3 = 87487479700.0 / 32700410799,
                 d4 = -10690763975.0 / 1880347072, d5 = 701980252875.0 / 199316789632,
                 d6 = -1453857185.0 / 822651844, d7 = 69997945.0 / 29380423;

constexpr double kSafety = 0.9;
constexpr double kSmallestFactor = 0.2;
constexpr double kLargestFactor = 10.0;
constexpr double kFirstStepFraction = 1e-3;  // of the length scale
constexpr int kEventBisections = 64;
constexpr int kEventSamples = 8;         // per step, besides the recorded points
constexpr int kMostFillInPoints = 4096;  // per step
// A run that has moved less than kRestingDistance tolerances over the last
// kRestingSteps accepted steps sits at an equilibrium, whatever its speed: the
// step size there is bounded by stability, not accuracy, and the error control
// keeps the point hovering at the tolerance's distance from the rest point.
constexpr int kRestingSteps = 64;
constexpr double kRestingDistance = 4.0;

Vector2 combine(const Vector2& y, double h, std::initializer_list<std::pair<double, const Vector2*>> terms) {
  double x = 0.0, z = 0.0;
  for (const auto& [weight, k] : terms) {
    x += weight * k->x;
    z += weight * k->z;
  }
  return {y.x + h * x, y.z + h * z};
}

bool finite(const Vector2& v) {
  return std::isfinite(v.x) && std::isfinite(v.z);
}

double length(const Vector2& v) {
  return std::hypot(v.x, v.z);
}

// The step from y0 to y1 of length h, with what its continuous extension needs.
struct Step {
  Vector2 y0, y1;
  double t0 = 0.0, h = 0.0;
  double chord = 0.0;  // |y1 - y0|
  Vector2 r2, r3, r4, r5;

  Vector2 at(double theta) const {
    const double theta1 = 1.0 - theta;
    return {y0.x + theta * (r2.x + theta1 * (r3.x + theta * (r4.x + theta1 * r5.x))),
            y0.z + theta * (r2.z + theta1 * (r3.z + theta * (r4.z + theta1 * r5.z)))};
  }
};

class Integration {
 public:
  Integration(const OdeSystem& system, std::span<const StopEvent* const> events, const IntegrationSettings& s)
      : system_(system), events_(events), s_(s) {}

  IntegrationRun run(const Vector2& start) {
    record(start, 0.0);
    for (size_t e = 0; e < events_.size(); ++e)
      if (events_[e]->value(start) < 0.0) return finish(RunEnd::event, static_cast<int>(e));
    Vector2 k1 = system_.derivative(start);
    if (!finite(k1)) return finish(RunEnd::stall);
    double speed = length(k1);
    if (speed <= s_.restSpeed) return finish(RunEnd::rest);

    Vector2 y = start;
    double t = 0.0;
    double h = std::min(kFirstStepFraction * s_.lengthScale, s_.maxStepDisplacement) / speed;
    bool rejectedLast = false;
    Vector2 checkpoint = start;
    int64_t accepted = 0;
    for (;;) {
      if (run_.steps >= s_.stepLimit) return finish(RunEnd::stepLimit);
      h = std::min(h, s_.maxStepDisplacement / speed);
      bool reachesLimit = false;
      if (t + h >= s_.timeLimit) {
        h = s_.timeLimit - t;
        reachesLimit = true;
      }
      if (!(h > 0.0) || t + h == t) return finish(RunEnd::stall);
      ++run_.steps;

      const Vector2 k2 = system_.derivative(combine(y, h, {{a21, &k1}}));
      const Vector2 k3 = system_.derivative(combine(y, h, {{a31, &k1}, {a32, &k2}}));
      const Vector2 k4 = system_.derivative(combine(y, h, {{a41, &k1}, {a42, &k2}, {a43, &k3}}));
      const Vector2 k5 = system_.derivative(combine(y, h, {{a51, &k1}, {a52, &k2}, {a53, &k3}, {a54, &k4}}));
      const Vector2 k6 =
          system_.derivative(combine(y, h, {{a61, &k1}, {a62, &k2}, {a63, &k3}, {a64, &k4}, {a65, &k5}}));
      const Vector2 y1 = combine(y, h, {{a71, &k1}, {a73, &k3}, {a74, &k4}, {a75, &k5}, {a76, &k6}});
      const Vector2 k7 = system_.derivative(y1);
      if (!finite(k2) || !finite(k3) || !finite(k4) || !finite(k5) || !finite(k6) || !finite(y1) ||
          !finite(k7)) {
        h *= kSmallestFactor;
        rejectedLast = true;
        continue;
      }
      const Vector2 error =
          combine({0.0, 0.0}, h, {{e1, &k1}, {e3, &k3}, {e4, &k4}, {e5, &k5}, {e6, &k6}, {e7, &k7}});
      const double ratio = std::sqrt(0.5 * (error.x * error.x + error.z * error.z)) / s_.tolerance;
      if (!(ratio <= 1.0)) {
        h *= std::max(kSmallestFactor, kSafety * std::pow(ratio, -0.2));
        rejectedLast = true;
        continue;
      }

      Step step;
      step.y0 = y;
      step.y1 = y1;
      step.t0 = t;
      step.h = h;
      step.chord = length({y1.x - y.x, y1.z - y.z});
      step.r2 = {y1.x - y.x, y1.z - y.z};
      step.r3 = {h * k1.x - step.r2.x, h * k1.z - step.r2.z};
      step.r4 = {step.r2.x - h * k7.x - step.r3.x, step.r2.z - h * k7.z - step.r3.z};
      step.r5 = combine({0.0, 0.0}, h, {{d1, &k1}, {d3, &k3}, {d4, &k4}, {d5, &k5}, {d6, &k6}, {d7, &k7}});

      const auto [event, theta] = firstEvent(step);
      if (event >= 0) {
        const double tEvent = t + theta * h;
        emitInside(step, theta, tEvent);
        record(step.at(theta), tEvent);
        return finish(RunEnd::event, event);
      }
      const double tNew = reachesLimit ? s_.timeLimit : t + h;
      emitInside(step, 1.0, tNew);
      record(y1, tNew);
      y = y1;
      t = tNew;
      k1 = k7;
      speed = length(k7);
      if (reachesLimit) return finish(RunEnd::timeLimit);
      if (speed <= s_.restSpeed) return finish(RunEnd::rest);
      if (++accepted % kRestingSteps == 0) {
        if (length({y.x - checkpoint.x, y.z - checkpoint.z}) < kRestingDistance * s_.tolerance)
          return finish(RunEnd::rest);
        checkpoint = y;
      }

      double factor = ratio == 0.0 ? kLargestFactor : kSafety * std::pow(ratio, -0.2);
      factor = std::clamp(factor, kSmallestFactor, rejectedLast ? 1.0 : kLargestFactor);
      h *= factor;
      rejectedLast = false;
    }
  }

 private:
  void record(const Vector2& y, double t) {
    run_.points.push_back(y);
    run_.times.push_back(t);
  }

  IntegrationRun finish(RunEnd end, int event = -1) {
    run_.end = end;
    run_.event = event;
    return std::move(run_);
  }

  // The earliest event whose function falls below 0 within the step, and where.
  // The functions are sampled at every point the step records and at eighths of
  // it, so that a path that leaves and comes back within one step (skimming the
  // water table, say) is caught, and no recorded point lies beyond an event.
  std::pair<int, double> firstEvent(const Step& step) const {
    if (events_.empty()) return {-1, 2.0};
    if (clearOfEvents(step)) return {-1, 2.0};
    // The two rows of sample points, i / pieces and j / kEventSamples, taken in
    // ascending order as they are merged (no list to allocate on every step).
    const int pieces = fillInPieces(step, 1.0);
    int i = 1, j = 1;
    double before = 0.0;
    while (i < pieces || j <= kEventSamples) {
      const double fillIn = i < pieces ? static_cast<double>(i) / pieces : 2.0;
      const double eighth = j <= kEventSamples ? static_cast<double>(j) / kEventSamples : 2.0;
      double theta;
      if (fillIn <= eighth) {
        theta = fillIn;
        ++i;
      } else {
        theta = eighth;
        ++j;
      }
      const Vector2 y = theta == 1.0 ? step.y1 : step.at(theta);
      int first = -1;
      double firstTheta = 2.0;
      for (size_t e = 0; e < events_.size(); ++e) {
        if (!(events_[e]->value(y) < 0.0)) continue;
        double low = before, high = theta;
        for (int i = 0; i < kEventBisections && high - low > 1e-15; ++i) {
          const double middle = 0.5 * (low + high);
          if (events_[e]->value(step.at(middle)) < 0.0)
            high = middle;
          else
            low = middle;
        }
        if (high < firstTheta) firstTheta = high, first = static_cast<int>(e);
      }
      if (first >= 0) return {first, firstTheta};
      before = theta;
    }
    return {-1, 2.0};
  }

  // Whether no event can fall below 0 anywhere on the step's path: the path
  // y0 + theta (r2 + theta1 (r3 + theta (r4 + theta1 r5))), theta and theta1 in
  // [0, 1], stays within |r2| + |r3| + |r4| + |r5| of y0, and each event's
  // clearance at y0 exceeds that (with room for rounding). Then every sample
  // firstEvent would take is at least 0, so skipping them changes no result.
  bool clearOfEvents(const Step& step) const {
    // Each length bounded by its coordinates' sum, which needs no square root.
    const auto bound = [](const Vector2& v) { return std::fabs(v.x) + std::fabs(v.z); };
    const double reach = bound(step.r2) + bound(step.r3) + bound(step.r4) + bound(step.r5) + step.chord;
    const double room = 1.001 * reach + 1e-9 * (1.0 + std::fabs(step.y0.x) + std::fabs(step.y0.z));
    for (const StopEvent* event : events_)
      if (!(event->clearance(step.y0) > room)) return false;
    return true;
  }

  // How many pieces the recorded points cut the step into up to theta.
  int fillInPieces(const Step& step, double theta) const {
    const double chord = step.chord * theta;
    if (!(chord > s_.outputSpacing)) return 1;
    return static_cast<int>(std::min<double>(std::ceil(chord / s_.outputSpacing), kMostFillInPoints));
  }

  // The fill-in points and markers of the step up to theta (time tEnd), its end
  // point not included.
  void emitInside(const Step& step, double theta, double tEnd) {
    const double chord = step.chord * theta;
    if (chord > s_.outputSpacing) {
      const int pieces =
          static_cast<int>(std::min<double>(std::ceil(chord / s_.outputSpacing), kMostFillInPoints));
      for (int i = 1; i < pieces; ++i) {
        const double at = theta * i / pieces;
        record(step.at(at), step.t0 + at * step.h);
      }
    }
    if (s_.markerInterval > 0.0 && !run_.markersCut) {
      for (;;) {
        const double next = static_cast<double>(run_.markerTimes.size() + 1) * s_.markerInterval;
        if (!(next <= tEnd)) break;
        if (static_cast<int64_t>(run_.markerTimes.size()) >= s_.markerLimit) {
          run_.markersCut = true;
          break;
        }
        run_.markers.push_back(step.at(std::clamp((next - step.t0) / step.h, 0.0, 1.0)));
        run_.markerTimes.push_back(next);
      }
    }
  }

  const OdeSystem& system_;
  std::span<const StopEvent* const> events_;
  const IntegrationSettings& s_;
  IntegrationRun run_;
};

}  // namespace

IntegrationRun integrate(const OdeSystem& system, const Vector2& start,
                         std::span<const StopEvent* const> events, const IntegrationSettings& settings) {
  return Integration(system, events, settings).run(start);
}

}  // namespace quorlan::analysis
