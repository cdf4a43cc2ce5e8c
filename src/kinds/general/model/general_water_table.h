// The general section's water table as one profile over 0..L, whatever form it
// was given in: a piecewise linear part through nodes plus a sum of sines, and
// the Gaussian it is smoothed with. Its cosine coefficients over 0..L are closed
// forms, so the series starts from exact values.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan {

struct ProfileNode {
  double x = 0.0;
  double h = 0.0;
};

// amplitude * sin(m pi x / L): m = 2 n for n waves over the length.
struct ProfileSine {
  double amplitude = 0.0;
  double m = 0.0;
};

struct TopProfile {
  double length = 0.0;
  std::vector<ProfileNode> nodes;  // from x = 0 to x = L, x rising
  std::vector<ProfileSine> sines;
  double smoothing = 0.0;  // standard deviation of the Gaussian (m); 0 none
};

// The profile of the problem's water table form. The points are taken level beyond
// the first and the last, and only what lies within 0..L counts; a form without
// usable nodes (fewer than two points) gives none.
TopProfile topProfile(const ProblemDefinition& problem);

// The head the profile prescribes at x, before any smoothing.
double profileHead(const TopProfile& profile, double x);

// The mean head over 0..L and the cosine coefficients c_l, l = 1 .. count, of
//   h(x) = mean + sum_l c_l cos(l pi x / L).
// Piecewise linear: integrating twice by parts,
//   c_l = 2 / (L k^2) sum_j s_j (cos k x_(j+1) - cos k x_j),  k = l pi / L, s_j the
// slope of piece j. A sine of m half-waves (Toth, 1963):
//   c_l = (2 m / pi) (1 - (-1)^l cos(m pi)) / (m^2 - l^2), 0 at l = m.
// Smoothing convolves the even, 2L-periodic extension of h with the Gaussian,
// which multiplies c_l by e^(-(k sigma)^2 / 2) (the convolution theorem).
struct ProfileCoefficients {
  double mean = 0.0;
  std::vector<double> cosine;  // c_1 .. c_count
};
ProfileCoefficients profileCoefficients(const TopProfile& profile, int count);

// Reads a profile file: a header line naming the columns, then one line per point
// with x and h (or elevation) separated by a comma, semicolon, tab or blanks. The
// columns are found by name ("x"; "h", "head", "elevation", "z"), else the first two
// are taken. An error names the line and what is wrong with it.
struct ProfileReading {
  std::vector<WaterTablePoint> points;
  std::string error;  // empty when read
};
ProfileReading readProfile(std::istream& in);

}  // namespace quorlan
