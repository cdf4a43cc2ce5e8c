/*
 * Serves the Darcy flux and seepage velocity of a solved plan model, and tells where its elements
 * end a pathline. The constructor sorts the model's elements into wells, a regional flux and other
 * enders, and lays out a grid of empty box slots. Afterwards field() fills slots on demand, flux()
 * divides its discharge vector by the local saturated thickness, and velocity() and fluxJacobian()
 * build on flux(). The lazily filled boxes are the only state that changes after construction,
 * hence the atomics and the mutex.
 */
#include "analysis/elements_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace quorlan::analysis {

ElementsField::ElementsField(const ProblemDefinition& p, std::shared_ptr<const PlanModel> model)
    : FlowField(Domain{p.wellDomainXMin, p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax}, p.porosity, true),
      definition_(p), model_(std::move(model)), thickness_(p.aquiferThickness) {
  const Domain& plan = domain();
  const auto [c0, r0] = model_->boxOf(plan.xMin - plan.scale(), plan.zMin - plan.scale());
  const auto [c1, r1] = model_->boxOf(plan.xMax + plan.scale(), plan.zMax + plan.scale());
  boxColumn0_ = c0;
  boxRow0_ = r0;
  // The grid is square, sized by the longer side: column and row spans of 10 and 6 give 11 by 11
  // slots. The cap of 200 bounds the memory; field() sends points past it straight to the model.
  boxesAcross_ = std::clamp<int64_t>(std::max(c1 - c0, r1 - r0) + 1, 0, 200);
  boxes_ = std::make_unique<std::atomic<const BoxExpansion*>[]>(static_cast<size_t>(boxesAcross_ * boxesAcross_));
  const auto& elements = model_->elements();
  for (size_t e = 0; e < elements.size(); ++e) {
    const PlanElement& element = *elements[e];
    const std::string kind = element.kindName();
    const int source = element.sourceIndex();
    if (kind == "well" || kind == "headWell") {
      // The analysis's wells inject with a positive rate; c = Q / (2 pi b).
      PlanWell well;
      if (kind == "well") {
        well.x = p.wells[static_cast<size_t>(source)].x;
        well.y = p.wells[static_cast<size_t>(source)].y;
      } else {
        well.x = p.elements.headWells[static_cast<size_t>(source)].x;
        well.y = p.elements.headWells[static_cast<size_t>(source)].y;
      }
      // The element's discharge has the opposite sign: 500 at thickness 10 gives rate -500 and
      // strength about -7.96.
      well.rate = -element.discharge();
      well.strength = well.rate / (2.0 * kPi * thickness_);
      wells_.push_back(well);
      wellElements_.push_back(static_cast<int>(e));
    } else if (kind == "uniformFlow") {
      std::vector<PlanField> unit(1);
      element.addUnitFields(0.0, 0.0, unit);
      regional_ = {unit[0].qx / thickness_, unit[0].qy / thickness_};
    } else if (element.endDistance(0.0, 0.0, true) != std::numeric_limits<double>::infinity() ||
               element.endDistance(0.0, 0.0, false) != std::numeric_limits<double>::infinity()) {
      // Kept if it can end a path in either direction; the two end queries walk only this list.
      ending_.push_back(static_cast<int>(e));
    }
  }
}

PlanField ElementsField::field(double x, double y) const {
  const auto [column, row] = model_->boxOf(x, y);
  const int64_t i = column - boxColumn0_, j = row - boxRow0_;
  if (i < 0 || j < 0 || i >= boxesAcross_ || j >= boxesAcross_) return model_->field(x, y);
  std::atomic<const BoxExpansion*>& slot = boxes_[static_cast<size_t>(j * boxesAcross_ + i)];
  const BoxExpansion* box = slot.load(std::memory_order_acquire);
  if (box == nullptr) {
    const std::lock_guard<std::mutex> lock(making_);
    // Another thread may have made the box while this one waited, so look again; relaxed is enough
    // because the mutex already orders the two.
    box = slot.load(std::memory_order_relaxed);
    if (box == nullptr) {
      made_.push_back(std::make_unique<BoxExpansion>(model_->boxExpansion(column, row)));
      box = made_.back().get();
      // Stored only once complete: the release pairs with the acquire above, so a reader that sees
      // the pointer sees the whole expansion. made_ holds it by unique_ptr, so its address stays
      // valid as the vector grows.
      slot.store(box, std::memory_order_release);
    }
  }
  return model_->boxField(x, y, *box);
}

Vector2 ElementsField::flux(double x, double y) const {
  const PlanField f = field(x, y);
  const double b = model_->aquiferAt(x, y).saturatedThickness(model_->aquiferAt(x, y).head(f.phi));
  if (!(b > 0.0)) return {0.0, 0.0};  // dry: nothing moves
  return {f.qx / b, f.qy / b};
}

Vector2 ElementsField::velocity(double x, double y) const {
  const Vector2 q = flux(x, y);
  // Porosity comes from the model at this point, where the base class would ask porosityAt().
  const double n = model_->porosityAt(x, y);
  return {q.x / n, q.z / n};
}

FluxJacobian ElementsField::fluxJacobian(double x, double y) const {
  const double h = 1e-6 * domain().scale();
  const Vector2 east = flux(x + h, y), west = flux(x - h, y), north = flux(x, y + h), south = flux(x, y - h);
  return {(east.x - west.x) / (2 * h), (north.x - south.x) / (2 * h), (east.z - west.z) / (2 * h),
          (north.z - south.z) / (2 * h)};
}

double ElementsField::elementEndDistance(double x, double y, bool forward) const {
  double nearest = std::numeric_limits<double>::infinity();
  for (const int e : ending_) nearest = std::min(nearest, model_->elements()[static_cast<size_t>(e)]->endDistance(x, y, forward));
  return nearest;
}

std::optional<ElementEnd> ElementsField::elementEnd(double x, double y, double radius, bool forward) const {
  // The first match in list order wins, which need not be the nearest element.
  for (const int e : ending_) {
    const PlanElement& element = *model_->elements()[static_cast<size_t>(e)];
    if (const std::optional<PathEnd> end = element.pathEnd(x, y, radius, forward))
      return ElementEnd{end->kind == PathEndKind::areaSink, element.sourceIndex(), end->part, e};
  }
  return std::nullopt;
}

std::unique_ptr<FlowField> prepareElementsField(const ProblemDefinition& problem) {
  auto solved = PlanModel::solve(problem);
  // A string in the result means the solve failed; its text is dropped here.
  if (std::holds_alternative<std::string>(solved)) return nullptr;
  return std::make_unique<ElementsField>(
      problem, std::make_shared<const PlanModel>(std::get<PlanModel>(std::move(solved))));
}

}  // namespace quorlan::analysis
