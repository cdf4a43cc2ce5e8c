// Impermeable and leaky walls (sheet piles, faults, slurry walls) as strings of line
// doublets (Strack, 1989): the jump of Phi across the wall is solved so that no water
// crosses it, or, for a leaky wall of resistance c (days), so that the discharge
// across it is Qn = (Phi_left - Phi_right) / (K c) (doublet_conditions.h).
#include <cmath>

#include "kinds/wells/solvers/plan_doublet_strings.h"
#include "kinds/wells/solvers/plan_element_registry.h"
#include "kinds/wells/solvers/plan_model.h"

namespace quorlan {

namespace {

// Pieces per wall, shortening towards its tips, and the order of each piece's
// strength: the flat plate's potential is met to a few tenths of a per cent of the
// far field beside it with these (tests/solvers/line_doublet_test.cpp).
constexpr int kWallPieces = 16;
constexpr int kWallOrder = 3;

class Wall : public DoubletStringElement {
 public:
  Wall(std::string label, std::string name, int index, DoubletString string, bool leaky, double resistance)
      : DoubletStringElement(std::move(label), std::move(name), index, std::move(string)),
        leaky_(leaky),
        resistance_(resistance) {}

  const char* kindName() const override { return leaky_ ? "leakyWall" : "wall"; }

  void appendConditions(const PlanModel& model, std::vector<ControlCondition>& out) const override {
    const DoubletString& s = string();
    for (const DoubletCondition& c : wallConditions(s, 0.0)) {
      DoubletCondition with = c;
      if (leaky_) with.jumpWeight = -1.0 / (model.aquiferAt(c.point.real(), c.point.imag()).conductivity() * resistance_);
      out.push_back(modelCondition(with));
    }
  }

 private:
  bool leaky_;
  double resistance_;
};

}  // namespace

std::optional<std::string> buildWalls(const PlanBuildContext& context, PlanElementList& out) {
  const std::vector<LineElement>& lines = context.problem.elements.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineElement& line = lines[i];
    if (line.kind != LineElementKind::wall && line.kind != LineElementKind::leakyWall) continue;
    const bool leaky = line.kind == LineElementKind::leakyWall;
    const std::string label = elementLabel(leaky ? "leaky wall" : "wall", static_cast<int>(i), line.name);
    std::vector<Complex> vertices;
    if (auto fault = checkedVertices(label, line.vertices, 2, vertices)) return fault;
    if (leaky && !(std::isfinite(line.resistance) && line.resistance > 0.0f))
      return label + ": its resistance must be a finite number of days above 0.";
    const int pieces = std::max(kWallPieces, 2 * static_cast<int>(vertices.size() - 1));
    out.push_back(std::make_unique<Wall>(label, line.name, static_cast<int>(i), wallString(vertices, pieces, kWallOrder),
                                         leaky, line.resistance));
  }
  return std::nullopt;
}

}  // namespace quorlan
