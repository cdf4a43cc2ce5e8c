/*
 * Cuts walls and edges into straight line-doublet pieces and sets up one linear condition at each
 * of their control points. A string is built first, then its control points are listed piece by
 * piece and given the weights of a wall or of an inhomogeneity's edge. Condition i therefore lies
 * at the node of unknown i, which keeps the system square. The polygon helpers at the end stand
 * apart from the strings.
 */
#include "kinds/wells/solvers/doublet_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlan {

// Each piece has order + 1 unknowns of its own: 4 pieces of order 3 make 16.
int DoubletString::unknowns() const { return static_cast<int>(pieces.size()) * (order() + 1); }

// Numbered piece by piece: at order 3, node 1 of piece 2 is unknown 9.
int DoubletString::unknownOf(int piece, int node) const { return piece * (order() + 1) + node; }

// Copies one piece's slice; the span must hold at least unknowns() values, as nothing checks it
// here.
std::vector<double> DoubletString::pieceValues(std::span<const double> unknowns, int piece) const {
  const auto first = unknowns.begin() + static_cast<std::ptrdiff_t>(unknownOf(piece, 0));
  return std::vector<double>(first, first + order() + 1);
}

// Four vertices give 4 pieces when closed and 3 when open. A closed outline must not repeat its
// first vertex at the end, since LineDoublet throws on a piece of zero length.
DoubletString doubletString(const std::vector<Complex>& vertices, bool closed, int order) {
  DoubletString string;
  string.closed = closed;
  const size_t n = vertices.size();
  const size_t segments = closed ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < segments; ++i) string.pieces.emplace_back(vertices[i], vertices[(i + 1) % n], order);
  return string;
}

DoubletString wallString(const std::vector<Complex>& vertices, int pieces, int order) {
  // Cosine spacing along the whole string's length, so pieces shorten at both tips;
  // the vertices themselves stay cuts, so that every piece is straight.
  std::vector<double> along{0.0};
  for (size_t i = 1; i < vertices.size(); ++i) along.push_back(along.back() + std::abs(vertices[i] - vertices[i - 1]));
  const double total = along.back();
  std::vector<double> cuts(along);
  // With a total of 100 and 4 pieces the cuts fall at 14.6, 50 and 85.4.
  for (int k = 1; k < pieces; ++k) cuts.push_back(0.5 * total * (1.0 - std::cos(std::numbers::pi * k / pieces)));
  std::sort(cuts.begin(), cuts.end());
  std::vector<Complex> points;
  double last = -1.0;
  size_t segment = 0;
  for (const double d : cuts) {
    // A cosine cut can land on a vertex, such as one at 50 in a wall of length 100; the near
    // duplicate is skipped, as it would make a piece of almost no length.
    if (d - last <= 1e-6 * total) continue;
    last = d;
    while (segment + 2 < vertices.size() && d >= along[segment + 1]) ++segment;
    // The fraction of the way along the current segment, clamped against rounding at its ends.
    const double t = std::clamp((d - along[segment]) / (along[segment + 1] - along[segment]), 0.0, 1.0);
    points.push_back(vertices[segment] + t * (vertices[segment + 1] - vertices[segment]));
  }
  return doubletString(points, false, order);
}

namespace {

// The order, by piece and then by control point, matches unknownOf.
std::vector<DoubletCondition> controlPoints(const DoubletString& string) {
  std::vector<DoubletCondition> points;
  for (size_t s = 0; s < string.pieces.size(); ++s) {
    const LineDoublet& piece = string.pieces[s];
    for (size_t j = 0; j < piece.controlX().size(); ++j) {
      DoubletCondition c;
      c.segment = static_cast<int>(s);
      c.x = piece.controlX()[j];
      c.point = piece.pointAt(c.x);
      c.normal = piece.rightNormal();
      points.push_back(c);
    }
  }
  return points;
}

}  // namespace

// The potential's weight and rhs keep their zero defaults, so the condition reads Qn - leakage *
// mu = 0.
std::vector<DoubletCondition> wallConditions(const DoubletString& string, double leakage) {
  std::vector<DoubletCondition> conditions = controlPoints(string);
  for (DoubletCondition& c : conditions) {
    c.normalWeight = 1.0;
    c.jumpWeight = -leakage;
  }
  return conditions;
}

std::vector<DoubletCondition> inhomogeneityConditions(const DoubletString& edge, bool insideLeft,
                                                      double insideFactor, double outsideFactor, double rhs) {
  std::vector<DoubletCondition> conditions = controlPoints(edge);
  for (DoubletCondition& c : conditions) setHeadContinuity(c, insideLeft, insideFactor, outsideFactor, rhs);
  return conditions;
}

// Factors of 0.5 inside and 0.1 outside, with the inside on the left, give a potential weight of
// 0.4 and a jump weight of 0.3. The normal weight is left as it was, so it must already be zero.
void setHeadContinuity(DoubletCondition& c, bool insideLeft, double insideFactor, double outsideFactor, double rhs) {
  // a_in (Phi + s mu / 2) - a_out (Phi - s mu / 2) = rhs, s = +1 with the inside on the left.
  const double s = insideLeft ? 1.0 : -1.0;
  c.potentialWeight = insideFactor - outsideFactor;
  c.jumpWeight = 0.5 * s * (insideFactor + outsideFactor);
  c.rhs = rhs;
}

// The shoelace sum, with the modulo closing the ring; fewer than three vertices give zero.
double signedArea(const std::vector<Complex>& polygon) {
  double twice = 0.0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Complex a = polygon[i];
    const Complex b = polygon[(i + 1) % polygon.size()];
    twice += a.real() * b.imag() - b.real() * a.imag();
  }
  return 0.5 * twice;
}

// Counts the edges crossed by a ray towards larger x. The strict comparison counts a vertex at the
// ray's height once for an edge passing through it, and skips horizontal edges, so the division is
// never by zero.
bool insidePolygon(const std::vector<Complex>& polygon, Complex z) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Complex a = polygon[i];
    const Complex b = polygon[j];
    if ((a.imag() > z.imag()) != (b.imag() > z.imag()) &&
        z.real() < (b.real() - a.real()) * (z.imag() - a.imag()) / (b.imag() - a.imag()) + a.real())
      inside = !inside;
  }
  return inside;
}

// Runs counter-clockwise from angle zero for a positive radius and does not repeat the first
// vertex, as a closed doubletString needs.
std::vector<Complex> circlePolygon(Complex centre, double radius, int sides) {
  std::vector<Complex> vertices;
  for (int k = 0; k < sides; ++k) vertices.push_back(centre + std::polar(radius, 2.0 * std::numbers::pi * k / sides));
  return vertices;
}

}  // namespace quorlan
