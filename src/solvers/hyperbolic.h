// Hyperbolic functions guarded against overflow, shared by the series solutions,
// and the single-precision pi those solutions are defined with.
#pragma once

namespace quorlan {

// One unit in the last place below the float nearest to pi; the series solutions
// of the single and multiple flow systems and the wells solution use this value.
inline constexpr float kSinglePi = 3.1415925f;

// (e^x - e^-x) / 2 for |x| <= 200; beyond that +-e^200 / 2, so that a quotient of two
// clamped values stays finite (it is 1 when both arguments lie beyond 200).
double clampedSinh(double x);
// (e^x + e^-x) / 2 for |x| <= 200; beyond that e^200 / 2.
double clampedCosh(double x);

// sinh(a) / cosh(b) and cosh(a) / cosh(b), formed as E * G / F with
// E = e^(a-b) (0 below a-b = -500), G = 1 -+ e^(-2a) (1 above a = 500) and
// F = 1 + e^(-2b) (1 above b = 500), so that no exponential overflows.
double sinhOverCosh(float a, float b);
double coshOverCosh(float a, float b);

}  // namespace quorlan
