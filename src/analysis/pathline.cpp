/*
 * Follows a water particle through a flow field until something stops it, and turns the
 * integrator's run into a line with times and a reason for its end. The constructor of
 * PathlineTracer fixes the capture radius and the reference speed; trace then settles starts
 * already in a well or element, lists the stop events, integrates, and reads the end from the
 * index of the event that fired. The order in which events are listed must therefore match the
 * indices used to decode them. traceAll runs the same const trace for many starts, each with its
 * own events and result.
 */
#include "analysis/pathline.h"

#include <algorithm>
#include <cmath>

#include "analysis/wells_field.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {

// 65 samples a side make 64 equal intervals, so both edges and the middle of the domain are
// sampled.
constexpr int kSpeedSamples = 65;
constexpr double kLongestStepFraction = 0.05;  // of the domain's larger side
constexpr double kOutputSpacingFraction = 1.0 / 400;

// Going backward is the same integration with the velocity negated, so time still counts up from
// zero at the start. The field is held by reference and must outlive the run.
class SeepageFlow : public OdeSystem {
 public:
  SeepageFlow(const FlowField& field, Direction direction)
      : field_(field), sign_(direction == Direction::forward ? 1.0 : -1.0) {}
  Vector2 derivative(const Vector2& y) const override {
    const Vector2 v = field_.velocity(y.x, y.z);
    return {sign_ * v.x, sign_ * v.z};
  }

 private:
  const FlowField& field_;
  double sign_;
};

// The same for the wells problem, whose velocity is its flux over the one
// porosity, computed as FlowField::velocity computes it without its virtual
// calls, which a pathline makes six times a step.
class WellsSeepage : public OdeSystem {
 public:
  // The porosity is read once here, so a change to the field's porosity during a run would go
  // unnoticed.
  WellsSeepage(const WellsField& field, Direction direction)
      : field_(field), porosity_(field.porosity()), sign_(direction == Direction::forward ? 1.0 : -1.0) {}
  Vector2 derivative(const Vector2& y) const override {
    const Vector2 q = field_.wellsFlux(y.x, y.z);
    return {sign_ * (q.x / porosity_), sign_ * (q.z / porosity_)};
  }

 private:
  const WellsField& field_;
  double porosity_;
  double sign_;
};

// >= 0 on the domain's side of one edge.
class EdgeEvent : public StopEvent {
 public:
  EdgeEvent(bool alongX, double bound, double side) : alongX_(alongX), bound_(bound), side_(side) {}
  // The side flips the sign for upper bounds: with xMax = 100 and side -1, x = 98 gives 2 (inside)
  // and x = 101 gives -1 (outside).
  double value(const Vector2& y) const override { return side_ * ((alongX_ ? y.x : y.z) - bound_); }
  double clearance(const Vector2& y) const override { return value(y); }

 private:
  bool alongX_;
  double bound_;
  double side_;
};

// >= 0 outside the capture circles of the wells that take the particle, < 0
// inside one. Only the sign is asked for, so a well whose square around the
// circle the point lies outside needs no distance: it is at least a side away.
class CaptureEvent : public StopEvent {
 public:
  CaptureEvent(std::vector<const PlanWell*> wells, double radius)
      : wells_(std::move(wells)), radius_(radius) {}
  double value(const Vector2& y) const override {
    double nearest = std::numeric_limits<double>::infinity();
    for (const PlanWell* well : wells_) {
      // The second plan coordinate is y in a well but z in a particle, hence the mixed names.
      const double dx = y.x - well->x, dz = y.z - well->y;
      const double side = std::max(std::abs(dx), std::abs(dz));
      // With radius 2 and a well 3 and 4 away along the axes, the side is 4, so value returns 2
      // instead of the exact 3: the sign is right, the size only a lower bound.
      nearest = std::min(nearest, side >= radius_ ? side : std::hypot(dx, dz));
    }
    return nearest - radius_;
  }
  // Inside a circle the square round it holds the point too, so the distance
  // along the axes to the nearest square's side bounds the way to any circle.
  double clearance(const Vector2& y) const override {
    // This can be negative where value is positive: at 0.8 radius along both axes the distance is
    // 1.13 radius, outside the circle, yet the clearance is -0.2 radius. It errs only towards
    // being too small.
    double nearest = std::numeric_limits<double>::infinity();
    for (const PlanWell* well : wells_)
      nearest = std::min(nearest, std::max(std::abs(y.x - well->x), std::abs(y.z - well->y)));
    return nearest - radius_;
  }
  bool empty() const { return wells_.empty(); }

 private:
  std::vector<const PlanWell*> wells_;
  double radius_;
};

// >= 0 farther than the capture radius from every element (other than a well)
// that takes the particle.
class ElementEndEvent : public StopEvent {
 public:
  // Unlike the other events, this one does not override clearance, so the answer of StopEvent
  // itself applies.
  ElementEndEvent(const FlowField& field, bool forward, double radius)
      : field_(field), forward_(forward), radius_(radius) {}
  double value(const Vector2& y) const override {
    return field_.elementEndDistance(y.x, y.z, forward_) - radius_;
  }

 private:
  const FlowField& field_;
  bool forward_;
  double radius_;
};

// Both comparisons are strict, so a well with zero rate takes no particle in either direction.
bool takes(double rate, Direction direction) {
  return direction == Direction::forward ? rate < 0.0 : rate > 0.0;
}

// Narrows to float for storage; the decisions about where a line ended use the run's doubles
// instead.
PathPoint pathPoint(const Vector2& y, double time) {
  return {static_cast<float>(y.x), static_cast<float>(y.z), static_cast<float>(time)};
}

}  // namespace

const char* directionName(Direction direction) {
  return direction == Direction::forward ? "forward" : "backward";
}

const char* endReasonName(EndReason reason) {
  switch (reason) {
    case EndReason::well:
      return "well";
    case EndReason::waterTable:
      return "waterTable";
    case EndReason::boundary:
      return "boundary";
    case EndReason::stagnation:
      return "stagnation";
    case EndReason::timeLimit:
      return "timeLimit";
    case EndReason::stepLimit:
      return "stepLimit";
    case EndReason::lineSink:
      return "lineSink";
    case EndReason::areaSink:
      return "areaSink";
  }
  // Reached only by a value outside the enumerators; every named reason returns from the switch.
  return "stepLimit";
}

std::ostream& operator<<(std::ostream& out, EndReason reason) {
  return out << endReasonName(reason);
}

// Returns 0 if no sample is usable, which makes the stagnation threshold in trace 0 as well.
double largestSpeed(const FlowField& field, double keepAway) {
  const Domain& d = field.domain();
  const std::span<const PlanWell> wells = field.planWells();
  double largest = 0.0;
  for (int i = 0; i < kSpeedSamples; ++i) {
    for (int j = 0; j < kSpeedSamples; ++j) {
      const double x = d.xMin + d.width() * i / (kSpeedSamples - 1);
      const double z = d.zMin + d.height() * j / (kSpeedSamples - 1);
      bool nearWell = false;
      for (const PlanWell& w : wells)
        nearWell = nearWell || std::hypot(x - w.x, z - w.y) <= keepAway;
      // Speed grows without limit towards a well's centre, so a sample that happened to fall there
      // would inflate the reference speed and make slow water elsewhere count as stagnant.
      if (nearWell) continue;
      const Vector2 v = field.velocity(x, z);
      const double speed = std::hypot(v.x, v.z);
      if (std::isfinite(speed)) largest = std::max(largest, speed);
    }
  }
  return largest;
}

PathlineTracer::PathlineTracer(const FlowField& field, const TraceSettings& settings)
    : field_(field), settings_(settings), bounds_(settings.bounds.value_or(field.domain())) {
  if (field.plan()) {
    const Domain& d = field.domain();
    // Without a radius in the settings, a plan of 1000 by 500 gets 0.5, a thousandth of its
    // shorter side. For a section the radius stays 0 and the setting is not read.
    captureRadius_ = settings.captureRadius > 0.0 ? settings.captureRadius
                                                  : kCaptureRadiusFraction * std::min(d.width(), d.height());
  }
  // Must follow the capture radius, which is passed on as the distance to keep from wells. The
  // qualified name is needed because the member function largestSpeed hides the free one.
  largestSpeed_ =
      settings.largestSpeed > 0.0 ? settings.largestSpeed : analysis::largestSpeed(field, captureRadius_);
}

Pathline PathlineTracer::trace(const PathlineStart& start) const {
  // The flag is looked at once per pathline, so a trace already under way runs to its end.
  if (settings_.cancel != nullptr && settings_.cancel->load()) throw AnalysisCancelled();
  Pathline line;
  line.start = start;
  const std::span<const PlanWell> wells = field_.planWells();

  // A particle on a well's centre is in the well, whichever way it would go.
  for (size_t w = 0; w < wells.size(); ++w) {
    // The rate is not asked for here, so an injecting well also ends a forward particle that
    // starts exactly on its centre.
    if (start.x == wells[w].x && start.z == wells[w].y) {
      line.points.push_back(pathPoint({start.x, start.z}, 0.0));
      line.endReason = EndReason::well;
      line.well = static_cast<int>(w);
      return line;
    }
  }

  const bool forward = start.direction == Direction::forward;
  const bool elements = field_.elementsPlan() != nullptr;
  const auto endAtElement = [&line](const ElementEnd& end) {
    line.endReason = end.area ? EndReason::areaSink : EndReason::lineSink;
    line.element = end.source;
    line.part = end.part;
  };
  // Checked before integrating, so that a start already within reach of an element gives a single
  // point at time 0.
  if (elements) {
    if (const std::optional<ElementEnd> end = field_.elementEnd(start.x, start.z, captureRadius_, forward)) {
      line.points.push_back(pathPoint({start.x, start.z}, 0.0));
      endAtElement(*end);
      return line;
    }
  }

  const Domain& b = bounds_;
  const bool plan = field_.plan();
  EdgeEvent left(true, b.xMin, 1.0), right(true, b.xMax, -1.0), bottom(false, b.zMin, 1.0),
      top(false, b.zMax, -1.0);
  // Only wells that take the particle become capture circles; it may pass through the circle of
  // any other well.
  std::vector<const PlanWell*> taking;
  for (const PlanWell& well : wells)
    if (takes(well.rate, start.direction)) taking.push_back(&well);
  CaptureEvent capture(std::move(taking), captureRadius_);
  std::vector<const StopEvent*> events{&left, &right, &bottom, &top};
  // These are positions in the events vector: edges 0 to 3, then the capture event if there is
  // one. The decoding after the run relies on them, so a new event must not be inserted before
  // them.
  constexpr int kTopEvent = 3;
  constexpr int kCaptureEvent = 4;
  const int captureEvent = capture.empty() ? -1 : kCaptureEvent;
  if (!capture.empty()) events.push_back(&capture);
  const ElementEndEvent elementEnd(field_, forward, captureRadius_);
  // An infinite distance at the start is read as no element taking the particle, and the event is
  // then left out.
  const bool elementsEnd =
      elements && field_.elementEndDistance(start.x, start.z, forward) != std::numeric_limits<double>::infinity();
  // The index is the vector's size before the push: 5 after a capture event, 4 without one. The
  // value -1 marks an absent event.
  const int elementEvent = elementsEnd ? static_cast<int>(events.size()) : -1;
  if (elementsEnd) events.push_back(&elementEnd);

  IntegrationSettings s;
  // The scale comes from the field's domain even when the settings give narrower bounds, so these
  // bounds do not change the accuracy or the step lengths.
  const double scale = field_.domain().scale();
  s.tolerance = settings_.tolerance * scale;
  s.lengthScale = scale;
  s.timeLimit = settings_.timeLimit;
  s.stepLimit = settings_.stepLimit;
  s.maxStepDisplacement = (settings_.longestStep > 0.0 ? settings_.longestStep : kLongestStepFraction) * scale;
  // On a domain of scale 2000 the spacing is 5. An infinite spacing asks for no points between the
  // step ends.
  s.outputSpacing = settings_.stepEndsOnly ? INFINITY : kOutputSpacingFraction * scale;
  s.restSpeed = kStagnationSpeedFraction * largestSpeed_;
  s.markerInterval = settings_.markerInterval;
  s.markerLimit = kMarkerLimit;
  // The wells problem's velocity is the base one (no porosity of its own per point).
  const WellsField* closedForm = field_.wellsPlan();
  const IntegrationRun run =
      closedForm != nullptr ? integrate(WellsSeepage(*closedForm, start.direction), {start.x, start.z}, events, s)
                            : integrate(SeepageFlow(field_, start.direction), {start.x, start.z}, events, s);

  line.steps = run.steps;
  line.markersCut = run.markersCut;
  for (size_t i = 0; i < run.markers.size(); ++i)
    line.markers.push_back(pathPoint(run.markers[i], run.markerTimes[i]));
  // One place more than the run needs, for the well's centre that may be added at the end.
  line.points.reserve(run.points.size() + 1);
  for (size_t i = 0; i < run.points.size(); ++i)
    line.points.push_back(pathPoint(run.points[i], run.times[i]));

  switch (run.end) {
    case RunEnd::rest:
      line.endReason = EndReason::stagnation;
      break;
    case RunEnd::timeLimit:
      line.endReason = EndReason::timeLimit;
      break;
    case RunEnd::stepLimit:
    case RunEnd::stall:
      line.endReason = EndReason::stepLimit;
      break;
    case RunEnd::event:
      if (run.event == captureEvent) {
        line.endReason = EndReason::well;
      } else if (run.event == elementEvent) {
        const Vector2 y = run.points.back();
        // The run stops about one capture radius from the element, so the lookup allows slightly
        // more; with the bare radius, rounding could make it miss. If nothing is found, the line
        // ends as stepLimit.
        const std::optional<ElementEnd> end = field_.elementEnd(y.x, y.z, 1.0001 * captureRadius_, forward);
        if (end) endAtElement(*end);
        else line.endReason = EndReason::stepLimit;
      } else {
        line.endReason = !plan && run.event == kTopEvent ? EndReason::waterTable : EndReason::boundary;
        // On the edge it crossed, and within the domain along it.
        PathPoint& end = line.points.back();
        const Vector2 y = run.points.back();
        // Events 0 and 1 are the x edges, 2 and 3 the z edges. The crossed coordinate is set
        // exactly to the bound and the other clamped, which matters near a corner, where both may
        // have overshot.
        const double x =
            run.event <= 1 ? (run.event == 0 ? b.xMin : b.xMax) : std::clamp(y.x, b.xMin, b.xMax);
        const double z =
            run.event >= 2 ? (run.event == 2 ? b.zMin : b.zMax) : std::clamp(y.z, b.zMin, b.zMax);
        end.x = static_cast<float>(x);
        end.z = static_cast<float>(z);
      }
      break;
  }

  if (line.endReason == EndReason::well) {
    // The nearest taking well, and the radial time from the end to its centre with
    // the rate of every well that shares its capture circle.
    const Vector2 y = run.points.back();
    int nearest = -1;
    double distance = std::numeric_limits<double>::infinity();
    for (size_t w = 0; w < wells.size(); ++w) {
      const double r = std::hypot(y.x - wells[w].x, y.z - wells[w].y);
      // A taking well exists whenever this block is reached, as the capture event is listed only
      // then, so nearest becomes a valid index.
      if (takes(wells[w].rate, start.direction) && r < distance) distance = r, nearest = static_cast<int>(w);
    }
    line.well = nearest;
    double rate = 0.0;
    for (const PlanWell& other : wells)
      if (std::hypot(other.x - wells[nearest].x, other.y - wells[nearest].y) <= captureRadius_)
        rate += other.rate;
    double time = run.times.back();
    // The test also keeps a zero sum out of the division: wells of -50 and 50 in one circle add no
    // time. With r = 1, thickness 10, porosity 0.25 and a rate of -100, the extra time is pi * 2.5
    // / 100, about 0.079 days.
    if (takes(rate, start.direction))
      time += kPi * distance * distance * field_.aquiferThickness() * field_.porosity() / std::fabs(rate);
    // At the well's centre, unless that lies beyond the domain (a well just
    // outside it): then where the particle entered the capture circle.
    if (bounds_.contains(wells[nearest].x, wells[nearest].y))
      line.points.push_back(pathPoint({wells[nearest].x, wells[nearest].y}, time));
    else
      line.points.back().time = static_cast<float>(time);
  }
  return line;
}

std::vector<Pathline> PathlineTracer::traceAll(std::span<const PathlineStart> starts, int threads) const {
  // The slots exist before the work starts and each task writes only its own, so results keep the
  // order of the starts and need no lock.
  std::vector<Pathline> lines(starts.size());
  parallelChunks(static_cast<int64_t>(starts.size()), 1, threads, nullptr, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i)
      lines[static_cast<size_t>(i)] = trace(starts[static_cast<size_t>(i)]);
  });
  return lines;
}

}  // namespace quorlan::analysis
