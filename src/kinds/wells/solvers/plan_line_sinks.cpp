// Strings of line sinks: rivers, drains and given line sinks (Strack, 1989). Each
// segment from z1 to z2 of length L takes sigma (m²/day) per length out of the
// aquifer, uniform along it:
//   Omega = sigma L / (4 pi) [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) - 2 + 2 ln((z2-z1)/2)],
//   W = Qx - i Qy = -dOmega/dz = -sigma L / (2 pi (z2-z1)) [ln(Z+1) - ln(Z-1)],
// with Z = (2z - z1 - z2) / (z2 - z1). Psi, multivalued around distributed sinks,
// is left out.
//
// Far from a point z_b, the segment's Omega is the series (for the grid's boxes)
//   Omega = Omega(z_b) - sigma L / (2 pi) sum_n <(zeta - z_b)^-n> (z - z_b)^n / n,
// the mean over the segment <(zeta - z_b)^-1> = ln((b - z_b) / (a - z_b)) / (b - a)
// and, for n >= 2, ((a - z_b)^(1-n) - (b - z_b)^(1-n)) / ((n - 1)(b - a)).
//
// A river's or drain's segment has one unknown sigma and one control point, its
// middle, where the head is the mean of its vertices' (linear along the
// segment): Phi(mid) - sigma R = Phi(h_mid), R = c T / w for a bed of resistance
// c (days) and width w (m), T the secant transmissivity between the river's and
// the aquifer's head there (revised after each solve; exact at once while both
// stand above a confined aquifer's top). A drain's segment takes water only while
// the aquifer stands above it: where sigma would be negative it is set to 0, and
// where the head there rises above the drain it is opened again.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>

#include "kinds/wells/solvers/plan_element_registry.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

using Complex = std::complex<double>;

struct SinkSegment {
  Complex z1, z2;
  double length = 0.0;
  double head = 0.0;  // at the middle (rivers, drains)
  // Made once: Z = (z - mid) * toBig, W = wFactor (ln(Z+1) - ln(Z-1)), and the
  // real part of Omega's constant.
  Complex mid, toBig, wFactor;
  double phiConstant = 0.0;

  void prepare() {
    const Complex span = z2 - z1;
    length = std::abs(span);
    mid = 0.5 * (z1 + z2);
    toBig = 2.0 * std::conj(span) / std::norm(span);
    wFactor = -length / (2.0 * kPi) * std::conj(span) / std::norm(span);
    phiConstant = length / (4.0 * kPi) * (-2.0 + 2.0 * std::log(0.5 * length));
  }
};

bool isZero(Complex w) { return w.real() == 0.0 && w.imag() == 0.0; }

// The unit field of one segment at z, from its two logarithms as written above;
// ln 0 (at an end) is taken as the log of the smallest double, so that ends stay
// finite.
void addSegmentFieldByLogs(const SinkSegment& s, Complex big, PlanField& f) {
  const Complex plus = big + 1.0, minus = big - 1.0;
  const Complex logPlus = isZero(plus) ? Complex(std::log(std::numeric_limits<double>::min()), 0.0) : std::log(plus);
  const Complex logMinus = isZero(minus) ? Complex(std::log(std::numeric_limits<double>::min()), 0.0) : std::log(minus);
  const Complex xLogX = (isZero(plus) ? Complex{} : plus * logPlus) - (isZero(minus) ? Complex{} : minus * logMinus);
  const Complex w = s.wFactor * (logPlus - logMinus);
  f.phi += s.length / (4.0 * kPi) * xLogX.real() + s.phiConstant;  // no Psi (see above)
  f.qx += w.real();
  f.qy -= w.imag();
}

// The same with two real logarithms and one angle in place of two complex
// logarithms (the grid's and the tracing's hot path):
//   L = ln(Z+1) - ln(Z-1) = ln(|Z+1|² / |Z-1|²) / 2 + i arg((Z+1) conj(Z-1)),
//   (Z+1) ln(Z+1) - (Z-1) ln(Z-1) = (Z+1) L + 2 ln(Z-1),
// the angle, the one the segment subtends, within [-pi, pi] as the difference of
// the principal arguments is. Near the segment's line far from it the angle
// comes out without the cancellation of two nearly equal arguments.
//
// segmentLogRatio gives L at z, or nothing at an end (or beyond double's
// squares), where the two logarithms are taken instead; minusNorm = |Z-1|².
std::optional<Complex> segmentLogRatio(const SinkSegment& s, Complex z, Complex& plus, double& minusNorm) {
  const Complex big = (z - s.mid) * s.toBig;
  plus = big + 1.0;
  const Complex minus = big - 1.0;
  const double plusNorm = std::norm(plus);
  minusNorm = std::norm(minus);
  if (!(plusNorm > 0.0) || !(minusNorm > 0.0) || !(plusNorm < 1e300) || !(minusNorm < 1e300)) return std::nullopt;
  const Complex turn = plus * std::conj(minus);
  return Complex(0.5 * std::log(plusNorm / minusNorm), std::atan2(turn.imag(), turn.real()));
}

void addSegmentFieldOfLog(const SinkSegment& s, Complex plus, double minusNorm, Complex logRatio, PlanField& f) {
  const double xLogX = plus.real() * logRatio.real() - plus.imag() * logRatio.imag() + std::log(minusNorm);
  const Complex w = s.wFactor * logRatio;
  f.phi += s.length / (4.0 * kPi) * xLogX + s.phiConstant;  // no Psi (see above)
  f.qx += w.real();
  f.qy -= w.imag();
}

void addSegmentField(const SinkSegment& s, Complex z, PlanField& f) {
  Complex plus;
  double minusNorm = 0.0;
  if (const std::optional<Complex> logRatio = segmentLogRatio(s, z, plus, minusNorm))
    addSegmentFieldOfLog(s, plus, minusNorm, *logRatio, f);
  else
    addSegmentFieldByLogs(s, (z - s.mid) * s.toBig, f);
}

double distanceToSegment(const SinkSegment& s, double x, double y) {
  const double dx = s.z2.real() - s.z1.real(), dy = s.z2.imag() - s.z1.imag();
  const double px = x - s.z1.real(), py = y - s.z1.imag();
  const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double ex = px - t * dx, ey = py - t * dy;
  return std::sqrt(ex * ex + ey * ey);
}

// Consecutive segments and the box about them, so that a search for the nearest
// segment passes over the runs whose box lies farther.
constexpr size_t kSegmentsPerRun = 16;
struct SegmentRun {
  size_t begin = 0, end = 0;
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  static SegmentRun of(const std::vector<SinkSegment>& segments, size_t begin, size_t end) {
    SegmentRun run{begin, end, segments[begin].z1.real(), segments[begin].z1.real(), segments[begin].z1.imag(),
                   segments[begin].z1.imag()};
    for (size_t k = begin; k < end; ++k)
      for (const Complex p : {segments[k].z1, segments[k].z2}) {
        run.x0 = std::min(run.x0, p.real());
        run.x1 = std::max(run.x1, p.real());
        run.y0 = std::min(run.y0, p.imag());
        run.y1 = std::max(run.y1, p.imag());
      }
    return run;
  }
  // Whether every segment lies farther than `distance` (the box's distance, a
  // hair short of it for the segments' own rounding, is no more than theirs).
  bool farther(double x, double y, double distance) const {
    return (1.0 - 1e-9) * std::hypot(std::max({x0 - x, 0.0, x - x1}), std::max({y0 - y, 0.0, y - y1})) > distance;
  }
};

Complex inverse(Complex w) { return std::conj(w) / std::norm(w); }

class LineSinkString : public PlanElement {
 public:
  LineSinkString(std::string label, const LineElement& line, int index, const PlanAquiferModel& aquifer)
      : PlanElement(std::move(label), line.name, index), kind_(line.kind), resistance_(line.resistance),
        width_(line.width) {
    for (size_t v = 0; v + 1 < line.vertices.size(); ++v) {
      const ElementVertex& a = line.vertices[v];
      const ElementVertex& b = line.vertices[v + 1];
      SinkSegment s;
      s.z1 = {a.x, a.y};
      s.z2 = {b.x, b.y};
      s.head = 0.5 * (static_cast<double>(a.head) + b.head);
      s.prepare();
      segments_.push_back(s);
      const bool solved = kind_ != LineElementKind::lineSink;
      addStrength(solved ? 0.0 : static_cast<double>(line.dischargePerLength), solved);
      open_.push_back(1);
      transmissivity_.push_back(aquifer.transmissivity(s.head));
    }
    for (size_t begin = 0; begin < segments_.size(); begin += kSegmentsPerRun)
      runs_.push_back(SegmentRun::of(segments_, begin, std::min(segments_.size(), begin + kSegmentsPerRun)));
  }

  const char* kindName() const override {
    return kind_ == LineElementKind::river ? "river" : kind_ == LineElementKind::drain ? "drain" : "lineSink";
  }
  double unitDischarge(int k) const override { return segments_[static_cast<size_t>(k)].length; }

  void addUnitFields(double x, double y, std::span<PlanField> out) const override {
    for (size_t k = 0; k < segments_.size(); ++k) addSegmentField(segments_[k], {x, y}, out[k]);
  }
  void addField(double x, double y, PlanField& out) const override {
    for (size_t k = 0; k < segments_.size(); ++k) {
      if (strength(static_cast<int>(k)) == 0.0) continue;
      PlanField unit;
      addSegmentField(segments_[k], {x, y}, unit);
      out.add(unit, strength(static_cast<int>(k)));
    }
  }

  bool expands() const override { return true; }
  void addLocalExpansion(Complex centre, double radius, std::span<Complex> c,
                         std::vector<int>& nearParts) const override {
    const double reach = kLocalExpansionReach * radius;
    for (size_t k = 0; k < segments_.size(); ++k) {
      const double sigma = strength(static_cast<int>(k));
      if (sigma == 0.0) continue;
      const SinkSegment& s = segments_[k];
      if (distanceToSegment(s, centre.real(), centre.imag()) < reach) {
        nearParts.push_back(static_cast<int>(k));
        continue;
      }
      // A far segment leaves the centre off its ends: L there is
      // ln((c - z1) / (c - z2)) = -ln((z2 - c) / (z1 - c)).
      Complex plus;
      double minusNorm = 0.0;
      const std::optional<Complex> logRatio = segmentLogRatio(s, centre, plus, minusNorm);
      PlanField atCentre;
      if (logRatio)
        addSegmentFieldOfLog(s, plus, minusNorm, *logRatio, atCentre);
      else
        addSegmentFieldByLogs(s, (centre - s.mid) * s.toBig, atCentre);
      c[0] += sigma * atCentre.phi;
      const Complex factor = -sigma * s.length / (2.0 * kPi) * inverse(s.z2 - s.z1);
      const Complex ia = inverse(s.z1 - centre);
      const Complex ib = inverse(s.z2 - centre);
      c[1] += factor * (logRatio ? -*logRatio : std::log((s.z2 - centre) * ia));
      Complex pa = ia, pb = ib;
      for (size_t n = 2; n < c.size(); ++n) {
        c[n] += factor * (1.0 / static_cast<double>(n * (n - 1))) * (pa - pb);
        pa *= ia;
        pb *= ib;
      }
    }
  }
  void addNearField(double x, double y, std::span<const int> nearParts, PlanField& out) const override {
    for (const int k : nearParts) {
      PlanField unit;
      addSegmentField(segments_[static_cast<size_t>(k)], {x, y}, unit);
      out.add(unit, strength(k));
    }
  }

  void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const override {
    if (kind_ == LineElementKind::lineSink) return;
    for (size_t k = 0; k < segments_.size(); ++k) {
      const SinkSegment& s = segments_[k];
      ControlCondition c;
      if (!open_[k]) {
        c.own.push_back({static_cast<int>(k), 1.0});  // a dry drain segment takes nothing
        out.push_back(std::move(c));
        continue;
      }
      const Complex mid = s.mid;
      c.terms.push_back({mid.real(), mid.imag(), 1.0, 0.0, 0.0});
      if (resistance_ > 0.0) c.own.push_back({static_cast<int>(k), -resistance_ * transmissivity_[k] / width_});
      c.rhs = model.aquiferAt(mid.real(), mid.imag()).potential(s.head);
      out.push_back(std::move(c));
    }
  }

  bool revise(const PlanModel& model) override {
    // Only drains and beds with a resistance depend on the solution.
    if (kind_ != LineElementKind::drain && !(resistance_ > 0.0)) return false;
    bool changed = false;
    for (size_t k = 0; k < segments_.size(); ++k) {
      const SinkSegment& s = segments_[k];
      const Complex mid = 0.5 * (s.z1 + s.z2);
      const PlanAquiferModel& aquifer = model.aquiferAt(mid.real(), mid.imag());
      const double phi = model.field(mid.real(), mid.imag()).phi;
      const double head = aquifer.head(phi);
      if (kind_ == LineElementKind::drain) {
        if (!open_[k]) setStrength(static_cast<int>(k), 0.0);  // exactly, not the solve's rounding of 0
        const bool open = open_[k] ? strength(static_cast<int>(k)) >= 0.0 : head > s.head;
        if (open != static_cast<bool>(open_[k])) {
          open_[k] = open ? 1 : 0;
          changed = true;
        }
      }
      if (resistance_ > 0.0) {
        const double difference = head - s.head;
        const double t = std::fabs(difference) > 1e-9 ? (phi - aquifer.potential(s.head)) / difference
                                                      : aquifer.transmissivity(s.head);
        if (t > 0.0 && std::fabs(t - transmissivity_[k]) > 1e-10 * transmissivity_[k]) {
          transmissivity_[k] = t;
          changed = true;
        }
      }
    }
    return changed;
  }

  // A gaining segment takes what reaches it forward, a losing one backward.
  bool takes(int k, bool forward) const { return forward ? strength(k) > 0.0 : strength(k) < 0.0; }
  // Both look only into the runs of segments whose box comes within the distance
  // so far: the same nearest segment as a look at every one.
  double endDistance(double x, double y, bool forward) const override {
    double nearest = std::numeric_limits<double>::infinity();
    for (const SegmentRun& run : runs_) {
      if (run.farther(x, y, nearest)) continue;
      for (size_t k = run.begin; k < run.end; ++k)
        if (takes(static_cast<int>(k), forward)) nearest = std::min(nearest, distanceToSegment(segments_[k], x, y));
    }
    return nearest;
  }
  std::optional<PathEnd> pathEnd(double x, double y, double radius, bool forward) const override {
    int best = -1;
    double nearest = radius;
    for (const SegmentRun& run : runs_) {
      if (run.farther(x, y, nearest)) continue;
      for (size_t k = run.begin; k < run.end; ++k) {
        if (!takes(static_cast<int>(k), forward)) continue;
        const double d = distanceToSegment(segments_[k], x, y);
        if (d <= nearest) {
          nearest = d;
          best = static_cast<int>(k);
        }
      }
    }
    if (best < 0) return std::nullopt;
    return PathEnd{PathEndKind::lineSink, best, x, y};
  }

 private:
  LineElementKind kind_;
  double resistance_;
  double width_;
  std::vector<SinkSegment> segments_;
  std::vector<SegmentRun> runs_;
  std::vector<uint8_t> open_;
  std::vector<double> transmissivity_;
};

const char* lineWord(LineElementKind kind) {
  switch (kind) {
    case LineElementKind::river: return "river";
    case LineElementKind::drain: return "drain";
    case LineElementKind::lineSink: return "line sink";
    default: return "line";
  }
}

}  // namespace

std::optional<std::string> buildLineSinks(const PlanBuildContext& context, PlanElementList& out) {
  const std::vector<LineElement>& lines = context.problem.elements.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineElement& line = lines[i];
    if (line.kind != LineElementKind::river && line.kind != LineElementKind::drain &&
        line.kind != LineElementKind::lineSink)
      continue;
    const std::string label = elementLabel(lineWord(line.kind), static_cast<int>(i), line.name);
    if (line.vertices.size() < 2) return label + ": it needs at least two vertices.";
    for (const ElementVertex& v : line.vertices)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.head))
        return label + ": its vertices and heads must be finite numbers.";
    for (size_t v = 0; v + 1 < line.vertices.size(); ++v)
      if (line.vertices[v].x == line.vertices[v + 1].x && line.vertices[v].y == line.vertices[v + 1].y)
        return label + ": vertices " + std::to_string(v + 1) + " and " + std::to_string(v + 2) +
               " coincide; every segment needs a length.";
    for (const float v : {line.resistance, line.width, line.dischargePerLength})
      if (!std::isfinite(v)) return label + ": its resistance, width and discharge must be finite numbers.";
    if (line.resistance < 0.0f || line.width < 0.0f) return label + ": its resistance and width must not be negative.";
    if (line.resistance > 0.0f && !(line.width > 0.0f))
      return label + ": a bed resistance needs the bed's width (above 0).";
    out.push_back(std::make_unique<LineSinkString>(label, line, static_cast<int>(i), context.aquifer));
  }
  return std::nullopt;
}

}  // namespace quorlan
