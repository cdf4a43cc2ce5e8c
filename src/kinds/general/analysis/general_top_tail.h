// The tail of the general section's flux series near the top, in closed form.
//
// Along the top the head is held to the water table, whose cosine coefficients
// fall only as 1 / k^2 (its kinks: a piecewise-linear profile's nodes, and the
// ends, where its even extension turns): integrating twice by parts,
//   c_l = (1 / k^2) sum_j b_j cos(k x_j),   b_j = (2 / L) (s_j- - s_j+),
// s_j- and s_j+ the slopes left and right of x_j (0 beyond the ends). This is
// exact for the points, profiles and segments, and for a sine of m half-waves
// holds up to a part of order (m / l)^2. Deep in the top layer each term's depth
// factors become F = e^(A d / 2) e^(-r k d) and G = Kz r e^(-A d / 2) e^(-r k d),
// r = sqrt(Kx / Kz), d the depth below the top. So the flux series go on as
//   sum_l c_l k F sin(k x) ~ (L / pi) e^(A d / 2) sum_j b_j sum_l q^l cos(l a_j) sin(l a) / l
// (q = e^(-r pi d / L), a = pi x / L) and the like, whose sums over every l are
// closed forms: sum q^l cos(l p) / l = -ln(1 - 2 q cos p + q^2) / 2 and
// sum q^l sin(l p) / l = atan2(q sin p, 1 - q cos p) (the series of -ln(1 - q e^(ip))).
// The flux is then Kummer's: the kept terms less these model terms, plus the
// model's whole sum; what is left falls as 1 / l^2 instead of 1 / l.
#pragma once

#include <span>
#include <vector>

#include "kinds/general/model/general_water_table.h"

namespace quorlan::kinds::general {

// A kink of the water table: where it lies (pi x / L) and its weight b_j.
struct ProfileKink {
  double angle = 0.0;
  double weight = 0.0;
};
std::vector<ProfileKink> profileKinks(const TopProfile& profile);

// sum_j b_j cos(l a_j) / k^2: the kinks' part of coefficient l.
double kinkCoefficient(std::span<const ProfileKink> kinks, int l, double k);

// Over l >= 1, with q = e^(-eps): sum q^l cos(l p) / l, sum q^l sin(l p) / l,
// sum q^l cos(l p) and sum q^l sin(l p). Finite for eps > 0.
struct HarmonicSums {
  double cosOverL = 0.0;
  double sinOverL = 0.0;
  double cos = 0.0;
  double sin = 0.0;
};
HarmonicSums harmonicSums(double eps, double p);
// An angle by its cosine, sine and half-angle sine, which a caller summing over
// many kinks has by the angle sums.
struct AngleParts {
  double cos = 1.0;
  double sin = 0.0;
  double sinHalf = 0.0;
};
// The sums at two angles added, from q and 1 - q, with one logarithm for both.
HarmonicSums harmonicSumsOfPair(double q, double gap, const AngleParts& a, const AngleParts& b);

}  // namespace quorlan::kinds::general
