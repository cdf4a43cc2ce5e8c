#include "kinds/wells/solvers/plan_doublet_strings.h"

#include <array>
#include <cmath>

namespace quorlan {

namespace {

// A point this close to a piece, in its local coordinate, lies on it.
constexpr double kOnPiece = 1e-10;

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
  std::array<double, kLineDoubletMaxOrder + 1> values{};
  for (size_t s = 0; s < string_.pieces.size(); ++s) {
    const LineDoublet& piece = string_.pieces[s];
    LineDoubletCoefficients fresh;
    if (!current) {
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
