/*
 * Turns the problem's thicknesses, conductivities and water table slopes into the numbers the
 * layered series is summed from. The geometry comes first: its interface heights feed both the
 * choice of a row's layer and the depth pairs of each term. The code needs at least one segment
 * and a nonzero length.
 */
#include "solvers/layered_terms.h"

#include <cmath>

#include "solvers/hyperbolic.h"

namespace quorlan {

double layeredMeanRise(const ProblemDefinition& problem) {
  const int n = problem.slopeCount();
  const double length = problem.domainLength;
  const std::vector<Segment>& segments = problem.segments;
  // With slope 0.02 up to x = 50 and 0 from there to 100, this starts at 0 and the loop adds (12.5
  // - 50) * (0 - 0.02) = 0.75.
  double mean = segments[n - 1].slope * length / 2;
  for (int i = 0; i <= n - 2; ++i) {
    const double xi = segments[i].xEnd;
    mean +=
        ((xi * 0.5 / length) * xi - xi) * (static_cast<double>(segments[i + 1].slope) - segments[i].slope);
  }
  return mean;
}

LayeredGeometry layeredGeometry(const ProblemDefinition& problem) {
  LayeredGeometry g;
  const double t1 = problem.layerThickness[0];
  const double t2 = problem.layerThickness[1];
  const double t3 = problem.layerThickness[2];
  g.lowerInterface = t3;
  g.upperInterface = t3 + t2;
  g.top = t3 + t2 + t1;
  g.h0 = g.top + layeredMeanRise(problem);
  return g;
}

std::vector<int8_t> layersOfRows(std::span<const float> zs, const LayeredGeometry& geometry) {
  std::vector<int8_t> layers(zs.size());
  int8_t layer = 3;
  for (size_t j = 0; j < zs.size(); ++j) {
    const double z = zs[j];
    if (z <= geometry.lowerInterface)
      layer = 3;
    else if (z <= geometry.upperInterface)
      layer = 2;
    else if (z <= geometry.top)
      layer = 1;
    layers[j] = layer;
  }
  return layers;
}

LayeredTerm layeredTerm(const ProblemDefinition& problem, const LayeredGeometry& geometry, int l) {
  const double length = problem.domainLength;
  const double k1 = problem.layerConductivity[0];
  const double k2 = problem.layerConductivity[1];
  const double k3 = problem.layerConductivity[2];
  const int n = problem.slopeCount();
  const std::vector<Segment>& segments = problem.segments;

  const double a = l * kLayeredPi;
  // A single segment leaves about -2 times its slope for odd l and about 0 for even l. l must
  // start at 1, since the coefficient divides by a squared.
  double c = std::cos(a) * segments[n - 1].slope - segments[0].slope;
  for (int i = 0; i <= n - 2; ++i)
    c += std::cos(segments[i].xEnd * a / length) *
         (static_cast<double>(segments[i].slope) - segments[i + 1].slope);

  LayeredTerm term;
  term.a = 2 * length * c / (a * a);

  const double bm = a * geometry.upperInterface / length;
  const double bb = a * geometry.lowerInterface / length;
  const double bt = a * geometry.top / length;
  const double sm = clampedSinh(bm), cm = clampedCosh(bm);
  const double sb = clampedSinh(bb), cb = clampedCosh(bb);
  const double st = clampedSinh(bt), ct = clampedCosh(bt);

  // The pairs are built from the base up: (1, 0), then (p, q), then (na, nb). For small arguments
  // and equal conductivities p, r and na are 1, q and nb are 0 and den is ct, apart from rounding.
  const double p = cb * cb - (k3 / k2) * (sb * sb);
  // Where sinh of an interface argument is exactly 0 (arguments below about 1e-16,
  // a section far longer than its layers are thick), (1 - p) / sb and (1 - r) / sm
  // are 0 / 0; their limits are 0, since 1 - p = sb^2 (K3 / K2 - 1) and likewise for r.
  const double q = sb == 0.0 ? 0.0 : (1 - p) * cb / sb;
  const double r = cm * cm - (k2 / k1) * (sm * sm);
  const double na = p * r + (1 - k2 / k1) * q * cm * sm;
  const double nb = (sm == 0.0 ? 0.0 : p * (1 - r) * cm / sm) + q * (1 + k2 / k1 - r);
  // This is the top layer's unscaled factor at the top, so dividing by it makes the factor 1 there
  // unless the floor below applies.
  double den = ct * na + st * nb;
  if (std::fabs(den) < 1e-20) den = 1e-20;

  term.f[2] = 1 / den;
  term.g[2] = 0.0;
  term.f[1] = p / den;
  term.g[1] = q / den;
  term.f[0] = na / den;
  term.g[0] = nb / den;
  return term;
}

}  // namespace quorlan
