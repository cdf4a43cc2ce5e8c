// Problems the analysis tests share, and small numerical helpers that stand
// apart from the code under test (closed forms, quadrature).
#pragma once

#include <cmath>
#include <functional>

#include "analysis/flow_field.h"
#include "model/problem_definition.h"

namespace quorlan::analysis::testing {

inline constexpr double kPi = 3.14159265358979323846;

// A start problem of the given type, as the program starts with it.
inline ProblemDefinition startProblem(int type) {
  ProblemDefinition p;
  p.problemType = type;
  return p;
}

// One extracting well of rate -rate at (500, 500) in the start plan's uniform
// flow (U = 0.02 along x, b = 10, porosity 0.25).
inline ProblemDefinition oneWell(float rate = 100.0f, float angleDegrees = 0.0f) {
  ProblemDefinition p;
  p.problemType = 3;
  p.flowAngle = angleDegrees;
  p.wells = {{500.0f, 500.0f, -rate}};
  return p;
}

// Toth's section with a relief that makes closed local cells.
inline ProblemDefinition tothWithRelief(float amplitude) {
  ProblemDefinition p = startProblem(1);
  p.slopeOrAmplitude = amplitude;
  return p;
}

// Composite Gauss-Legendre quadrature, five points on each of `panels` panels.
inline double integrate(const std::function<double(double)>& f, double a, double b, int panels) {
  static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                  0.9061798459386640};
  static const double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                    0.4786286704993665, 0.2369268850561891};
  double sum = 0.0;
  const double h = (b - a) / panels;
  for (int p = 0; p < panels; ++p) {
    const double middle = a + (p + 0.5) * h;
    for (int k = 0; k < 5; ++k) sum += weights[k] * f(middle + 0.5 * h * nodes[k]);
  }
  return 0.5 * h * sum;
}

// The largest Darcy flux over a grid of the domain (the analysis' own measure of
// "the largest flux").
inline double largestFlux(const FlowField& field, int samples = 101) {
  const Domain& d = field.domain();
  double largest = 0.0;
  for (int i = 0; i < samples; ++i)
    for (int j = 0; j < samples; ++j) {
      const Vector2 q =
          field.flux(d.xMin + d.width() * i / (samples - 1), d.zMin + d.height() * j / (samples - 1));
      if (std::isfinite(q.x) && std::isfinite(q.z)) largest = std::max(largest, std::hypot(q.x, q.z));
    }
  return largest;
}

}  // namespace quorlan::analysis::testing
