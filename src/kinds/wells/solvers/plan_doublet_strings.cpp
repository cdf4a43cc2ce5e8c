#include "kinds/wells/solvers/plan_doublet_strings.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlan {

namespace {

// A point this close to a piece, in its local coordinate, lies on it.
constexpr double kOnPiece = 1e-10;
// Beyond this many times a string's reach its multipole replaces its pieces: the
// series' terms fall as 3^-k, so its kLineDoubletFarTerms reach the double's
// precision.
constexpr double kMultipoleReach = 3.0;

// C(k + n, n) for the terms of a multipole (k) and of a box's series (n).
using Binomials = std::array<std::array<double, kLocalExpansionTerms>, kLineDoubletFarTerms>;
const Binomials& binomials() {
  static const Binomials table = [] {
    Binomials b{};
    for (int k = 0; k < kLineDoubletFarTerms; ++k)
      for (int n = 0; n < kLocalExpansionTerms; ++n)
        b[static_cast<size_t>(k)][static_cast<size_t>(n)] =
            k == 0 || n == 0 ? 1.0 : b[static_cast<size_t>(k - 1)][static_cast<size_t>(n)] + b[static_cast<size_t>(k)][static_cast<size_t>(n - 1)];
    return b;
  }();
  return table;
}

// Adds the Taylor series about `centre` of the multipole
//   Omega = -1 / (2 pi i) sum_k M_k w^-(k+1),  w = (z - origin) / scale:
// with w = w0 + t / scale, t = z - centre, and v = 1 / w0,
//   w^-(k+1) = sum_n C(k + n, n) v^(k+1) (-v / scale)^n t^n
// (the re-expansion of a multipole into a local series; Greengard and Rokhlin,
// 1987), exact for the truncated multipole.
void addMultipoleAsLocal(const std::array<Complex, kLineDoubletFarTerms>& m, Complex origin, Complex scale,
                         Complex centre, std::span<Complex> c) {
  const Binomials& binomial = binomials();
  const Complex v = scale / (centre - origin);
  const Complex step = -v / scale;
  std::array<Complex, kLineDoubletFarTerms> weighted{};  // M_k v^(k+1)
  Complex power = v;
  for (size_t k = 0; k < weighted.size(); ++k) {
    weighted[k] = m[k] * power;
    power *= v;
  }
  const Complex factor = -1.0 / Complex(0.0, 2.0 * std::numbers::pi);
  Complex stepPower = factor;
  for (size_t n = 0; n < c.size(); ++n) {
    Complex sum = 0.0;
    for (size_t k = 0; k < weighted.size(); ++k) sum += binomial[k][n] * weighted[k];
    c[n] += stepPower * sum;
    stepPower *= step;
  }
}

PlanField fieldOf(const PotentialAndDischarge& f) {
  // W = Qx - i Qy.
  return {f.omega.real(), f.omega.imag(), f.discharge.real(), -f.discharge.imag()};
}

}  // namespace

DoubletStringElement::DoubletStringElement(std::string label, std::string name, int sourceIndex,
                                           DoubletString string)
    : PlanElement(std::move(label), std::move(name), sourceIndex), string_(std::move(string)) {
  for (int k = 0; k < string_.unknowns(); ++k) addStrength(0.0, true);
}

void DoubletStringElement::addUnitFields(double x, double y, std::span<PlanField> out) const {
  const Complex z(x, y);
  std::array<PotentialAndDischarge, kLineDoubletMaxOrder + 1> units;
  for (size_t s = 0; s < string_.pieces.size(); ++s) {
    const LineDoublet& piece = string_.pieces[s];
    const std::span<PotentialAndDischarge> part(units.data(), static_cast<size_t>(piece.unknowns()));
    const Complex Z = piece.localZ(z);
    if (std::abs(Z.imag()) <= kOnPiece && std::abs(Z.real()) < 1.0)
      piece.influencesOnSegment(Z.real(), SegmentSide::mean, part);
    else
      piece.influences(z, part);
    for (int k = 0; k < piece.unknowns(); ++k) {
      const PlanField f = fieldOf(part[static_cast<size_t>(k)]);
      out[static_cast<size_t>(string_.unknownOf(static_cast<int>(s), k))].add(f, 1.0);
    }
  }
}

bool DoubletStringElement::revise(const PlanModel&) {
  keptStrengths_.resize(static_cast<size_t>(strengthCount()));
  for (int k = 0; k < strengthCount(); ++k) keptStrengths_[static_cast<size_t>(k)] = strength(k);
  kept_.clear();
  std::array<double, kLineDoubletMaxOrder + 1> values{};
  for (size_t s = 0; s < string_.pieces.size(); ++s) {
    const LineDoublet& piece = string_.pieces[s];
    for (int k = 0; k < piece.unknowns(); ++k)
      values[static_cast<size_t>(k)] = strength(string_.unknownOf(static_cast<int>(s), k));
    kept_.push_back(piece.coefficients(std::span<const double>(values.data(), static_cast<size_t>(piece.unknowns()))));
  }
  // The multipole: M_k = integral mu (zeta - c)^k dzeta over the string; on a piece
  // zeta - c = R (a + h d), so M_k / R^(k+1) = h sum_j C(k, j) a^(k-j) h^j c_j, c_j
  // the piece's moments.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const LineDoublet& piece : string_.pieces)
    for (const Complex p : {piece.start(), piece.end()}) {
      x0 = std::min(x0, p.real());
      x1 = std::max(x1, p.real());
      y0 = std::min(y0, p.imag());
      y1 = std::max(y1, p.imag());
    }
  centre_ = Complex(0.5 * (x0 + x1), 0.5 * (y0 + y1));
  reach_ = 0.0;
  for (const LineDoublet& piece : string_.pieces)
    reach_ = std::max({reach_, std::abs(piece.start() - centre_), std::abs(piece.end() - centre_)});
  multipole_.fill(0.0);
  if (!(reach_ > 0.0)) return false;
  constexpr int terms = kLineDoubletFarTerms;
  std::array<std::array<double, terms>, terms> choose{};
  for (int k = 0; k < terms; ++k) {
    choose[k][0] = 1.0;
    for (int j = 1; j <= k; ++j) choose[k][j] = choose[k - 1][j - 1] + (j < k ? choose[k - 1][j] : 0.0);
  }
  for (size_t s = 0; s < string_.pieces.size(); ++s) {
    const LineDoublet& piece = string_.pieces[s];
    const Complex a = (0.5 * (piece.start() + piece.end()) - centre_) / reach_;
    const Complex h = 0.5 * (piece.end() - piece.start()) / reach_;
    std::array<Complex, terms> aPower{}, hPower{};
    aPower[0] = hPower[0] = 1.0;
    for (int k = 1; k < terms; ++k) {
      aPower[k] = aPower[k - 1] * a;
      hPower[k] = hPower[k - 1] * h;
    }
    for (int k = 0; k < terms; ++k) {
      Complex sum = 0.0;
      for (int j = 0; j <= k; ++j) sum += choose[k][j] * aPower[k - j] * hPower[j] * kept_[s].moments[j];
      multipole_[k] += h * sum;
    }
  }
  return false;
}

bool DoubletStringElement::coefficientsCurrent() const {
  if (kept_.size() != string_.pieces.size()) return false;
  for (int k = 0; k < strengthCount(); ++k)
    if (keptStrengths_[static_cast<size_t>(k)] != strength(k)) return false;
  return true;
}

void DoubletStringElement::addField(double x, double y, PlanField& out) const {
  const Complex z(x, y);
  const bool current = coefficientsCurrent();
  if (current && reach_ > 0.0 && std::abs(z - centre_) > kMultipoleReach * reach_) {
    const Complex inverse = reach_ / (z - centre_);
    Complex series = 0.0, slope = 0.0;
    for (int k = kLineDoubletFarTerms; k-- > 0;) {
      series = series * inverse + multipole_[static_cast<size_t>(k)];
      slope = slope * inverse + multipole_[static_cast<size_t>(k)] * static_cast<double>(k + 1);
    }
    const Complex twoPiI(0.0, 2.0 * std::numbers::pi);
    const Complex omega = -series * inverse / twoPiI;
    const Complex derivative = slope * inverse * inverse / (twoPiI * reach_);  // dOmega/dz
    out.add(fieldOf({omega, -derivative}), 1.0);
    return;
  }
  for (size_t s = 0; s < string_.pieces.size(); ++s) addPieceField(s, z, current, out);
}

void DoubletStringElement::addPieceField(size_t s, Complex z, bool current, PlanField& out) const {
  const LineDoublet& piece = string_.pieces[s];
  LineDoubletCoefficients fresh;
  if (!current) {
    std::array<double, kLineDoubletMaxOrder + 1> values{};
    for (int k = 0; k < piece.unknowns(); ++k)
      values[static_cast<size_t>(k)] = strength(string_.unknownOf(static_cast<int>(s), k));
    fresh = piece.coefficients(std::span<const double>(values.data(), static_cast<size_t>(piece.unknowns())));
  }
  const LineDoubletCoefficients& c = current ? kept_[s] : fresh;
  const Complex Z = piece.localZ(z);
  const PotentialAndDischarge f = std::abs(Z.imag()) <= kOnPiece && std::abs(Z.real()) < 1.0
                                      ? piece.evaluateOnSegment(c, Z.real(), SegmentSide::mean)
                                      : piece.evaluate(c, z);
  out.add(fieldOf(f), 1.0);
}

void DoubletStringElement::addLocalExpansion(Complex centre, double radius, std::span<Complex> coefficients,
                                             std::vector<int>& nearParts) const {
  const bool current = coefficientsCurrent();
  // A multipole about o within rho of its sources, truncated where its terms fall
  // by `fall` (3 for the string, 4 for a piece), is exact to the double's
  // precision beyond fall * rho; taken as a Taylor series about the box's centre
  // it needs the box within that region with room (|D| >= fall * rho + 2 r, so
  // the truncated series' own error stays that small in the box) and every point
  // of the box within 0.4 of the distance to the sources (|D| >= rho + 2.5 r).
  const auto far = [&](Complex origin, double rho, double fall) {
    const double d = std::abs(centre - origin);
    return d >= fall * rho + 2.0 * radius && d >= rho + kLocalExpansionReach * radius;
  };
  if (current && reach_ > 0.0 && far(centre_, reach_, kMultipoleReach)) {
    addMultipoleAsLocal(multipole_, centre_, reach_, centre, coefficients);
    return;
  }
  std::array<Complex, kLineDoubletFarTerms> moments{};
  for (size_t s = 0; s < string_.pieces.size(); ++s) {
    const LineDoublet& piece = string_.pieces[s];
    const Complex mid = piece.pointAt(0.0);
    if (!current || !far(mid, 0.5 * piece.length(), kLineDoubletFarRadius)) {
      nearParts.push_back(static_cast<int>(s));
      continue;
    }
    std::copy(kept_[s].moments.begin(), kept_[s].moments.end(), moments.begin());
    addMultipoleAsLocal(moments, mid, 0.5 * (piece.end() - piece.start()), centre, coefficients);
  }
}

void DoubletStringElement::addNearField(double x, double y, std::span<const int> nearParts, PlanField& out) const {
  if (nearParts.empty()) return;
  const bool current = coefficientsCurrent();
  for (const int s : nearParts) addPieceField(static_cast<size_t>(s), Complex(x, y), current, out);
}

double DoubletStringElement::jumpAt(int piece, double x) const {
  std::array<double, kLineDoubletMaxOrder + 1> values{};
  const LineDoublet& p = string_.pieces[static_cast<size_t>(piece)];
  for (int k = 0; k < p.unknowns(); ++k) values[static_cast<size_t>(k)] = strength(string_.unknownOf(piece, k));
  return p.strengthAt(std::span<const double>(values.data(), static_cast<size_t>(p.unknowns())), x);
}

ControlCondition DoubletStringElement::modelCondition(const DoubletCondition& c) const {
  ControlCondition row;
  // Qn = Qx nx + Qy ny.
  row.terms.push_back({c.point.real(), c.point.imag(), c.potentialWeight, c.normalWeight * c.normal.real(),
                       c.normalWeight * c.normal.imag()});
  if (c.jumpWeight != 0.0) {
    const LineDoublet& piece = string_.pieces[static_cast<size_t>(c.segment)];
    std::array<double, kLineDoubletMaxOrder + 1> basis{};
    piece.basisAt(c.x, std::span<double>(basis.data(), static_cast<size_t>(piece.unknowns())));
    for (int k = 0; k < piece.unknowns(); ++k)
      row.own.emplace_back(string_.unknownOf(c.segment, k), c.jumpWeight * basis[static_cast<size_t>(k)]);
  }
  row.rhs = c.rhs;
  return row;
}

std::optional<std::string> checkedVertices(const std::string& label, const std::vector<ElementVertex>& vertices,
                                           size_t fewest, std::vector<Complex>& out) {
  out.clear();
  if (vertices.size() < fewest)
    return label + ": it needs at least " + std::to_string(fewest) + " vertices.";
  for (size_t i = 0; i < vertices.size(); ++i) {
    const ElementVertex& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
      return label + ": vertex " + std::to_string(i + 1) + " must have finite coordinates.";
    const Complex z(v.x, v.y);
    if (!out.empty() && z == out.back())
      return label + ": vertices " + std::to_string(i) + " and " + std::to_string(i + 1) + " are at the same place.";
    out.push_back(z);
  }
  return std::nullopt;
}

}  // namespace quorlan
