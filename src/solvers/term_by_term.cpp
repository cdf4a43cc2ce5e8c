// Every factor is recomputed at the node that uses it, in the order the series are
// written; the table-driven solutions hoist the same operations out of the loops.
#include "solvers/term_by_term.h"

#include <algorithm>
#include <cmath>

#include "kinds/layered/solvers/layered_flow.h"
#include "kinds/layered/solvers/layered_terms.h"
#include "kinds/multiple/solvers/multiple_flow_coefficients.h"
#include "kinds/wells/solvers/wells_terms.h"
#include "solvers/hyperbolic.h"
#include "solvers/series_constants.h"

namespace quorlan::term_by_term {

// The running sums live in the grids themselves, so each addition rounds to float. The
// table-driven solver gets the same rounding from the float h and p of its Node.
void solveSingleFlowSystem(ProblemState& state) {
  const int nx = state.problem.nx;
  const int nz = state.problem.nz;
  if (nx <= 0) return;
  const double length = state.problem.domainLength;
  const double depth = state.problem.domainDepth;
  const double slope = state.problem.slopeOrAmplitude;
  const double pi = kSinglePi;
  const float c1 = static_cast<float>(length * slope * 0.40528477352812353);
  const float z0 = static_cast<float>(length * slope * 0.5 + depth);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nz; ++j) {
      const size_t n = nodeIndex(i, j, nz);
      const float ax = static_cast<float>(pi / length * state.result.xCoords[i]);
      const float az = static_cast<float>(pi / length * state.result.zCoords[j]);
      const float ad = static_cast<float>(pi / length * depth);
      state.result.headGrid[n] = z0;
      state.result.psiGrid[n] = 0.0f;
      float prev = z0;
      for (int k = 1; k < 201; k += 2) {
        // The product is formed in double from the already rounded ax and then rounded again. Both
        // roundings are part of the result, so k * pi * x / length in one step could differ in the
        // last bits.
        const float theta = static_cast<float>(k * static_cast<double>(ax));
        const float zeta = static_cast<float>(k * static_cast<double>(az));
        const float coef = static_cast<float>(c1 / clampedCosh(k * static_cast<double>(ad)) / k / k);
        const double term = coef * clampedCosh(zeta) * std::cos(static_cast<double>(theta));
        // The k > 41 condition keeps the first 21 terms in the sum whatever their size. From k =
        // 43 on, prev holds a real term and no longer the starting z0, and the term that meets the
        // test is not added.
        if (std::fabs(state.result.headGrid[n]) * 1e-6 > std::fabs(prev + term) && k > 41) break;
        state.result.headGrid[n] = static_cast<float>(state.result.headGrid[n] + term);
        prev = static_cast<float>(term);
        state.result.psiGrid[n] = static_cast<float>(
            state.result.psiGrid[n] - coef * clampedSinh(zeta) * std::sin(static_cast<double>(theta)));
      }
    }
  }
}

// Head and stream function share one coefficient per k and stop together, the head starting from
// h0 and psi from 0. Unlike the single flow series, this one runs over even and odd k and may stop
// as early as k = 2.
void solveMultipleFlowSystems(ProblemState& state) {
  const int nx = state.problem.nx;
  const int nz = state.problem.nz;
  if (nx <= 0) return;
  const double length = state.problem.domainLength;
  const double depth = state.problem.domainDepth;
  const double pi = kSinglePi;
  const MultipleFlowConstants constants = multipleFlowConstants(state.problem);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nz; ++j) {
      const size_t m = nodeIndex(i, j, nz);
      const float ax = static_cast<float>(pi / length * state.result.xCoords[i]);
      const float az = static_cast<float>(pi / length * state.result.zCoords[j]);
      state.result.headGrid[m] = constants.h0;
      state.result.psiGrid[m] = 0.0f;
      double previousEnvelope = 0.0;
      for (int k = 1; k < series::kMultipleFlowTerms + 1; ++k) {
        const float ck = multipleFlowCoefficient(state.problem, constants, k);
        const float kaz = static_cast<float>(k * static_cast<double>(az));
        const float kax = static_cast<float>(k * static_cast<double>(ax));
        const float kd = static_cast<float>(depth * pi / length * k);
        const double term = ck * coshOverCosh(kaz, kd) * std::cos(static_cast<double>(kax));
        const double envelope = std::fabs(ck * coshOverCosh(kaz, kd));
        // Envelopes are not negative, so their sum is below the limit only when both are. For a
        // head of 100 the limit is 0.0001: envelopes of 0.00006 and 0.00003 end the series, and
        // the current term is left out. At k = 1 there is no earlier envelope to add, hence the k
        // > 1 condition.
        if (k > 1 && std::fabs(state.result.headGrid[m]) * 1e-6 > previousEnvelope + envelope) break;
        state.result.headGrid[m] = static_cast<float>(state.result.headGrid[m] + term);
        // The factors multiply from left to right with the sine first; another grouping can round
        // differently.
        state.result.psiGrid[m] = static_cast<float>(
            state.result.psiGrid[m] - std::sin(static_cast<double>(kax)) * ck * sinhOverCosh(kaz, kd));
        previousEnvelope = envelope;
      }
    }
  }
}

// Two stops end a node's series. The guard is asked before a term is added and can reject it,
// while layeredSeriesEndsAfter is asked afterwards, so the term it stops on is part of both sums.
void solveLayeredFlowSystem(ProblemState& state) {
  const int nx = state.problem.nx;
  const int nz = state.problem.nz;
  if (nx <= 0) return;
  const double length = state.problem.domainLength;
  const LayeredGeometry geometry = layeredGeometry(state.problem);
  const std::vector<int8_t> layers = layeredRowLayers(nz);
  // The scales of the stop belong to the problem, not to a node: formed once.
  std::vector<LayeredTerm> allTerms;
  for (int l = 1; l < kLayeredLastTerm + 1; ++l) allTerms.push_back(layeredTerm(state.problem, geometry, l));
  const LayeredSeriesScales scales = layeredSeriesScales(allTerms, geometry);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nz; ++j) {
      const size_t p = nodeIndex(i, j, nz);
      // The angle stays in double here and in theta below, unlike the float angles of the two
      // solvers above.
      const double kx = kLayeredPi / length * state.result.xCoords[i];
      const double z = state.result.zCoords[j];
      state.result.headGrid[p] = static_cast<float>(geometry.h0);
      state.result.psiGrid[p] = 0.0f;
      // Each node gets a new guard, started from the same h0 as its head.
      LayeredRowGuard guard(geometry.h0);
      for (int l = 1; l < kLayeredLastTerm + 1; ++l) {
        const LayeredTerm t = layeredTerm(state.problem, geometry, l);
        const LayeredDepthFactors d = layeredDepthFactors(t, geometry, z, layers[j]);
        const double headFactor = t.a * d.head;
        const double psiFactor = t.a * d.psi;
        // A rejected term leaves both grids as the previous term left them.
        if (!guard.admits(d, headFactor, psiFactor)) break;
        const double theta = l * kx;
        state.result.headGrid[p] =
            static_cast<float>(state.result.headGrid[p] + headFactor * std::cos(theta));
        state.result.psiGrid[p] = static_cast<float>(state.result.psiGrid[p] - psiFactor * std::sin(theta));
        if (layeredSeriesEndsAfter(scales, l, d)) break;
      }
    }
  }
}

// There is no series to stop here: each node takes the uniform flow first and then one logarithm
// and one angle for each well.
void solveWellsInUniformFlow(ProblemState& state) {
  const int nx = state.problem.nx;
  // The laid-out row count is used instead of problem.nz, because it is also the column stride in
  // nodeIndex.
  const int nz = state.result.resultNz;
  const double velocity = state.problem.uniformVelocity;
  const WellsFactors factors = wellsFactors(state.problem);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nz; ++j) {
      const size_t n = nodeIndex(i, j, nz);
      const double x = state.result.xCoords[i];
      const double y = state.result.zCoords[j];
      // At a flow angle of 0 this is -velocity * x, so the head falls in the direction of flow,
      // and psi below is -velocity * y.
      state.result.headGrid[n] =
          static_cast<float>(-velocity * (x * factors.cosAlpha + y * factors.sinAlpha));
      state.result.psiGrid[n] = static_cast<float>(velocity * (x * factors.sinAlpha - y * factors.cosAlpha));
      // Wells are added in their stored order. Each addition rounds to float, so another order can
      // change the last bits, which is why the wells must already be sorted.
      for (int w = 0; w < state.problem.wellCount(); ++w) {
        const double dx = x - state.problem.wells[w].x;
        const double dy = y - state.problem.wells[w].y;
        double squared = dx * dx + dy * dy;
        // Close to a well the squared distance is replaced by a constant, because the logarithm
        // goes to minus infinity at the well itself. The angle below still uses the true dx and
        // dy.
        if (squared < kSmallestSquaredDistance) squared = kHeldSquaredDistance;
        state.result.headGrid[n] =
            static_cast<float>(std::log(squared) * factors.potential[w] + state.result.headGrid[n]);
        // atan2 lies between -pi and pi, so psi jumps by 2 pi times the well's stream factor
        // across the ray running from the well toward smaller x.
        state.result.psiGrid[n] =
            static_cast<float>(std::atan2(dy, dx) * factors.stream[w] + state.result.psiGrid[n]);
      }
    }
  }
}

}  // namespace quorlan::term_by_term
