// One analytic element of the plan: its contribution to the complex potential
// Omega = Phi + i Psi (m³/day) and to the discharge vector Q = -grad Phi (m²/day),
// superposed with every other element's (Strack, 1989).
//
// Notation: an element has strengths s_k (a well's rate, a river segment's
// extraction per length, an area's recharge). Its field is linear in them,
//   field(x, y) = sum_k s_k unit_k(x, y),
// unit_k being its field with s_k = 1 and the others 0. Some strengths are given,
// the others unknown: the model solves the unknowns of all elements in one linear
// system, one condition per unknown (ControlCondition), whose coefficients are the
// unit fields at the conditions' points. Extraction is positive: a strength that
// takes water out of the aquifer is positive (a pumping well, a gaining river).
//
// A new element is one class (a file in this folder) and one line in
// plan_element_registry.cpp that builds it from the definition.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kinds/wells/solvers/plan_aquifer.h"

namespace quorlan {

// The field at a point: potential Phi, stream function Psi (m³/day; 0 where the
// element has none, such as distributed sinks) and discharge vector (m²/day).
struct PlanField {
  double phi = 0.0;
  double psi = 0.0;
  double qx = 0.0;
  double qy = 0.0;
  void add(const PlanField& f, double scale) {
    phi += scale * f.phi;
    psi += scale * f.psi;
    qx += scale * f.qx;
    qy += scale * f.qy;
  }
};

// A weight on the total field at one point: weight.phi * Phi + weight.qx * Qx +
// weight.qy * Qy (a head condition weighs Phi, a no-flux one the normal of Q).
struct ConditionTerm {
  double x = 0.0;
  double y = 0.0;
  double phi = 0.0;
  double qx = 0.0;
  double qy = 0.0;
};

// One equation: sum over terms of the weighted total field, plus sum of own
// coefficients times the element's own strengths, equals rhs. A condition with no
// terms fixes the element's own strengths alone (an inactive drain: s_k = 0).
struct ControlCondition {
  std::vector<ConditionTerm> terms;
  std::vector<std::pair<int, double>> own;  // (the element's strength index, coefficient)
  double rhs = 0.0;
};

// Why and where a pathline ends at an element.
enum class PathEndKind { well, lineSink, areaSink };
struct PathEnd {
  PathEndKind kind = PathEndKind::well;
  int part = 0;        // the element's strength (segment, well) it ends in
  double x = 0.0;      // where the pathline ends
  double y = 0.0;
};

class PlanModel;

// Local expansions: parts this many box radii from the centre or farther are
// summed in a series of kLocalExpansionTerms terms. With every point of the box
// within 0.4 of the distance to the nearest far part, the truncated series keeps
// Phi within 0.4^23 / 0.6 and Q within 0.4^22 / 0.6 (3e-9) of the far parts' own
// size (the geometric tail of a series analytic over that distance).
inline constexpr double kLocalExpansionReach = 2.5;
inline constexpr int kLocalExpansionTerms = 23;

// The aquifer where an element (an inhomogeneity) has its own: its conductivity,
// thickness or base, and porosity.
struct LocalAquifer {
  PlanAquiferModel aquifer;
  double porosity = 0.25;
};

class PlanElement {
 public:
  virtual ~PlanElement() = default;

  // As the files spell it: "well", "headWell", "river", "drain", "lineSink",
  // "recharge", "uniformRecharge", "uniformFlow", "constant", ...
  virtual const char* kindName() const = 0;
  // The user's name ("" when none) and the element as messages name it
  // ("river 2 (Rhine)", "the uniform flow").
  const std::string& name() const { return name_; }
  const std::string& label() const { return label_; }
  // The element's index in its list of the definition (wells, headWells, lines,
  // areas); -1 for those of the whole model.
  int sourceIndex() const { return sourceIndex_; }

  int strengthCount() const { return static_cast<int>(strengths_.size()); }
  double strength(int k) const { return strengths_[static_cast<size_t>(k)]; }
  bool unknown(int k) const { return unknown_[static_cast<size_t>(k)] != 0; }
  int unknownCount() const;
  void setStrength(int k, double value) { strengths_[static_cast<size_t>(k)] = value; }

  // Adds each strength's unit field at (x, y) to out[k] (out.size() == strengthCount()).
  virtual void addUnitFields(double x, double y, std::span<PlanField> out) const = 0;
  // Adds the field with the present strengths; the default sums the unit fields.
  virtual void addField(double x, double y, PlanField& out) const;

  // Whether the model adds the element's images in the straight boundaries; an
  // element that meets them itself (the uniform flow, the uniform recharge, the
  // constant) says false.
  virtual bool mirrored() const { return true; }

  // One condition per unknown strength, in the order of the strengths. The model
  // gives the aquifer at the control points (model.aquiferAt) and, while it
  // iterates, the present solution.
  virtual void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const;
  // After a solve: adapts conditions that depend on the solution (a drain's dry
  // segments, a bed's transmissivity). True when any changed, so the model solves
  // again.
  virtual bool revise(const PlanModel& model);

  // Water that strength k takes out of the aquifer per unit strength (m³/day): 1
  // for a well, a segment's length, minus an area's size.
  virtual double unitDischarge(int k) const = 0;
  double partDischarge(int k) const { return strength(k) * unitDischarge(k); }
  double discharge() const;  // the sum over its strengths

  // A faster grid (optional): an element whose far parts' complex potential is
  // analytic about a box adds their Taylor coefficients about the box's centre
  // (coefficients[n] for (z - centre)^n) for every part farther than
  // kLocalExpansionReach times the box's radius from the centre, and lists the
  // other parts in nearParts; addNearField adds those parts' field at a point.
  // The series' real part is Phi; its imaginary part is the element's Psi where
  // seriesGivesPsi() (wells, doublets: every box's series then keeps the branch
  // of Psi the direct sum takes), and the element adds no Psi otherwise (line
  // sinks). The default: no expansion (expands() false).
  virtual bool expands() const { return false; }
  virtual bool seriesGivesPsi() const { return false; }
  virtual void addLocalExpansion(std::complex<double> centre, double radius,
                                 std::span<std::complex<double>> coefficients, std::vector<int>& nearParts) const;
  virtual void addNearField(double x, double y, std::span<const int> nearParts, PlanField& out) const;

  // The aquifer inside the element where it has its own (an inhomogeneity); null
  // elsewhere and for every other element.
  virtual const LocalAquifer* localAquifer(double x, double y) const;

  // Tracing: whether a particle at (x, y) within `radius` of the element ends
  // there, moving with the flow (forward) or against it. The default: never.
  virtual std::optional<PathEnd> pathEnd(double x, double y, double radius, bool forward) const;
  // A distance below which pathEnd may answer (its sign change is the tracer's
  // event); +infinity for elements that never end a pathline.
  virtual double endDistance(double x, double y, bool forward) const;

 protected:
  PlanElement(std::string label, std::string name, int sourceIndex)
      : label_(std::move(label)), name_(std::move(name)), sourceIndex_(sourceIndex) {}
  // Declares strength k: given with its value, or unknown (solved).
  void addStrength(double value, bool isUnknown) {
    strengths_.push_back(value);
    unknown_.push_back(isUnknown ? 1 : 0);
  }

 private:
  std::string label_;
  std::string name_;
  int sourceIndex_;
  std::vector<double> strengths_;
  std::vector<uint8_t> unknown_;
};

}  // namespace quorlan
