#include "kinds/wells/solvers/plan_system.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace quorlan {

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// One matrix factorised, kept with the matrix it was made from, bit for bit.
struct Factorisation {
  std::vector<double> matrix;
  Eigen::PartialPivLU<Eigen::MatrixXd> lu;
  bool singular = false;
};

// The last factorisation, so that a model solved again with the same matrix (a
// well of given rate moved: its rate is on the right-hand side; the same model
// solved for its picture or its analysis) solves in n² rather than n³. Kept up to
// this many unknowns (two matrices of 18 MB).
constexpr Eigen::Index kKeptUnknowns = 1500;
std::mutex lastMade;
std::shared_ptr<const Factorisation> last;

std::shared_ptr<const Factorisation> factorised(const std::vector<double>& a, Eigen::Index n) {
  std::shared_ptr<const Factorisation> kept;
  {
    const std::lock_guard<std::mutex> lock(lastMade);
    kept = last;
  }
  if (kept && kept->matrix.size() == a.size() && std::memcmp(kept->matrix.data(), a.data(), a.size() * sizeof(double)) == 0)
    return kept;
  auto made = std::make_shared<Factorisation>();
  made->lu.compute(Eigen::Map<const RowMatrix>(a.data(), n, n));
  // A zero pivot is singular outright; the condition estimate would divide by it.
  const auto pivots = made->lu.matrixLU().diagonal();
  for (Eigen::Index k = 0; k < n; ++k)
    if (!(std::fabs(pivots[k]) > 0.0) || !std::isfinite(pivots[k])) made->singular = true;
  if (!made->singular && !(made->lu.rcond() > 1e-13)) made->singular = true;
  if (n <= kKeptUnknowns) {
    made->matrix = a;
    const std::lock_guard<std::mutex> lock(lastMade);
    last = made;
  }
  return made;
}

}  // namespace

std::optional<std::vector<double>> solveDenseSystem(const std::vector<double>& a, const std::vector<double>& b) {
  const Eigen::Index n = static_cast<Eigen::Index>(b.size());
  if (n == 0) return std::vector<double>{};
  const std::shared_ptr<const Factorisation> f = factorised(a, n);
  if (f->singular) return std::nullopt;
  const Eigen::VectorXd x = f->lu.solve(Eigen::Map<const Eigen::VectorXd>(b.data(), n));
  std::vector<double> out(x.data(), x.data() + n);
  for (const double v : out)
    if (!std::isfinite(v)) return std::nullopt;
  return out;
}

}  // namespace quorlan
