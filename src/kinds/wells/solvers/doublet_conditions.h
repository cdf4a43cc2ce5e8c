// The conditions that line-doublet strings meet at their control points, and the
// strings themselves: walls (no normal discharge), leaky walls (a normal discharge
// set by the wall's resistance) and the edges of inhomogeneities (head and normal
// discharge continuous). Each condition is linear in the total field at the point:
//
//   potentialWeight * Phi + normalWeight * Qn + jumpWeight * mu = rhs,
//
// Phi the mean of the discharge potential's two sides (every element and the
// constant), Qn the discharge across the segment towards its right (continuous
// there, a doublet's own included), mu the segment's own strength at the point (the
// jump of Phi, left minus right). An element adds, per unknown, the coefficient
// conditionCoefficient gives from its influence at the point.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "kinds/wells/solvers/line_doublet.h"

namespace quorlan {

struct DoubletCondition {
  int segment = 0;  // the string's segment the point lies on
  double x = 0.0;   // its local coordinate there
  Complex point;
  Complex normal;   // unit, to the segment's right
  double potentialWeight = 0.0;
  double normalWeight = 0.0;
  double jumpWeight = 0.0;
  double rhs = 0.0;
};

// The coefficient of one unknown in a condition: its influence at the point, and
// (for the segment's own unknowns) its basis value there, zero for other elements.
inline double conditionCoefficient(const DoubletCondition& c, const PotentialAndDischarge& influence,
                                   double ownBasis = 0.0) {
  // Qn = Qx nx + Qy ny = Re(W n) with W = Qx - i Qy.
  return c.potentialWeight * influence.omega.real() + c.normalWeight * (influence.discharge * c.normal).real() +
         c.jumpWeight * ownBasis;
}

// The condition's value of a known field (Phi mean and W at the point), moved to the
// right-hand side by the caller.
inline double conditionOfField(const DoubletCondition& c, double potential, Complex discharge) {
  return c.potentialWeight * potential + c.normalWeight * (discharge * c.normal).real();
}

// A string of line-doublet pieces whose strength is continuous along it: the pieces'
// end nodes are shared. A closed string (an inhomogeneity's edge) goes round back
// to its first vertex; an open one (a wall) holds its strength at zero at its two
// tips, where the jump of the potential vanishes (Strack, 1989).
struct DoubletString {
  std::vector<LineDoublet> pieces;
  bool closed = false;

  int order() const { return pieces.empty() ? 0 : pieces.front().order(); }
  int unknowns() const;
  // The unknown that node k of piece i takes, or -1 for a tip held at zero.
  int unknownOf(int piece, int node) const;
  // Each piece's node values from the string's unknowns.
  std::vector<double> pieceValues(std::span<const double> unknowns, int piece) const;
};

// A string along the vertices, one piece per segment, each of the given order.
DoubletString doubletString(const std::vector<Complex>& vertices, bool closed, int order);

// A wall's string: about `pieces` pieces along it (its vertices among the cuts),
// shortening towards the wall's two tips, where the jump of the potential falls to zero as a square root
// (the flat plate, Strack 1989), so that the pieces' polynomials follow it.
DoubletString wallString(const std::vector<Complex>& vertices, int pieces, int order);

// The control points of a string, as many as its unknowns: each piece's own, but the
// open string's last piece gives up the one nearest its tip, since the tips' values
// are held.
// Every control point of the string with the condition of a wall: no normal
// discharge when leakage is zero; with leakage = 1 / (K c) (c the wall's resistance
// in days, K the aquifer's conductivity), Qn = (Phi_left - Phi_right) / (K c), exact
// for a confined and for an unconfined aquifer alike (Strack, 1989).
std::vector<DoubletCondition> wallConditions(const DoubletString& string, double leakage);

// Every control point of an inhomogeneity's edge with the continuity of head: inside
// and outside heads h = a * Phi + d, so a_in Phi_in - a_out Phi_out = d_out - d_in,
// with Phi_in - Phi_out = +-mu by the side the inside lies on (Strack, 1989). For a
// confined aquifer a = 1 / (K b).
std::vector<DoubletCondition> inhomogeneityConditions(const DoubletString& edge, bool insideLeft,
                                                      double insideFactor, double outsideFactor, double rhs);
// The same for one control point, its weights set in place.
void setHeadContinuity(DoubletCondition& c, bool insideLeft, double insideFactor, double outsideFactor, double rhs);

// Geometry of areas.
double signedArea(const std::vector<Complex>& polygon);  // > 0 counter-clockwise
bool insidePolygon(const std::vector<Complex>& polygon, Complex z);
// The regular polygon a circle is solved as: its vertices on the circle.
std::vector<Complex> circlePolygon(Complex centre, double radius, int sides);

}  // namespace quorlan
