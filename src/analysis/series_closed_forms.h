// Closed forms of the power series that the homogeneous sections' terms tend to
// near the water table. There a term's depth functions both approach
// e^(kappa_k (z - D)), so with a = pi / L and w = e^(a (z - D + i x)) the series
// become power series in w whose coefficients decay only like 1/k^2; their sums,
// and those of k c_k w^k and k^2 c_k w^k (the head's first and second
// derivatives), are written here in closed form (Abramowitz and Stegun, 1964,
// 4.4 and 27.7; Lewin, 1981, for the dilogarithm).
#pragma once

#include <complex>

namespace quorlan::analysis {

using Complex = std::complex<double>;

// w = e^s with its complements 1 - w and 1 + w, each computed from s so that
// none loses digits where w comes close to 1 or -1 (the corners of the top).
struct UnitDiscPoint {
  Complex s;  // Im s within 0 .. pi
  double cosine = 0.0, sine = 0.0;  // of Im s
  Complex w;
  Complex oneMinusW;
  Complex onePlusW;
};
UnitDiscPoint unitDiscPoint(Complex s);

// Li2(w) for |w| <= 1, given 1 - w and ln w (principal) as well.
Complex dilogarithm(Complex w, Complex oneMinusW, Complex logW);

// sum c_k w^k, sum k c_k w^k and sum k^2 c_k w^k of one family of coefficients.
struct PowerSums {
  Complex value;
  Complex first;
  Complex second;
};

// c_k = 1/k^2 over odd k: Legendre's chi_2(w), atanh(w), w / (1 - w^2).
// `values` false leaves value and second 0 (the flux needs first alone).
PowerSums oddInverseSquares(const UnitDiscPoint& p, bool values);
// c_k = 1/k^2 over even k: Li2(w^2) / 4, -ln(1 - w^2) / 2, w^2 / (1 - w^2).
PowerSums evenInverseSquares(const UnitDiscPoint& p, bool values);
// c_k = 1/(m^2 - k^2) over the k >= 1 of the other parity than the integer m > 0,
// from the partial fractions 1/(k - m) and 1/(k + m), each an atanh(w) shifted by m
// powers of w and a polynomial.
PowerSums shiftedInverseSquares(const UnitDiscPoint& p, int m, bool values);

}  // namespace quorlan::analysis
