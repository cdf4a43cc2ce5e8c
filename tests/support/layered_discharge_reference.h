// K_layer * psi of the three-layer section summed to convergence, written for the
// tests apart from the solver: each layer's head depth function is A (cosh(kd) +
// rho sinh(kd)) with d the height above its base, carried through the interfaces
// as log A and rho (the layer above takes the value and K_below / K_above times
// the slope), so nothing overflows; the water table's cosine coefficients come from
// integrating the piecewise linear table by parts, in the true pi. Rows below the
// top stop once the depth factor is below 1e-13 of the coefficients' scale; the
// top row sums kTopTerms terms, whose rest is below B / kTopTerms.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan::testing {

struct LayeredReference {
  static constexpr int kTopTerms = 30000;

  explicit LayeredReference(const ProblemDefinition& p) : length(p.domainLength) {
    for (int i = 0; i < 3; ++i) {
      thickness[i] = p.layerThickness[static_cast<size_t>(i)];
      conductivity[i] = p.layerConductivity[static_cast<size_t>(i)];
    }
    double x0 = 0.0;
    for (size_t i = 0; i < p.segments.size(); ++i) {
      const double x1 = i + 1 == p.segments.size() ? length : p.segments[i].xEnd;
      pieces.push_back({x0, x1, p.segments[i].slope});
      x0 = x1;
    }
  }

  // (2 / L) times the integral of g(x) cos(k x): by parts, minus the integral of
  // g' sin(k x) over k, g' constant on each piece.
  double coefficient(double k) const {
    double sum = 0.0;
    for (const Piece& piece : pieces) sum += piece.slope * (std::cos(k * piece.x1) - std::cos(k * piece.x0));
    return 2.0 / length * sum / (k * k);
  }

  static double logCosh(double x) { return x + std::log1p(std::exp(-2 * x)) - std::numbers::ln2; }

  // The stream function's depth factor of term k at height z in `layer` (1 top,
  // 3 bottom), divided by the head's depth function at the top.
  double psiFactor(double k, double z, int layer) const {
    double logA[3], rho[3], base[3];
    base[2] = 0.0;
    base[1] = thickness[2];
    base[0] = thickness[2] + thickness[1];
    logA[2] = 0.0;
    rho[2] = 0.0;
    for (int i = 2; i >= 1; --i) {
      const double t = std::tanh(k * thickness[i]);
      logA[i - 1] = logA[i] + logCosh(k * thickness[i]) + std::log1p(rho[i] * t);
      rho[i - 1] = conductivity[i] / conductivity[i - 1] * (t + rho[i]) / (1 + rho[i] * t);
    }
    const double logTop =
        logA[0] + logCosh(k * thickness[0]) + std::log1p(rho[0] * std::tanh(k * thickness[0]));
    const int i = layer - 1;
    const double d = std::max(z - base[i], 0.0);
    return std::exp(logA[i] + logCosh(k * d) - logTop) * (std::tanh(k * d) + rho[i]);
  }

  // K psi at each x of the row at height z in `layer`; `top` marks the row on the
  // water table.
  std::vector<double> row(const std::vector<double>& xs, double z, int layer, bool top) const {
    std::vector<double> terms;
    for (int l = 1;; ++l) {
      const double k = l * std::numbers::pi / length;
      const double g = psiFactor(k, z, layer);
      terms.push_back(coefficient(k) * g);
      if (top ? l >= kTopTerms : (l > 20 && g < 1e-13)) break;
    }
    std::vector<double> values;
    for (const double x : xs) {
      double sum = 0.0;
      for (size_t t = 0; t < terms.size(); ++t)
        sum -= terms[t] * std::sin((t + 1) * std::numbers::pi / length * x);
      values.push_back(conductivity[layer - 1] * sum);
    }
    return values;
  }

  struct Piece {
    double x0, x1, slope;
  };
  double length;
  double thickness[3];
  double conductivity[3];
  std::vector<Piece> pieces;
};

}  // namespace quorlan::testing
