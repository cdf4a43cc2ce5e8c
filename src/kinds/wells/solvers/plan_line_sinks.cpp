// Strings of line sinks: rivers, drains and given line sinks (Strack, 1989). Each
// segment from z1 to z2 of length L takes sigma (m²/day) per length out of the
// aquifer, uniform along it:
//   Omega = sigma L / (4 pi) [(Z+1) ln(Z+1) - (Z-1) ln(Z-1) - 2 + 2 ln((z2-z1)/2)],
//   W = Qx - i Qy = -dOmega/dz = -sigma L / (2 pi (z2-z1)) [ln(Z+1) - ln(Z-1)],
// with Z = (2z - z1 - z2) / (z2 - z1). Principal logarithms: Psi jumps across the
// segment and along the cut from its start away from it (Z real below -1).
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

#include "kinds/wells/solvers/plan_element_registry.h"
#include "model/plane_geometry.h"

namespace quorlan {

namespace {

using Complex = std::complex<double>;

struct SinkSegment {
  Complex z1, z2;
  double length = 0.0;
  double head = 0.0;  // at the middle (rivers, drains)
};

// (Z+1) ln(Z+1) and friends, taken as 0 where Z+1 is 0.
Complex xLogX(Complex w) { return std::abs(w) == 0.0 ? Complex{} : w * std::log(w); }
Complex safeLog(Complex w) {
  return std::abs(w) == 0.0 ? Complex(std::log(std::numeric_limits<double>::min()), 0.0) : std::log(w);
}

// The unit field of one segment at z.
void addSegmentField(const SinkSegment& s, Complex z, PlanField& f) {
  const Complex span = s.z2 - s.z1;
  const Complex big = (2.0 * z - s.z1 - s.z2) / span;
  const Complex omega = s.length / (4.0 * kPi) *
                        (xLogX(big + 1.0) - xLogX(big - 1.0) - 2.0 + 2.0 * std::log(span / 2.0));
  const Complex w = -s.length / (2.0 * kPi * span) * (safeLog(big + 1.0) - safeLog(big - 1.0));
  f.phi += omega.real();
  f.psi += omega.imag();
  f.qx += w.real();
  f.qy -= w.imag();
}

double distanceToSegment(const SinkSegment& s, double x, double y) {
  const Complex d = s.z2 - s.z1;
  const Complex p(x, y);
  const double t = std::clamp(((p - s.z1) * std::conj(d)).real() / std::norm(d), 0.0, 1.0);
  return std::abs(p - (s.z1 + t * d));
}

class LineSinkString : public PlanElement {
 public:
  LineSinkString(std::string label, const LineElement& line, int index, const PlanAquiferModel& aquifer)
      : PlanElement(std::move(label), line.name, index), kind_(line.kind), resistance_(line.resistance),
        width_(line.width) {
    for (size_t v = 0; v + 1 < line.vertices.size(); ++v) {
      const ElementVertex& a = line.vertices[v];
      const ElementVertex& b = line.vertices[v + 1];
      SinkSegment s{{a.x, a.y}, {b.x, b.y}, 0.0, 0.5 * (static_cast<double>(a.head) + b.head)};
      s.length = std::abs(s.z2 - s.z1);
      segments_.push_back(s);
      const bool solved = kind_ != LineElementKind::lineSink;
      addStrength(solved ? 0.0 : static_cast<double>(line.dischargePerLength), solved);
      open_.push_back(1);
      transmissivity_.push_back(aquifer.transmissivity(s.head));
    }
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
      const Complex mid = 0.5 * (s.z1 + s.z2);
      c.terms.push_back({mid.real(), mid.imag(), 1.0, 0.0, 0.0});
      if (resistance_ > 0.0) c.own.push_back({static_cast<int>(k), -resistance_ * transmissivity_[k] / width_});
      c.rhs = model.aquiferAt(mid.real(), mid.imag()).potential(s.head);
      out.push_back(std::move(c));
    }
  }

  bool revise(const PlanModel& model) override {
    if (kind_ == LineElementKind::lineSink) return false;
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
  double endDistance(double x, double y, bool forward) const override {
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < segments_.size(); ++k)
      if (takes(static_cast<int>(k), forward)) nearest = std::min(nearest, distanceToSegment(segments_[k], x, y));
    return nearest;
  }
  std::optional<PathEnd> pathEnd(double x, double y, double radius, bool forward) const override {
    int best = -1;
    double nearest = radius;
    for (size_t k = 0; k < segments_.size(); ++k) {
      if (!takes(static_cast<int>(k), forward)) continue;
      const double d = distanceToSegment(segments_[k], x, y);
      if (d <= nearest) {
        nearest = d;
        best = static_cast<int>(k);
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
