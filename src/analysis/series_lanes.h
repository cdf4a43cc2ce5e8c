// Two terms of a series at a time, in the two lanes of a vector: every lane
// operation is the scalar IEEE one, so the sums have the same bits on every
// machine. Shared by the sections' flux series.
#pragma once

#include "analysis/section_series.h"

namespace quorlan::analysis {

// Two doubles operated on lane by lane.
typedef double Lanes __attribute__((vector_size(16)));

inline Lanes both(double value) {
  return Lanes{value, value};
}

// Both lanes' angles turned by the pair step (angle sum).
inline void turnLanes(Lanes& cosines, Lanes& sines, const Lanes& stepCosine, const Lanes& stepSine) {
  const Lanes next = cosines * stepCosine - sines * stepSine;
  sines = sines * stepCosine + cosines * stepSine;
  cosines = next;
}

// The terms' sums lane by lane, as addSeriesTerm adds a single term.
struct LaneSums {
  Lanes head{}, stream{}, dhdx{}, dhdz{}, d2hdx2{}, d2hdxdz{};
  template <bool kAll>
  void add(const Lanes& kappa, const Lanes& c, const Lanes& s, const Lanes& cosine, const Lanes& sine) {
    dhdx -= kappa * c * sine;
    dhdz += kappa * s * cosine;
    if constexpr (kAll) {
      head += c * cosine;
      stream -= s * sine;
      d2hdx2 -= kappa * kappa * c * cosine;
      d2hdxdz -= kappa * kappa * s * sine;
    }
  }
  template <bool kAll>
  void addTo(SeriesPoint& p) const {
    p.dhdx += dhdx[0] + dhdx[1];
    p.dhdz += dhdz[0] + dhdz[1];
    if constexpr (kAll) {
      p.head += head[0] + head[1];
      p.stream += stream[0] + stream[1];
      p.d2hdx2 += d2hdx2[0] + d2hdx2[1];
      p.d2hdxdz += d2hdxdz[0] + d2hdxdz[1];
    }
  }
};

}  // namespace quorlan::analysis
