/*
 * Reduces a piecewise-linear profile with added sines to its jumps in slope, and evaluates in
 * closed form the damped cosine and sine series such jumps lead to. profileKinks gives each jump
 * an angle and a weight, which kinkCoefficient sums into one coefficient. The series are worked
 * out for two angles at once, and harmonicSums takes half of a pair of equal angles.
 */
#include "kinds/general/analysis/general_top_tail.h"

#include <cmath>
#include <numbers>

namespace quorlan::kinds::general {

std::vector<ProfileKink> profileKinks(const TopProfile& profile) {
  const double length = profile.length;
  const std::vector<ProfileNode>& n = profile.nodes;
  if (n.size() < 2 || !(length > 0.0)) return {};
  // The slope of each piece, and the sines' slopes at the ends (their interior
  // is smooth).
  std::vector<double> slopes;
  for (size_t j = 0; j + 1 < n.size(); ++j) {
    const double dx = n[j + 1].x - n[j].x;
    // A piece without positive width counts as flat, so two nodes at the same x cause no division
    // by zero.
    slopes.push_back(dx > 0.0 ? (n[j + 1].h - n[j].h) / dx : 0.0);
  }
  double startSlope = slopes.front(), endSlope = slopes.back();
  for (const ProfileSine& s : profile.sines) {
    const double wave = s.m * std::numbers::pi / length;
    startSlope += s.amplitude * wave;
    // The cosine is -1 for odd m and 1 for even m: a single half-wave ends with the opposite of
    // its starting slope.
    endSlope += s.amplitude * wave * std::cos(s.m * std::numbers::pi);
  }
  std::vector<ProfileKink> kinks;
  const auto add = [&](double x, double left, double right) {
    // Equal slopes add no kink. With length 10, a slope going from 0 to 0.1 weighs 2 / 10 * (0 -
    // 0.1) = -0.02.
    if (left != right) kinks.push_back({std::numbers::pi * x / length, 2.0 / length * (left - right)});
  };
  add(n.front().x, 0.0, startSlope);
  for (size_t j = 1; j + 1 < n.size(); ++j) add(n[j].x, slopes[j - 1], slopes[j]);
  add(n.back().x, endSlope, 0.0);
  return kinks;
}

double kinkCoefficient(std::span<const ProfileKink> kinks, int l, double k) {
  double sum = 0.0;
  for (const ProfileKink& kink : kinks) sum += kink.weight * std::cos(l * kink.angle);
  return sum / (k * k);
}

HarmonicSums harmonicSumsOfPair(double q, double gap, const AngleParts& a, const AngleParts& b) {
  // 1 - 2 q cos p + q^2 = (1 - q)^2 + 4 q sin^2(p / 2) and 1 - q cos p =
  // (1 - q) + 2 q sin^2(p / 2), without cancelling near q = 1 and p = 0.
  const double acrossA = 2 * q * a.sinHalf * a.sinHalf, acrossB = 2 * q * b.sinHalf * b.sinHalf;
  const double dA = gap * gap + 2 * acrossA, dB = gap * gap + 2 * acrossB;
  HarmonicSums s;
  s.cosOverL = -0.5 * std::log(dA * dB);
  s.sinOverL = std::atan2(q * a.sin, gap + acrossA) + std::atan2(q * b.sin, gap + acrossB);
  s.cos = (q * a.cos - q * q) / dA + (q * b.cos - q * q) / dB;
  s.sin = q * a.sin / dA + q * b.sin / dB;
  return s;
}

HarmonicSums harmonicSums(double eps, double p) {
  // Half of the pair (p, p).
  const AngleParts at{std::cos(p), std::sin(p), std::sin(p / 2)};
  // expm1 keeps the digits of 1 - q that subtracting exp(-eps) from 1 would lose for small eps.
  HarmonicSums s = harmonicSumsOfPair(std::exp(-eps), -std::expm1(-eps), at, at);
  s.cosOverL /= 2, s.sinOverL /= 2, s.cos /= 2, s.sin /= 2;
  return s;
}

}  // namespace quorlan::kinds::general
