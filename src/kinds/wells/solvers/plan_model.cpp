#include "kinds/wells/solvers/plan_model.h"

#include <algorithm>
#include <cmath>

#include "kinds/wells/solvers/plan_boundaries.h"
#include "kinds/wells/solvers/plan_element_registry.h"
#include "kinds/wells/solvers/plan_system.h"
#include "model/number_text.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

constexpr int kMaxIterations = 60;

}  // namespace

bool planHasElements(const ProblemDefinition& problem) {
  PlanElements rest = problem.elements;
  rest.wellNames.clear();
  rest.originX = 0.0;
  rest.originY = 0.0;
  return !rest.empty();
}

PlanModel::PlanModel(const ProblemDefinition& problem, PlanAquiferModel aquifer)
    : aquifer_(aquifer), porosity_(problem.porosity) {
  const double side = std::max(std::fabs(static_cast<double>(problem.wellDomainXMax) - problem.wellDomainXMin),
                               std::fabs(static_cast<double>(problem.wellDomainYMax) - problem.wellDomainYMin));
  if (std::isfinite(side) && side > 0.0) boxSize_ = side / 20.0;
}

std::optional<std::string> PlanModel::build(const ProblemDefinition& problem) {
  if (!std::isfinite(problem.hydraulicConductivity) || !(problem.hydraulicConductivity > 0.0f))
    return std::string("The hydraulic conductivity (hydraulicConductivity) must be above 0 for the plan's elements.");
  if (!std::isfinite(problem.elements.aquifer.base))
    return std::string("The aquifer's base must be a finite number.");
  if (aquifer_.confined() && !(problem.aquiferThickness > 0.0f))
    return std::string(
        "The thickness of the aquifer (aquiferThickness) must be above 0 for the plan's elements.");
  auto images = boundaryImages(problem.elements);
  if (auto* refusal = std::get_if<std::string>(&images)) return *refusal;
  boundaries_ = std::get<BoundaryImages>(std::move(images));
  const ReferencePoint& reference = problem.elements.reference;
  if (!boundaries_.fixesConstant() && !reference.present)
    return std::string(
        "The plan's elements need a reference point: nothing else fixes the heads' constant; give a point "
        "and its head.");
  if (boundaries_.fixesConstant() && reference.present)
    return std::string(
        "The reference point is not used: a constant-head boundary fixes the heads' constant; remove the "
        "reference point.");
  const PlanBuildContext context{problem, aquifer_, boundaries_};
  for (const PlanElementBuilder builder : planElementBuilders())
    if (auto refusal = builder(context, elements_)) return refusal;
  for (const auto& element : elements_) unknowns_ += element->unknownCount();
  return std::nullopt;
}

std::optional<std::string> PlanModel::definitionRefusal(const ProblemDefinition& problem) {
  PlanModel model(problem, PlanAquiferModel::of(problem));
  return model.build(problem);
}

std::variant<PlanModel, std::string> PlanModel::solve(const ProblemDefinition& problem) {
  PlanModel model(problem, PlanAquiferModel::of(problem));
  if (auto refusal = model.build(problem)) return *refusal;
  if (auto refusal = model.solveUnknowns()) return *refusal;
  return model;
}

void PlanModel::addWithImages(const PlanElement& element, double x, double y, PlanField& out) const {
  element.addField(x, y, out);
  if (!element.mirrored()) return;
  for (const MirrorImage& m : boundaries_.images) {
    PlanField image;
    element.addField(m.m11 * x + m.m12 * y + m.tx, m.m21 * x + m.m22 * y + m.ty, image);
    // Phi(p) = s Phi(M p + t): grad turns by M's transpose (M is symmetric or -I).
    out.phi += m.phiSign * image.phi;
    out.psi += m.psiSign * image.psi;
    out.qx += m.phiSign * (m.m11 * image.qx + m.m21 * image.qy);
    out.qy += m.phiSign * (m.m12 * image.qx + m.m22 * image.qy);
  }
}

void PlanModel::addUnitFields(const PlanElement& element, double x, double y, std::span<PlanField> out) const {
  element.addUnitFields(x, y, out);
  if (!element.mirrored()) return;
  std::vector<PlanField> image(out.size());
  for (const MirrorImage& m : boundaries_.images) {
    std::fill(image.begin(), image.end(), PlanField{});
    element.addUnitFields(m.m11 * x + m.m12 * y + m.tx, m.m21 * x + m.m22 * y + m.ty, image);
    for (size_t k = 0; k < out.size(); ++k) {
      out[k].phi += m.phiSign * image[k].phi;
      out[k].psi += m.psiSign * image[k].psi;
      out[k].qx += m.phiSign * (m.m11 * image[k].qx + m.m21 * image[k].qy);
      out[k].qy += m.phiSign * (m.m12 * image[k].qx + m.m22 * image[k].qy);
    }
  }
}

PlanField PlanModel::field(double x, double y) const {
  PlanField f;
  for (const auto& element : elements_) addWithImages(*element, x, y, f);
  return f;
}

PlanPointValue PlanModel::at(double x, double y) const {
  const PlanField f = field(x, y);
  return {aquiferAt(x, y).head(f.phi), f.phi, f.psi, f.qx, f.qy};
}

const PlanAquiferModel& PlanModel::aquiferAt(double x, double y) const {
  for (const auto& element : elements_)
    if (const LocalAquifer* local = element->localAquifer(x, y)) return local->aquifer;
  return aquifer_;
}

double PlanModel::porosityAt(double x, double y) const {
  for (const auto& element : elements_)
    if (const LocalAquifer* local = element->localAquifer(x, y)) return local->porosity;
  return porosity_;
}

std::pair<int64_t, int64_t> PlanModel::boxOf(double x, double y) const {
  return {static_cast<int64_t>(std::floor(x / boxSize_)), static_cast<int64_t>(std::floor(y / boxSize_))};
}

BoxExpansion PlanModel::boxExpansion(int64_t column, int64_t row) const {
  using Complex = std::complex<double>;
  BoxExpansion box;
  box.centre = Complex((static_cast<double>(column) + 0.5) * boxSize_, (static_cast<double>(row) + 0.5) * boxSize_);
  const double radius = boxSize_ * std::sqrt(0.5);
  box.coefficients.assign(kLocalExpansionTerms, Complex{});
  std::vector<Complex> image(kLocalExpansionTerms);
  for (const auto& element : elements_) {
    if (!element->expands()) continue;
    box.nearParts.emplace_back();
    element->addLocalExpansion(box.centre, radius, box.coefficients, box.nearParts.back());
    if (!element->mirrored()) continue;
    for (const MirrorImage& m : boundaries_.images) {
      std::fill(image.begin(), image.end(), Complex{});
      box.nearParts.emplace_back();
      const Complex mapped(m.m11 * box.centre.real() + m.m12 * box.centre.imag() + m.tx,
                           m.m21 * box.centre.real() + m.m22 * box.centre.imag() + m.ty);
      element->addLocalExpansion(mapped, radius, image, box.nearParts.back());
      // w - w_b = u conj(z - z_b) for a reflection, u (z - z_b) for a turn, u = m11 + i m21;
      // Phi = s Re F(w) gives the series of z - z_b below.
      const Complex u(m.m11, m.m21);
      const bool reflection = m.m11 * m.m22 - m.m12 * m.m21 < 0.0;
      Complex power(1.0, 0.0);
      for (int n = 0; n < kLocalExpansionTerms; ++n) {
        box.coefficients[n] += m.phiSign * (reflection ? std::conj(image[n]) * power : image[n] * power);
        power *= reflection ? std::conj(u) : u;
      }
    }
  }
  return box;
}

PlanField PlanModel::boxField(double x, double y, const BoxExpansion& box) const {
  using Complex = std::complex<double>;
  PlanField f;
  size_t slot = 0;
  for (const auto& element : elements_) {
    if (!element->expands()) {
      addWithImages(*element, x, y, f);
      continue;
    }
    element->addNearField(x, y, box.nearParts[slot++], f);
    if (!element->mirrored()) continue;
    for (const MirrorImage& m : boundaries_.images) {
      PlanField image;
      element->addNearField(m.m11 * x + m.m12 * y + m.tx, m.m21 * x + m.m22 * y + m.ty, box.nearParts[slot++], image);
      f.phi += m.phiSign * image.phi;
      f.qx += m.phiSign * (m.m11 * image.qx + m.m21 * image.qy);
      f.qy += m.phiSign * (m.m12 * image.qx + m.m22 * image.qy);
    }
  }
  if (slot == 0) return f;
  // Horner for Omega and its derivative; W = Qx - i Qy = -dOmega/dz.
  const Complex t = Complex(x, y) - box.centre;
  Complex omega = box.coefficients.back();
  Complex derivative{};
  for (int n = kLocalExpansionTerms - 2; n >= 0; --n) {
    derivative = derivative * t + omega;
    omega = omega * t + box.coefficients[static_cast<size_t>(n)];
  }
  f.phi += omega.real();
  f.qx -= derivative.real();
  f.qy += derivative.imag();
  return f;
}

bool PlanModel::inside(double x, double y) const {
  for (const BoundaryImages::Line& line : boundaries_.lines)
    if ((x - line.x) * line.nx + (y - line.y) * line.ny < 0.0) return false;
  return true;
}

std::optional<std::string> PlanModel::solveUnknowns() {
  const int n = unknowns_;
  if (n == 0) return std::nullopt;
  // Each element's first unknown's column, and its unknowns' strength indices.
  std::vector<int> firstColumn;
  std::vector<std::vector<int>> unknownStrengths;
  int column = 0;
  for (const auto& element : elements_) {
    firstColumn.push_back(column);
    std::vector<int> ks;
    for (int k = 0; k < element->strengthCount(); ++k)
      if (element->unknown(k)) ks.push_back(k);
    column += static_cast<int>(ks.size());
    unknownStrengths.push_back(std::move(ks));
  }
  for (iterations_ = 1; iterations_ <= kMaxIterations; ++iterations_) {
    // The rows: each element's conditions, with the element they belong to.
    std::vector<ControlCondition> conditions;
    std::vector<int> owner;
    for (size_t e = 0; e < elements_.size(); ++e) {
      const size_t before = conditions.size();
      elements_[e]->appendConditions(*this, conditions);
      owner.resize(conditions.size(), static_cast<int>(e));
      if (conditions.size() - before != unknownStrengths[e].size())
        return elements_[e]->label() + ": its conditions do not match its unknowns.";
    }
    std::vector<double> a(static_cast<size_t>(n) * n, 0.0);
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    // Rows are independent: each is assembled whole by one task, the same bits on
    // any thread count.
    parallelChunks(n, 8, 0, nullptr, [&](int64_t begin, int64_t end) {
      std::vector<PlanField> units;
      for (int64_t i = begin; i < end; ++i) {
        const ControlCondition& c = conditions[static_cast<size_t>(i)];
        double* row = a.data() + i * n;
        double rhs = c.rhs;
        for (const ConditionTerm& term : c.terms) {
          for (size_t e = 0; e < elements_.size(); ++e) {
            const PlanElement& element = *elements_[e];
            units.assign(static_cast<size_t>(element.strengthCount()), PlanField{});
            addUnitFields(element, term.x, term.y, units);
            int col = firstColumn[e];
            for (int k = 0; k < element.strengthCount(); ++k) {
              const PlanField& u = units[static_cast<size_t>(k)];
              const double weight = term.phi * u.phi + term.qx * u.qx + term.qy * u.qy;
              if (element.unknown(k))
                row[col++] += weight;
              else
                rhs -= weight * element.strength(k);
            }
          }
        }
        const int e = owner[static_cast<size_t>(i)];
        for (const auto& [k, coefficient] : c.own) {
          const std::vector<int>& ks = unknownStrengths[static_cast<size_t>(e)];
          const auto at = std::find(ks.begin(), ks.end(), k);
          if (at != ks.end())
            row[firstColumn[static_cast<size_t>(e)] + (at - ks.begin())] += coefficient;
          else
            rhs -= coefficient * elements_[static_cast<size_t>(e)]->strength(k);
        }
        b[static_cast<size_t>(i)] = rhs;
      }
    });
    const auto solution = solveDenseSystem(a, b);
    if (!solution)
      return std::string(
          "The elements' conditions cannot be solved together: two elements prescribe the flow at the same "
          "place (coinciding wells, rivers or control points?).");
    for (size_t e = 0; e < elements_.size(); ++e) {
      const std::vector<int>& ks = unknownStrengths[e];
      for (size_t j = 0; j < ks.size(); ++j)
        elements_[e]->setStrength(ks[j], (*solution)[static_cast<size_t>(firstColumn[e]) + j]);
    }
    const PlanElement* changed = nullptr;
    for (const auto& element : elements_)
      if (element->revise(*this) && changed == nullptr) changed = element.get();
    if (changed == nullptr) return std::nullopt;
    if (iterations_ == kMaxIterations) {
      // What keeps an element's conditions changing, by its kind.
      const std::string kind = changed->kindName();
      const char* why = kind == "drain" ? "a drain that keeps running dry and wet, or an aquifer near dry?"
                        : kind == "inhomogeneity"
                            ? "a lens whose saturated thickness keeps changing with the head on its edge: an "
                              "aquifer near dry there, or a conductivity far from the aquifer's?"
                            : "an aquifer near dry?";
      return changed->label() + ": its conditions did not settle in " + text::formatD(kMaxIterations) +
             " iterations (" + why + ").";
    }
  }
  return std::nullopt;
}

}  // namespace quorlan
