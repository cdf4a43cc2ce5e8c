// One term of a section's series at a point, shared by the homogeneous and the
// layered sums. With wave number kappa, the term's head factor c (its amplitude
// times the depth function of the cosine) and its stream factor s, the head
// gains c cos(kappa x) and the stream function loses s sin(kappa x); the
// derivatives follow because h + i psi is analytic in x + i z.
#pragma once

#include "analysis/section_series.h"

namespace quorlan::analysis {

template <bool kAll>
inline void addSeriesTerm(SeriesPoint& p, double kappa, double c, double s, double cosine, double sine) {
  p.dhdx -= kappa * c * sine;
  p.dhdz += kappa * s * cosine;
  if constexpr (kAll) {
    p.head += c * cosine;
    p.stream -= s * sine;
    p.d2hdx2 -= kappa * kappa * c * cosine;
    p.d2hdxdz -= kappa * kappa * s * sine;
  }
}

// cos and sin of the next term's angle: the angle turned by the step (angle sum).
inline void advanceAngle(double& cosine, double& sine, double stepCosine, double stepSine) {
  const double nextCosine = cosine * stepCosine - sine * stepSine;
  sine = sine * stepCosine + cosine * stepSine;
  cosine = nextCosine;
}

}  // namespace quorlan::analysis
