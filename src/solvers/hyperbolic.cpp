/*
 * Evaluates sinh and cosh with the argument limited to 200 in size, and their quotients through
 * one helper that exponentiates the difference a - b, so that two large arguments largely cancel
 * before the exponential is taken.
 */
#include "solvers/hyperbolic.h"

#include <cmath>

namespace quorlan {

namespace {
constexpr double kClampArgument = 200.0;
constexpr double kQuotientLimit = 500.0;
}  // namespace

double clampedSinh(double x) {
  if (x > kClampArgument) return std::exp(kClampArgument) / 2;
  if (x < -kClampArgument) return -std::exp(kClampArgument) / 2;
  return (std::exp(x) - std::exp(-x)) / 2;
}

double clampedCosh(double x) {
  if (x > kClampArgument || x < -kClampArgument) return std::exp(kClampArgument) / 2;
  return (std::exp(x) + std::exp(-x)) / 2;
}

namespace {

// E * G / F with G = 1 + sign * e^(-2a); see the header.
double hyperbolicOverCosh(float a, float b, double sign) {
  // With a = 1000 and b = 1001 this leads to e^-1, about 0.37, although cosh(1001) itself would
  // overflow a double.
  const double d = static_cast<double>(a) - b;
  const double e = d < -kQuotientLimit ? 0.0 : std::exp(d);
  const double g = a > kQuotientLimit ? 1.0 : 1.0 + sign * std::exp(-2.0 * a);
  const double f = b > kQuotientLimit ? 1.0 : 1.0 + std::exp(-2.0 * b);
  return e * g / f;
}

}  // namespace

double sinhOverCosh(float a, float b) {
  return hyperbolicOverCosh(a, b, -1.0);
}
double coshOverCosh(float a, float b) {
  return hyperbolicOverCosh(a, b, 1.0);
}

}  // namespace quorlan
