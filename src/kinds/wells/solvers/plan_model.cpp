/*
 * Sums the fields of the plan's elements and of their mirror images in the boundaries, and finds
 * the strengths that the elements leave unknown. A solve builds the boundaries and elements, then
 * alternates one dense linear solve with a revision of every element until none changes its
 * conditions. Values at a point come either from the full sum over the elements or, for many
 * points, from square boxes: one power series for the far parts and a direct sum for the near
 * ones. Boxes hold the strengths they were made with, so the shared table opens only after the
 * solve; several threads may then fill it.
 */
#include "kinds/wells/solvers/plan_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "kinds/wells/solvers/plan_boundaries.h"
#include "kinds/wells/solvers/plan_element_registry.h"
#include "kinds/wells/solvers/plan_system.h"
#include "model/number_text.h"
#include "solvers/grid_sweep.h"

namespace quorlan {

namespace {

constexpr int kMaxIterations = 60;
// Boxes kept each way: the plan's 20 and 20 on either side.
constexpr int64_t kKeptBoxesAcross = 61;

}  // namespace

// Slots for the boxes of columns column0.. and rows row0.., across each way, each
// filled once under the lock and read without it.
struct PlanBoxTable {
  int64_t column0 = 0, row0 = 0, across = 0;
  // Null until the solve has finished, which box() takes as no table. The array is row by row: the
  // box i columns and j rows from the corner is at j * across + i.
  std::unique_ptr<std::atomic<const BoxExpansion*>[]> slots;
  // Owns the boxes that the slots point to. Each is allocated by itself, so a growing vector
  // leaves the published pointers valid.
  std::vector<std::unique_ptr<BoxExpansion>> made;
  std::mutex making;
};

// Well names and the origin alone do not count as elements, so they are cleared in a copy before
// the test.
bool planHasElements(const ProblemDefinition& problem) {
  PlanElements rest = problem.elements;
  rest.wellNames.clear();
  rest.originX = 0.0;
  rest.originY = 0.0;
  return !rest.empty();
}

// Boxes are a twentieth of the plan's longer side. For a plan from 0 to 1000 by 0 to 600 the box
// is 50 wide and the table starts at column and row -20; its 61 columns run to 40 and so cover x
// from -1000 to 2050.
PlanModel::PlanModel(const ProblemDefinition& problem, PlanAquiferModel aquifer)
    : aquifer_(aquifer), porosity_(problem.porosity) {
  const double side = std::max(std::fabs(static_cast<double>(problem.wellDomainXMax) - problem.wellDomainXMin),
                               std::fabs(static_cast<double>(problem.wellDomainYMax) - problem.wellDomainYMin));
  if (std::isfinite(side) && side > 0.0) {
    boxSize_ = side / 20.0;
    // The plan and a plan's width around it.
    const auto [c0, r0] = boxOf(std::min(problem.wellDomainXMin, problem.wellDomainXMax) - side,
                                std::min(problem.wellDomainYMin, problem.wellDomainYMax) - side);
    boxes_ = std::make_unique<PlanBoxTable>();
    boxes_->column0 = c0;
    boxes_->row0 = r0;
    boxes_->across = kKeptBoxesAcross;
  }
}

// Defaulted here and not where the class is declared, because destroying the table through its
// unique_ptr needs PlanBoxTable to be complete. The table holds a mutex, which cannot move; behind
// the pointer it lets the model move.
PlanModel::PlanModel(PlanModel&&) noexcept = default;
PlanModel& PlanModel::operator=(PlanModel&&) noexcept = default;
PlanModel::~PlanModel() = default;

// Neighbouring points mostly share a box, so the last one is remembered and looked up again only
// when the key changes. This changes members without a lock: threads need a PlanBoxes each.
PlanField PlanBoxes::field(double x, double y) {
  const auto key = model_.boxOf(x, y);
  if (box_ == nullptr || key != key_) {
    // A box beyond the table is made into the spare, which the last box may be.
    box_ = &model_.box(key.first, key.second, spare_);
    key_ = key;
  }
  return model_.boxField(x, y, *box_);
}

// The result refers either to a kept box, which lives as long as the table, or to `spare`, which
// the next call with the same spare may overwrite.
const BoxExpansion& PlanModel::box(int64_t column, int64_t row, BoxExpansion& spare) const {
  PlanBoxTable* table = boxes_.get();
  const int64_t i = table ? column - table->column0 : -1, j = table ? row - table->row0 : -1;
  if (table == nullptr || !table->slots || i < 0 || j < 0 || i >= table->across || j >= table->across) {
    spare = boxExpansion(column, row);
    return spare;
  }
  std::atomic<const BoxExpansion*>& slot = table->slots[static_cast<size_t>(j * table->across + i)];
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // whole box behind it.
  if (const BoxExpansion* kept = slot.load(std::memory_order_acquire)) return *kept;
  auto made = std::make_unique<BoxExpansion>(boxExpansion(column, row));  // outside the lock: the same bits either way
  const std::lock_guard<std::mutex> lock(table->making);
  // Another thread may have filled the slot while this one computed. Its box stays, since
  // references to it may be out already, and this one is dropped.
  if (const BoxExpansion* kept = slot.load(std::memory_order_relaxed)) return *kept;
  table->made.push_back(std::move(made));
  slot.store(table->made.back().get(), std::memory_order_release);
  return *table->made.back();
}

// Returns the reason for a refusal, or nothing on success. To be run once on a fresh model:
// elements and the count of unknowns are added to what is there. Boundaries come before the
// elements because the builders are handed them.
std::optional<std::string> PlanModel::build(const ProblemDefinition& problem) {
  // The negated comparison also refuses NaN, which a plain <= 0 would let through.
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
  // The potential is determined only up to a constant, so exactly one thing must fix it: with
  // neither, the system has no single solution, and with both, the point would go unused.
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

// Runs the same checks as solve() but stops before the linear system, so a refusal that only the
// solving brings up is not reported here.
std::optional<std::string> PlanModel::definitionRefusal(const ProblemDefinition& problem) {
  PlanModel model(problem, PlanAquiferModel::of(problem));
  return model.build(problem);
}

std::variant<PlanModel, std::string> PlanModel::solve(const ProblemDefinition& problem) {
  PlanModel model(problem, PlanAquiferModel::of(problem));
  if (auto refusal = model.build(problem)) return *refusal;
  if (auto refusal = model.solveUnknowns()) return *refusal;
  // Boxes are kept once the strengths are final.
  if (model.boxes_)
    model.boxes_->slots = std::make_unique<std::atomic<const BoxExpansion*>[]>(
        static_cast<size_t>(model.boxes_->across * model.boxes_->across));
  // The model moves into the variant. The table stays where it is on the heap, so its slots remain
  // valid.
  return model;
}

// Adds to `out` without clearing it. Example: for a mirror line x = 0 with phiSign 1, m11 = -1 and
// m22 = 1, a point on the line maps to itself and the image's qx enters with factor -1, so the two
// cancel and nothing crosses the line.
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
    // The elements add to what they are given, so the buffer must be cleared before each image or
    // the earlier images would count again.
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

// The full sum with the strengths as they stand, without boxes; this is what elements can use in
// revise() while the solve is still going on.
PlanField PlanModel::field(double x, double y) const {
  PlanField f;
  for (const auto& element : elements_) addWithImages(*element, x, y, f);
  return f;
}

PlanPointValue PlanModel::at(double x, double y) const {
  const PlanField f = field(x, y);
  return {aquiferAt(x, y).head(f.phi), f.phi, f.psi, f.qx, f.qy};
}

// The first element in building order that has a local aquifer at the point wins. porosityAt goes
// through them in the same order, so both answers come from the same element.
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

// Floor, not truncation: with boxes of 50, x = -10 belongs to column -1, while truncation would
// put it in column 0 together with x = 10.
std::pair<int64_t, int64_t> PlanModel::boxOf(double x, double y) const {
  return {static_cast<int64_t>(std::floor(x / boxSize_)), static_cast<int64_t>(std::floor(y / boxSize_))};
}

// Each expanding element appends one list of near parts for itself and then one for each image if
// it is mirrored. boxField reads the lists by position, so both loops must keep the same order and
// the same conditions.
BoxExpansion PlanModel::boxExpansion(int64_t column, int64_t row) const {
  using Complex = std::complex<double>;
  BoxExpansion box;
  box.centre = Complex((static_cast<double>(column) + 0.5) * boxSize_, (static_cast<double>(row) + 0.5) * boxSize_);
  // Half the box's diagonal, 35.4 for a box of 50: the circle about the centre that holds the
  // whole box, corners included.
  const double radius = boxSize_ * std::sqrt(0.5);
  box.coefficients.assign(kLocalExpansionTerms, Complex{});
  std::vector<Complex> own(kLocalExpansionTerms);
  for (const auto& element : elements_) {
    if (!element->expands()) continue;
    const bool psi = element->seriesGivesPsi();
    // Psi has its own series because an image may give it another sign than Phi, and because the
    // imaginary part of an element that gives no Psi must stay out. No coefficients at all means
    // that no series gives Psi.
    if (psi && box.psiCoefficients.empty()) box.psiCoefficients.assign(kLocalExpansionTerms, Complex{});
    // Adds one series about the centre with the signs of Phi and of Psi.
    const auto add = [&](double phiSign, double psiSign) {
      for (int n = 0; n < kLocalExpansionTerms; ++n) {
        box.coefficients[static_cast<size_t>(n)] += phiSign * own[static_cast<size_t>(n)];
        if (psi) box.psiCoefficients[static_cast<size_t>(n)] += psiSign * own[static_cast<size_t>(n)];
      }
    };
    std::fill(own.begin(), own.end(), Complex{});
    box.nearParts.emplace_back();
    element->addLocalExpansion(box.centre, radius, own, box.nearParts.back());
    add(1.0, 1.0);
    if (!element->mirrored()) continue;
    for (const MirrorImage& m : boundaries_.images) {
      std::fill(own.begin(), own.end(), Complex{});
      box.nearParts.emplace_back();
      // The series is made about the image of the centre. Reflections and turns keep distances, so
      // the same radius holds there.
      const Complex mapped(m.m11 * box.centre.real() + m.m12 * box.centre.imag() + m.tx,
                           m.m21 * box.centre.real() + m.m22 * box.centre.imag() + m.ty);
      element->addLocalExpansion(mapped, radius, own, box.nearParts.back());
      // w - w_b = u conj(z - z_b) for a reflection, u (z - z_b) for a turn, u = m11 + i m21:
      // F(w) = G(z - z_b) for a turn and conj(G(z - z_b)) for a reflection, G's
      // coefficients below; so Phi = s Re G, and Psi = s' Im G for a turn, -s' Im G
      // for a reflection.
      const Complex u(m.m11, m.m21);
      // A negative determinant marks a reflection. For the mirror x = 0, u = -1 and the
      // determinant is -1: coefficient n becomes its conjugate times (-1)^n.
      const bool reflection = m.m11 * m.m22 - m.m12 * m.m21 < 0.0;
      Complex power(1.0, 0.0);
      for (int n = 0; n < kLocalExpansionTerms; ++n) {
        Complex& a = own[static_cast<size_t>(n)];
        a = reflection ? std::conj(a) * power : a * power;
        power *= reflection ? std::conj(u) : u;
      }
      add(m.phiSign, reflection ? -m.psiSign : m.psiSign);
    }
  }
  return box;
}

// Valid for points within the box only, since the choice of near and far parts was made for its
// radius. Elements that do not expand are summed directly, images included.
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
      f.psi += m.psiSign * image.psi;
      f.qx += m.phiSign * (m.m11 * image.qx + m.m21 * image.qy);
      f.qy += m.phiSign * (m.m12 * image.qx + m.m22 * image.qy);
    }
  }
  // No list was read, so nothing expands and the series is zero.
  if (slot == 0) return f;
  // Horner for Omega and its derivative; W = Qx - i Qy = -dOmega/dz.
  const Complex t = Complex(x, y) - box.centre;
  Complex omega = box.coefficients.back();
  Complex derivative{};
  // The derivative must be updated first, from omega's old value. With coefficients c0, c1, c2 it
  // goes from 0 to c2 and then to 2 c2 t + c1.
  for (int n = kLocalExpansionTerms - 2; n >= 0; --n) {
    derivative = derivative * t + omega;
    omega = omega * t + box.coefficients[static_cast<size_t>(n)];
  }
  f.phi += omega.real();
  f.qx -= derivative.real();
  f.qy += derivative.imag();
  if (!box.psiCoefficients.empty()) {
    Complex psi = box.psiCoefficients.back();
    for (int n = kLocalExpansionTerms - 2; n >= 0; --n) psi = psi * t + box.psiCoefficients[static_cast<size_t>(n)];
    f.psi += psi.imag();
  }
  return f;
}

// The normals point inward. A point on a line gives 0 and counts as inside, and without lines
// every point does.
bool PlanModel::inside(double x, double y) const {
  for (const BoundaryImages::Line& line : boundaries_.lines)
    if ((x - line.x) * line.nx + (y - line.y) * line.ny < 0.0) return false;
  return true;
}

// Each round takes the conditions from the elements, solves for all unknowns together, hands the
// strengths back and lets the elements revise their conditions. It ends when a round changes none,
// so the strengths then fit the conditions they were solved with.
std::optional<std::string> PlanModel::solveUnknowns() {
  const int n = unknowns_;
  if (n == 0) return std::nullopt;
  // Each element's first unknown's column, and its unknowns' strength indices.
  std::vector<int> firstColumn;
  // Elements number their strengths from 0, known ones included, while columns count unknowns
  // only. A given line sink of 4 segments followed by a river of 3 has no column, and the river's
  // segments take columns 0 to 2.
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
      // Asked for again in every round, because revise() may have changed them: a river's bed term
      // follows its transmissivity, and a drain's segment may have closed.
      elements_[e]->appendConditions(*this, conditions);
      owner.resize(conditions.size(), static_cast<int>(e));
      // One condition per unknown keeps the matrix square and the row loop within `conditions`. A
      // closed drain segment therefore still gives a row, one that sets its strength to 0.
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
        // Strengths that are given, not solved for, move to the right-hand side with their sign
        // turned.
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
        // Terms on the element's own strengths, beside the field's. A river with resistance 5,
        // width 10 and transmissivity 200 adds -5 * 200 / 10 = -100 to its segment's own column.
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
    // All strengths are set before any element revises, since a revision may look at the field of
    // the whole model.
    for (size_t e = 0; e < elements_.size(); ++e) {
      const std::vector<int>& ks = unknownStrengths[e];
      for (size_t j = 0; j < ks.size(); ++j)
        elements_[e]->setStrength(ks[j], (*solution)[static_cast<size_t>(firstColumn[e]) + j]);
    }
    const PlanElement* changed = nullptr;
    // The call to revise() stands first in the condition so that every element is revised. With
    // the null test first, the elements after the first changed one would be skipped.
    for (const auto& element : elements_)
      if (element->revise(*this) && changed == nullptr) changed = element.get();
    if (changed == nullptr) return std::nullopt;
    if (iterations_ == kMaxIterations) {
      // What keeps an element's conditions changing, by its kind.
      const std::string kind = changed->kindName();
      // Compared with the text that kindName() returns, so a kind renamed there would fall back to
      // the general reason here.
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
