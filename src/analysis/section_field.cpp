/*
 * Answers point queries for head, flux, flux derivatives and stream function by asking whichever
 * series the constructor stored. The two built-in series yield head gradients, which are turned
 * into flux here with the conductivity at that height. A section kind's own source already returns
 * finished fluxes, so each query that multiplies by conductivity hands over to it first.
 */
#include "analysis/section_field.h"

#include <algorithm>
#include <type_traits>

namespace quorlan::analysis {

namespace {

Domain sectionDomain(const ProblemDefinition& problem, double top) {
  return Domain{0.0, problem.domainLength, 0.0, top};
}

}  // namespace

SectionField::SectionField(const ProblemDefinition& problem, HomogeneousSeries series)
    : FlowField(sectionDomain(problem, series.depth), problem.porosity, false), series_(std::move(series)) {
  conductivity_[0] = conductivity_[1] = conductivity_[2] = problem.hydraulicConductivity;
}

// The base is initialised before series_, so the top is read from the series before it is moved
// from.
SectionField::SectionField(const ProblemDefinition& problem, LayeredSeries series)
    : FlowField(sectionDomain(problem, series.geometry.top), problem.porosity, false),
      series_(std::move(series)) {
  for (int layer = 0; layer < 3; ++layer) conductivity_[layer] = problem.layerConductivity[layer];
}

// The source must not be null, as the queries dereference it. conductivity_ keeps its defaults of
// 1, which flux and topStream never apply to a source.
SectionField::SectionField(const ProblemDefinition& problem, double top,
                           std::shared_ptr<const SectionSeriesSource> source)
    : FlowField(sectionDomain(problem, top), problem.porosity, false), series_(std::move(source)) {}

namespace {

using Source = std::shared_ptr<const SectionSeriesSource>;

}  // namespace

SeriesPoint SectionField::seriesAt(double x, double z) const {
  if (const auto* source = std::get_if<Source>(&series_)) return (*source)->evaluate(x, z);
  return std::visit(
      [&](const auto& series) {
        // visit compiles the lambda for each alternative, and a pointer needs -> where a series
        // needs a dot.
        if constexpr (std::is_same_v<std::decay_t<decltype(series)>, Source>)
          return series->evaluate(x, z);
        else
          return series.evaluate(x, z);
      },
      series_);
}

double SectionField::porosityAt(double x, double z) const {
  if (const auto* source = std::get_if<Source>(&series_)) return (*source)->porosityAt(z);
  return FlowField::porosityAt(x, z);
}

// layerAt counts layers from 1, the array from 0.
double SectionField::conductivity(double z) const {
  if (const auto* layered = std::get_if<LayeredSeries>(&series_))
    return conductivity_[layered->layerAt(z) - 1];
  return conductivity_[0];
}

Vector2 SectionField::flux(double x, double z) const {
  if (const auto* source = std::get_if<Source>(&series_)) return (*source)->flux(x, z);
  const SeriesPoint p = std::visit(
      [&](const auto& series) {
        // Not reached, since a source returned above; it only gives the lambda one return type.
        if constexpr (std::is_same_v<std::decay_t<decltype(series)>, Source>)
          return SeriesPoint{};
        else
          return series.gradient(x, z);
      },
      series_);
  const double k = conductivity(z);
  return {-k * p.dhdx, -k * p.dhdz};
}

FluxJacobian SectionField::fluxJacobian(double x, double z) const {
  if (const auto* source = std::get_if<Source>(&series_)) return (*source)->fluxJacobian(x, z);
  const SeriesPoint p = seriesAt(x, z);
  // K counts as constant around the point, so a jump at a layer interface adds no term.
  const double k = conductivity(z);
  // d2h/dz2 = -d2h/dx2.
  return {-k * p.d2hdx2, -k * p.d2hdxdz, -k * p.d2hdxdz, k * p.d2hdx2};
}

// With wave 0.01 and 100 terms this gives 2 pi / 1 = 6.28; an empty list counts as one term,
// avoiding division by zero.
double SectionField::shortestWavelength() const {
  if (const auto* source = std::get_if<Source>(&series_)) return (*source)->shortestWavelength();
  constexpr double kTwoPi = 2 * kPi;
  if (const auto* layered = std::get_if<LayeredSeries>(&series_))
    return kTwoPi / (layered->wave * static_cast<double>(std::max<size_t>(layered->terms.size(), 1)));
  return 0.0;
}

double SectionField::topStream(double x) const {
  // A kind's own series gives the discharge itself.
  if (std::holds_alternative<Source>(series_)) return seriesAt(x, top()).stream;
  return topConductivity() * seriesAt(x, top()).stream;
}

}  // namespace quorlan::analysis
