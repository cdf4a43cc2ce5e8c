// A line doublet along one straight segment: the element that walls, leaky walls and
// the edges of inhomogeneities are strung from.
//
// Notation. The segment runs from z1 to z2; its local coordinate is
// Z = (2z - z1 - z2) / (z2 - z1), so the segment is -1 <= X <= 1 and its left side
// (seen from z1 towards z2) is Im Z > 0. The strength mu(X) is the jump of the
// discharge potential across the segment, left side minus right side; it is a
// polynomial of order p >= 1, given by its values at the p + 1 nodes
// X_k = -cos(k pi / p), both ends among them, so that a string of segments keeps its
// strength continuous from one to the next (a jump there would be a vortex at the
// vertex, and water would cross a wall around it). Its conditions are met at the p
// control points, the roots of the Chebyshev polynomial T_p, which avoid the ends
// (Jankovic and Barnes, 1999, collocate a high-order line doublet the same way).
//
// The complex potential Omega = Phi + i Psi is the Cauchy integral of the strength
// (Strack, 1989, the line doublet):
//   Omega(Z) = 1 / (2 pi i) * integral_-1^1 mu(d) / (d - Z) dd
//            = 1 / (2 pi i) * [ mu(Z) ln((Z - 1) / (Z + 1)) + q(Z) ],
// q a polynomial of order p - 1 that the integral of (mu(d) - mu(Z)) / (d - Z) gives.
// Its branch cut is the segment: Phi jumps by mu there, Psi and the normal
// discharge are continuous. Far from the segment (|Z| > 4) the Laurent series
//   Omega(Z) = -1 / (2 pi i) * sum_m c_m Z^-(m+1),  c_m = integral_-1^1 mu(d) d^m dd
// replaces the closed form, whose terms would cancel there. The discharge is
// W = Qx - i Qy = -dOmega/dz.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <vector>

namespace quorlan {

using Complex = std::complex<double>;

// The complex potential and the complex discharge W = Qx - i Qy at a point.
struct PotentialAndDischarge {
  Complex omega;
  Complex discharge;
};

// Which value a point on the segment itself takes: the limit from the left side,
// from the right side, or their mean. Points off the segment ignore it.
enum class SegmentSide { left, right, mean };

// The highest strength order a segment takes (the monomials stay well conditioned).
inline constexpr int kLineDoubletMaxOrder = 8;

// The terms of the far-field series: they fall as 4^-m beyond |Z| = 4, so these
// many reach the double's precision.
inline constexpr int kLineDoubletFarTerms = 30;
// Beyond this |Z| the far-field series is used.
inline constexpr double kLineDoubletFarRadius = 4.0;

// The polynomial coefficients of one segment's strength, ready for evaluation (held
// in place, so that evaluating over a grid allocates nothing).
struct LineDoubletCoefficients {
  int order = 0;
  std::array<double, kLineDoubletMaxOrder + 1> strength{};  // a_n of mu(Z) = sum a_n Z^n
  std::array<double, kLineDoubletMaxOrder> rest{};          // the coefficients of q(Z), order - 1
  std::array<double, kLineDoubletFarTerms> moments{};       // c_m of the far-field series
};

class LineDoublet {
 public:
  // order is 1 .. kLineDoubletMaxOrder; z1 != z2.
  LineDoublet(Complex z1, Complex z2, int order);

  int order() const { return order_; }
  int unknowns() const { return order_ + 1; }
  Complex start() const { return z1_; }
  Complex end() const { return z2_; }
  double length() const { return 2.0 * std::abs(half_); }
  // The unit normal pointing to the right of the segment's direction.
  Complex rightNormal() const;

  // The nodes' and the control points' local coordinates, in increasing order.
  const std::vector<double>& nodeX() const { return nodeX_; }
  const std::vector<double>& controlX() const { return controlX_; }
  Complex pointAt(double x) const { return mid_ + half_ * x; }
  Complex localZ(Complex z) const { return (z - mid_) / half_; }

  // The strength's basis: out[k] is the value at X of the polynomial that is one at
  // node k and zero at the others.
  void basisAt(double x, std::span<double> out) const;
  double strengthAt(std::span<const double> values, double x) const;

  LineDoubletCoefficients coefficients(std::span<const double> values) const;
  // The potential and discharge at z of the strength whose coefficients are given.
  PotentialAndDischarge evaluate(const LineDoubletCoefficients& c, Complex z,
                                 SegmentSide side = SegmentSide::mean) const;
  // The same at the point X of the segment itself, from the given side.
  PotentialAndDischarge evaluateOnSegment(const LineDoubletCoefficients& c, double x, SegmentSide side) const;

  // Per node: the potential and discharge at z of a unit value at node k
  // (out has unknowns() entries).
  void influences(Complex z, std::span<PotentialAndDischarge> out) const;
  void influencesOnSegment(double x, SegmentSide side, std::span<PotentialAndDischarge> out) const;

 private:
  PotentialAndDischarge evaluateLocal(const LineDoubletCoefficients& c, Complex Z, bool onSegment,
                                      double sideSign) const;

  Complex z1_;
  Complex z2_;
  Complex mid_;
  Complex half_;
  int order_;
  std::vector<double> nodeX_;
  std::vector<double> controlX_;
  std::vector<LineDoubletCoefficients> basis_;  // per node: its basis polynomial's coefficients
};

}  // namespace quorlan
