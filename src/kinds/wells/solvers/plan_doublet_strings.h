// The part that walls and inhomogeneities share as plan elements: strings of line
// doublets (line_doublet.h) whose strengths are the pieces' node values, all solved.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kinds/wells/solvers/doublet_conditions.h"
#include "kinds/wells/solvers/plan_element.h"

namespace quorlan {

class DoubletStringElement : public PlanElement {
 public:
  // The field of the pieces; a point on a piece takes the mean of its two sides
  // (where the element's own conditions are met).
  void addUnitFields(double x, double y, std::span<PlanField> out) const override;
  void addField(double x, double y, PlanField& out) const override;
  // Doublets take no water out of the aquifer.
  double unitDischarge(int) const override { return 0.0; }
  // After each solve: keeps the pieces' coefficients for the present strengths, so
  // that the field over a grid does not expand them again at every node.
  bool revise(const PlanModel& model) override;

  // The grid's boxes: the whole string's multipole, or a far piece's, turned into
  // the box's Taylor series where it converges fast enough there (the parts are
  // the pieces; the series' imaginary part is their Psi).
  bool expands() const override { return true; }
  bool seriesGivesPsi() const override { return true; }
  void addLocalExpansion(Complex centre, double radius, std::span<Complex> coefficients,
                         std::vector<int>& nearParts) const override;
  void addNearField(double x, double y, std::span<const int> nearParts, PlanField& out) const override;

  const DoubletString& string() const { return string_; }
  // The strength (the jump of Phi, left minus right) at the point x of a piece.
  double jumpAt(int piece, double x) const;

 protected:
  DoubletStringElement(std::string label, std::string name, int sourceIndex, DoubletString string);
  // The condition's row in the model's terms: its point's weights on the total field,
  // and its own jump's coefficient on the piece's strengths.
  ControlCondition modelCondition(const DoubletCondition& c) const;

  DoubletString string_;

 private:
  // Whether the kept coefficients are those of the present strengths.
  bool coefficientsCurrent() const;
  // Piece s's own field at z (the mean of its sides on it).
  void addPieceField(size_t s, Complex z, bool current, PlanField& out) const;

  std::vector<double> keptStrengths_;
  std::vector<LineDoubletCoefficients> kept_;
  // The whole string's multipole expansion about its centre, for points beyond
  // three times its reach (the kept coefficients' moments, re-expanded):
  // Omega = -1 / (2 pi i) sum_k M_k / w^(k+1), w = (z - centre) / reach.
  Complex centre_;
  double reach_ = 0.0;
  std::array<Complex, kLineDoubletFarTerms> multipole_{};
};

// The vertices of a line or an area of the definition, checked: finite, and no two
// in a row at the same place. The message names what is wrong after the label.
std::optional<std::string> checkedVertices(const std::string& label, const std::vector<ElementVertex>& vertices,
                                           size_t fewest, std::vector<Complex>& out);

}  // namespace quorlan
