#include "kinds/wells/solvers/plan_system.h"

#include <Eigen/Dense>
#include <cmath>

namespace quorlan {

std::optional<std::vector<double>> solveDenseSystem(const std::vector<double>& a, const std::vector<double>& b) {
  const Eigen::Index n = static_cast<Eigen::Index>(b.size());
  if (n == 0) return std::vector<double>{};
  using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const Eigen::Map<const RowMatrix> matrix(a.data(), n, n);
  const Eigen::Map<const Eigen::VectorXd> rhs(b.data(), n);
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(matrix);
  // A zero pivot is singular outright; the condition estimate would divide by it.
  const auto pivots = lu.matrixLU().diagonal();
  for (Eigen::Index k = 0; k < n; ++k)
    if (!(std::fabs(pivots[k]) > 0.0) || !std::isfinite(pivots[k])) return std::nullopt;
  if (!(lu.rcond() > 1e-13)) return std::nullopt;
  const Eigen::VectorXd x = lu.solve(rhs);
  std::vector<double> out(x.data(), x.data() + n);
  for (const double v : out)
    if (!std::isfinite(v)) return std::nullopt;
  return out;
}

}  // namespace quorlan
