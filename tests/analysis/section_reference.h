// An independent converged solution of the two homogeneous sections for the
// tests: the cosine coefficients of each water table written out here (Toth,
// 1962 and 1963), the series summed term by term to 4000 terms in real
// arithmetic, and the 1/k^2 tail of the coefficients summed with the classical
// sums sum r^n cos(n t) / n = -ln(1 - 2 r cos t + r^2) / 2 and
// sum r^n sin(n t) / n = atan2(r sin t, 1 - r cos t) (Gradshteyn and Ryzhik, 1.448),
// so that the flux through the water table converges where the plain series
// does not. Pathlines are integrated with a classical Runge-Kutta step halved
// until two half steps agree with one whole.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/problem_definition.h"

namespace quorlan::analysis::testing {

class SectionReference {
 public:
  static constexpr int kTerms = 4000;

  explicit SectionReference(const ProblemDefinition& p)
      : length_(p.domainLength), depth_(p.domainDepth), conductivity_(p.hydraulicConductivity),
        porosity_(p.porosity) {
    const double pi = 3.14159265358979323846;
    wave_ = pi / length_;
    c_.resize(kTerms + 1, 0.0);
    if (p.problemType == 0) {
      // D + s (L - x) over 0..L.
      const double s = p.slopeOrAmplitude;
      for (int k = 1; k <= kTerms; k += 2) c_[k] = 4 * s * length_ / (pi * pi * k * k);
      tail_[1] = 4 * s * length_ / (pi * pi);
    } else {
      // D + (H / L) x + A sin(b x): (2 / L) times the integral of each part
      // against cos(k pi x / L), with m = b L / pi.
      const double h = p.rightHead, a = p.slopeOrAmplitude, m = 2.0 * p.sineWaveCount;
      for (int k = 1; k <= kTerms; ++k) {
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        const double slope = 2 * h * (sign - 1) / (pi * pi * k * k);
        const double relief =
            std::fabs(m * m - k * k) < 1e-9 ? 0.0 : 2 * a * m * (1 - sign * std::cos(m * pi)) / (pi * (m * m - k * k));
        c_[k] = slope + relief;
      }
      tail_[1] = -4 * h / (pi * pi) - 2 * a * m * (1 + std::cos(m * pi)) / pi;
      tail_[0] = -2 * a * m * (1 - std::cos(m * pi)) / pi;
      settled_ = 2 * static_cast<int>(std::fabs(m)) + 2;
    }
  }

  double length() const { return length_; }
  double depth() const { return depth_; }

  // Darcy flux (q_x, q_z) at a point of the section.
  std::pair<double, double> flux(double x, double z) const {
    const double theta = wave_ * x, r = std::exp(wave_ * (z - depth_));
    double dhdx = 0.0, dhdz = 0.0;
    // The tail families with E_k = r^k for both depth functions.
    double cosOdd, sinOdd, cosEven, sinEven;
    families(r, theta, cosOdd, sinOdd, cosEven, sinEven);
    dhdz += wave_ * (tail_[1] * cosOdd + tail_[0] * cosEven);
    dhdx -= wave_ * (tail_[1] * sinOdd + tail_[0] * sinEven);
    // The terms less their families' part; at depth they fall geometrically.
    // Exponentials and angles advance by their ratios from term to term.
    bool previousNegligible = false;
    const double lowerStep = std::exp(-wave_ * (z + depth_)), twiceStep = std::exp(-2 * wave_ * depth_);
    const double upperStep = r, cosStep = std::cos(theta), sinStep = std::sin(theta);
    double lower = 1.0, twice = 1.0, upper = 1.0, cosine = 1.0, sine = 0.0;
    for (int k = 1; k <= kTerms; ++k) {
      const double kappa = wave_ * k;
      lower *= lowerStep, twice *= twiceStep, upper *= upperStep;
      const double nextCosine = cosine * cosStep - sine * sinStep;
      sine = sine * cosStep + cosine * sinStep;
      cosine = nextCosine;
      const double ch = (upper + lower) / (1 + twice), sh = (upper - lower) / (1 + twice);
      const double family = tail_[k % 2] / (static_cast<double>(k) * k);
      dhdx -= kappa * (c_[k] * ch - family * upper) * sine;
      dhdz += kappa * (c_[k] * sh - family * upper) * cosine;
      // Past the relief's resonance the rest falls monotonically with k (over
      // each parity: one of them may be 0 throughout).
      const double rest = std::fabs(c_[k] - family) * upper + std::fabs(c_[k]) * lower;
      const bool negligible = rest * k < 1e-16 * (std::fabs(tail_[0]) + std::fabs(tail_[1]));
      if (k > settled_ && negligible && previousNegligible) break;
      previousNegligible = negligible;
    }
    return {-conductivity_ * dhdx, -conductivity_ * dhdz};
  }

  // K psi along the top: -K sum c_k tanh(kappa_k D) sin(kappa_k x), whose tail
  // past 4000 terms is below 1 / (4000^2 sin(theta / 2)) of the coefficients.
  double topStream(double x) const {
    double psi = 0.0;
    const double twiceStep = std::exp(-2 * wave_ * depth_), cosStep = std::cos(wave_ * x), sinStep = std::sin(wave_ * x);
    double twice = 1.0, cosine = 1.0, sine = 0.0;
    for (int k = 1; k <= kTerms; ++k) {
      twice *= twiceStep;
      const double nextCosine = cosine * cosStep - sine * sinStep;
      sine = sine * cosStep + cosine * sinStep;
      cosine = nextCosine;
      psi -= c_[k] * (1 - twice) / (1 + twice) * sine;
    }
    return conductivity_ * psi;
  }

  // The vertical flux through the water table.
  double topFlux(double x) const { return flux(x, depth_).second; }

  // The sign changes of the water table's flux, found on `samples` points and
  // bisected; where it stays below 1e-6 of its largest value between a recharge
  // and a discharge area, the middle of that stretch.
  std::vector<double> hinges(int samples = 1000) const {
    std::vector<double> x(static_cast<size_t>(samples)), q(x.size());
    double largest = 0.0;
    for (int i = 0; i < samples; ++i) {
      x[i] = length_ * (i + 0.5) / samples;
      q[i] = topFlux(x[i]);
      largest = std::max(largest, std::fabs(q[i]));
    }
    const double small = 1e-6 * largest;
    std::vector<double> found;
    int last = -1;
    for (int i = 0; i < samples; ++i) {
      if (std::fabs(q[i]) <= small) continue;
      if (last >= 0 && (q[i] > 0) != (q[last] > 0)) {
        if (last == i - 1) {
          found.push_back(bisect([&](double at) { return topFlux(at); }, x[last], x[i]));
        } else {
          const auto above = [&](double at) { return std::fabs(topFlux(at)) - small; };
          found.push_back(0.5 * (bisect(above, x[last], x[last + 1]) + bisect(above, x[i - 1], x[i])));
        }
      }
      last = i;
    }
    return found;
  }

  struct Trace {
    double x = 0.0, z = 0.0, time = 0.0;
    bool surfaced = false;
  };

  // Forward from (x, z) with the seepage velocity until the line reaches the water
  // table (or `limit` days pass).
  // Each step's error is held to `tolerance` of the depth below the top (plus a
  // far smaller hair of the section's size): a line just below the water table
  // is resolved on the scale of its own depth.
  Trace trace(double x, double z, double limit, double tolerance = 1e-7) const {
    const double scale = std::max(length_, depth_);
    double t = 0.0, dt = 1e-3 * scale / speed(x, z);
    for (int steps = 0; steps < 200000 && t < limit; ++steps) {
      double x1, z1, xh, zh, x2, z2;
      rk4(x, z, dt, x1, z1);
      rk4(x, z, 0.5 * dt, xh, zh);
      rk4(xh, zh, 0.5 * dt, x2, z2);
      const double error = std::hypot(x2 - x1, z2 - z1);
      const double allowed = tolerance * (depth_ - z) + 1e-3 * tolerance * tolerance * scale;
      if (error > allowed && dt * speed(x, z) > 1e-12 * scale) {
        dt *= 0.5;
        continue;
      }
      if (z2 >= depth_) {
        // The crossing of the top within the step, by the straight chord.
        const double f = (depth_ - z) / (z2 - z);
        return {x + f * (x2 - x), depth_, t + f * dt, true};
      }
      x = x2, z = z2, t += dt;
      if (error < 0.1 * allowed) dt *= 1.5;
      dt = std::min(dt, 1e-2 * scale / speed(x, z));  // no step longer than 1 % of the section
    }
    return {x, z, t, false};
  }

 private:
  static void families(double r, double theta, double& cosOdd, double& sinOdd, double& cosEven,
                       double& sinEven) {
    const double cosAll = -0.5 * std::log(1 - 2 * r * std::cos(theta) + r * r);
    const double sinAll = std::atan2(r * std::sin(theta), 1 - r * std::cos(theta));
    const double r2 = r * r;
    cosEven = -0.25 * std::log(1 - 2 * r2 * std::cos(2 * theta) + r2 * r2);
    sinEven = 0.5 * std::atan2(r2 * std::sin(2 * theta), 1 - r2 * std::cos(2 * theta));
    cosOdd = cosAll - cosEven;
    sinOdd = sinAll - sinEven;
  }

  template <typename F>
  static double bisect(F f, double a, double b) {
    const bool negative = f(a) < 0;
    for (int i = 0; i < 60; ++i) {
      const double middle = 0.5 * (a + b);
      ((f(middle) < 0) == negative ? a : b) = middle;
    }
    return 0.5 * (a + b);
  }

  double speed(double x, double z) const {
    const auto [qx, qz] = flux(x, z);
    return std::max(std::hypot(qx, qz) / porosity_, 1e-300);
  }

  void velocity(double x, double z, double& vx, double& vz) const {
    const auto [qx, qz] = flux(std::clamp(x, 0.0, length_), std::clamp(z, 0.0, depth_));
    vx = qx / porosity_;
    vz = qz / porosity_;
  }

  void rk4(double x, double z, double dt, double& xo, double& zo) const {
    double ax, az, bx, bz, cx, cz, dx, dz;
    velocity(x, z, ax, az);
    velocity(x + 0.5 * dt * ax, z + 0.5 * dt * az, bx, bz);
    velocity(x + 0.5 * dt * bx, z + 0.5 * dt * bz, cx, cz);
    velocity(x + dt * cx, z + dt * cz, dx, dz);
    xo = x + dt / 6 * (ax + 2 * bx + 2 * cx + dx);
    zo = z + dt / 6 * (az + 2 * bz + 2 * cz + dz);
  }

  double length_, depth_, conductivity_, porosity_;
  double wave_ = 0.0;
  double tail_[2] = {0.0, 0.0};  // the 1/k^2 coefficients over even and odd k
  int settled_ = 2;
  std::vector<double> c_;
};

}  // namespace quorlan::analysis::testing
