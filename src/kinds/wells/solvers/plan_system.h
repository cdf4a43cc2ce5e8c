// The dense linear system of a plan model's unknown strengths.
//
// Eigen's LU with partial pivoting: the matrices are dense (every element acts
// on every control point), not symmetric and not diagonally dominant (a head
// condition weighs every strength), and of a few hundred to a few thousand
// unknowns, where a dense factorisation is exact, fast and deterministic
// (unthreaded, so the same bits on any machine thread count).
#pragma once

#include <optional>
#include <vector>

namespace quorlan {

// A in row order (n by n) and b; the solution, or nothing when A is singular to
// working precision (reciprocal condition below 1e-13) or the result is not finite.
// The last factorisation is kept: the same A again (bit for bit) reuses it, which
// gives the same bits as factorising anew. Any thread may call.
std::optional<std::vector<double>> solveDenseSystem(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace quorlan
