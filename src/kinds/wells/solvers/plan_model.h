// A plan model with analytic elements: the elements built from the definition,
// their unknown strengths solved together, and the field anywhere.
//
// Solve: each element appends one ControlCondition per unknown strength; the
// coefficients are the unit fields (images included) at the conditions' points,
// summed into one dense system A s = b, solved by LU with partial pivoting
// (plan_system.h). Conditions that depend on the solution (drains that run dry,
// beds whose transmissivity follows the head) are revised and the system solved
// again until none changes.
//
// Field: Phi(x, y) = sum over elements of their fields and their images' + the
// constant; the head in metres follows from Phi through the aquifer
// (plan_aquifer.h). Straight boundaries are met by images (Strack, 1989): a
// no-flow line mirrors each element with the same sign, a constant-head line with
// the opposite sign, so that Phi equals the boundary's potential on it; two
// perpendicular lines add the element turned by half a turn about their crossing.
#pragma once

#include <complex>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kinds/wells/solvers/plan_aquifer.h"
#include "kinds/wells/solvers/plan_element.h"
#include "model/problem_definition.h"

namespace quorlan {

// True when the plan has elements to solve: anything beyond its wells of given
// rate and the uniform flow (names and the origin alone change nothing).
bool planHasElements(const ProblemDefinition& problem);

// One image of the straight boundaries: the point (x, y) maps to
// (m11 x + m12 y + tx, m21 x + m22 y + ty); Phi takes phiSign and Psi psiSign.
struct MirrorImage {
  double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
  double tx = 0.0, ty = 0.0;
  double phiSign = 1.0;
  double psiSign = 1.0;
};

// The straight boundaries as the elements see them.
struct BoundaryImages {
  std::vector<MirrorImage> images;  // 0, 1 or 3
  // Each boundary line: a point on it and its unit normal pointing into the aquifer.
  struct Line {
    double x = 0.0, y = 0.0;  // a point on the line
    double nx = 0.0, ny = 0.0;
    bool head = false;
    double headValue = 0.0;
  };
  std::vector<Line> lines;
  bool fixesConstant() const;  // a constant-head line fixes Phi on it
};

// The grid's evaluation by boxes: the plan is cut into squares of side
// boxSize() (a 20th of its larger side); about each square's centre the
// elements that expand (plan_element.h) sum their far parts, images included, in
// one Taylor series, and their near parts directly. A node's value depends on its
// coordinates alone, so any grid, thread count or single point gets its bits.
struct BoxExpansion {
  std::complex<double> centre;
  std::vector<std::complex<double>> coefficients;     // Omega: Phi and Q
  std::vector<std::complex<double>> psiCoefficients;  // the series whose imaginary part is Psi (empty: none)
  std::vector<std::vector<int>> nearParts;  // per expanding element, then per image of it
};

// The boxes' series a solved model has made, each once, on first use (plan_model.cpp).
struct PlanBoxTable;

// The value at one point.
struct PlanPointValue {
  double head = 0.0;  // m
  double phi = 0.0;   // m³/day
  double psi = 0.0;   // m³/day
  double qx = 0.0;    // m²/day
  double qy = 0.0;
};

class PlanModel;

// One thread's way to the model's field through the boxes' series: the last box
// it asked for at hand, the others from the model's table.
class PlanBoxes {
 public:
  explicit PlanBoxes(const PlanModel& model) : model_(model) {}
  PlanField field(double x, double y);
  PlanField operator()(double x, double y) { return field(x, y); }

 private:
  const PlanModel& model_;
  std::pair<int64_t, int64_t> key_{0, 0};
  const BoxExpansion* box_ = nullptr;
  BoxExpansion spare_;
};

class PlanModel {
 public:
  // Builds and solves; the message says why it cannot (naming the element).
  static std::variant<PlanModel, std::string> solve(const ProblemDefinition& problem);
  // What solve would refuse before solving: the definition's own faults.
  static std::optional<std::string> definitionRefusal(const ProblemDefinition& problem);

  PlanModel(PlanModel&&) noexcept;
  PlanModel& operator=(PlanModel&&) noexcept;
  ~PlanModel();

  // The field summed directly (exact to rounding).
  PlanField field(double x, double y) const;
  // The field as the grid has it: through the series of the point's box.
  double boxSize() const { return boxSize_; }
  BoxExpansion boxExpansion(int64_t column, int64_t row) const;
  // The same, made once over the plan and a plan's width around it and kept (any
  // thread may ask); beyond, made into `spare`. The series depends on the box
  // alone, so kept or made anew it has the same bits.
  const BoxExpansion& box(int64_t column, int64_t row, BoxExpansion& spare) const;
  PlanField boxField(double x, double y, const BoxExpansion& box) const;
  std::pair<int64_t, int64_t> boxOf(double x, double y) const;
  PlanPointValue at(double x, double y) const;
  // The unit fields of one element's strengths at (x, y), its images included.
  void addUnitFields(const PlanElement& element, double x, double y, std::span<PlanField> out) const;

  // The aquifer of the plan, and the one at a point (an inhomogeneity's inside its
  // edge; the plan's elsewhere), with its porosity.
  const PlanAquiferModel& aquifer() const { return aquifer_; }
  const PlanAquiferModel& aquiferAt(double x, double y) const;
  double porosityAt(double x, double y) const;
  const BoundaryImages& boundaries() const { return boundaries_; }
  std::span<const std::unique_ptr<PlanElement>> elements() const { return elements_; }
  int unknownCount() const { return unknowns_; }
  int iterations() const { return iterations_; }
  double porosity() const { return porosity_; }
  // Within the aquifer: on the aquifer's side of every straight boundary.
  bool inside(double x, double y) const;

 private:
  PlanModel(const ProblemDefinition& problem, PlanAquiferModel aquifer);
  std::optional<std::string> build(const ProblemDefinition& problem);
  std::optional<std::string> solveUnknowns();
  void addWithImages(const PlanElement& element, double x, double y, PlanField& out) const;

  PlanAquiferModel aquifer_;
  BoundaryImages boundaries_;
  std::vector<std::unique_ptr<PlanElement>> elements_;
  int unknowns_ = 0;
  int iterations_ = 0;
  double porosity_ = 0.25;
  double boxSize_ = 1.0;
  std::unique_ptr<PlanBoxTable> boxes_;
};

}  // namespace quorlan
