/*
 * Dates water by tracing pathlines backward to the water table, either from the nodes of a grid or
 * from points spread along the discharge areas. Both ways go through arrival() and then
 * flowSystemAt(), which finds the recharge interval the water came from. The starting points are
 * laid out first and then traced in parallel, each step writing to its own entry alone, so no lock
 * is needed. A cancelled run throws instead of returning half-filled results. Statistics are then
 * taken from the weighted samples, and contours from a finished grid.
 */
#include "analysis/water_ages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>

#include "model/flow_result.h"
#include "model/std_fallbacks.h"
#include "plot/trace_contours.h"
#include "solvers/grid_sweep.h"

namespace quorlan::analysis {

namespace {

// Sixty halvings shrink the interval by a factor of about 1e18, more than the 53 significant bits
// of a double resolve, so the loop has no tolerance test.
constexpr int kBisections = 60;

struct Arrival {
  double time = 0.0;
  double rechargeX = std::numeric_limits<double>::quiet_NaN();
  bool reached = false;
};

// Where the water at a point entered, and how long ago.
Arrival arrival(const PathlineTracer& tracer, double x, double z) {
  const Pathline line = tracer.trace({x, z, Direction::backward});
  Arrival a;
  // Only an end on the water table counts as an arrival. Any other end gets the full time limit,
  // even if the trace stopped sooner, and leaves rechargeX NaN.
  a.reached = line.endReason == EndReason::waterTable;
  a.time = a.reached ? static_cast<double>(line.travelTime()) : tracer.settings().timeLimit;
  if (a.reached) a.rechargeX = line.end().x;
  return a;
}

// The x in [x0, x1] where the top's K psi reaches `target`, psi rising over the
// interval (a discharge area), by bisection.
double whereTopStreamIs(const SectionField& field, double x0, double x1, double target) {
  double lo = x0, hi = x1;
  // The direction is read from the end values, so a falling stream function works too: there a
  // midpoint below the target lies to its right, and hi moves instead of lo. A target outside the
  // end values would converge to one end.
  const bool rising = field.topStream(x1) >= field.topStream(x0);
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    const bool below = field.topStream(mid) < target;
    (below == rising ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Needs both lists non-empty and in the same order. Outside the outer midpoints the first or last
// time is returned, without extrapolation. With times 10, 20, 40 and weights 1, 1, 2 the midpoints
// are 0.125, 0.375 and 0.75; for p = 0.5 the upper bound is index 2, t = 0.125 / 0.375 = 1/3, and
// the result is 20 + 20/3, about 26.7.
double percentile(const std::vector<TransitSample>& sorted, const std::vector<double>& midpoints, double p) {
  if (p <= midpoints.front()) return sorted.front().time;
  if (p >= midpoints.back()) return sorted.back().time;
  const auto it = std::upper_bound(midpoints.begin(), midpoints.end(), p);
  const size_t i = static_cast<size_t>(it - midpoints.begin());
  const double c0 = midpoints[i - 1], c1 = midpoints[i];
  const double t = c1 > c0 ? (p - c0) / (c1 - c0) : 0.0;
  return sorted[i - 1].time + t * (sorted[i].time - sorted[i - 1].time);
}

// Collects the traced pieces of a contour into whole lines.
class ContourCollector : public ContourSink {
 public:
  void piece(const ContourPiece& piece) override {
    if (!piece.continues || lines.empty()) lines.push_back({piece.level, {}});
    std::vector<WorldPoint>& points = lines.back().points;
    // A continued piece starts where the last one ended.
    const size_t skip = piece.continues && !points.empty() && !piece.points.empty() &&
                                points.back() == piece.points.front()
                            ? 1
                            : 0;
    points.insert(points.end(), piece.points.begin() + static_cast<std::ptrdiff_t>(skip), piece.points.end());
  }
  std::vector<AgeContour> lines;
};

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Equal empty vectors are settled before memcmp, which must not be given a null pointer.
  // Comparing bytes makes NaNs of the same pattern match, and makes 0.0 and -0.0 differ.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameBits(double a, double b) {
  return fallback::bit_cast<uint64_t>(a) == fallback::bit_cast<uint64_t>(b);
}

}  // namespace

bool AgeField::operator==(const AgeField& o) const {
  return sameBits(xs, o.xs) && sameBits(zs, o.zs) && sameBits(age, o.age) && sameBits(rechargeX, o.rechargeX) &&
         flowSystem == o.flowSystem && stagnant == o.stagnant;
}

bool TransitSample::operator==(const TransitSample& o) const {
  return sameBits(dischargeX, o.dischargeX) && sameBits(rechargeX, o.rechargeX) && sameBits(time, o.time) &&
         sameBits(weight, o.weight) && flowSystem == o.flowSystem && stagnant == o.stagnant;
}

int flowSystemAt(const SectionBudget& budget, double x) {
  for (size_t k = 0; k < budget.flowSystems.size(); ++k) {
    const Interval& r = budget.flowSystems[k].recharge;
    // Both ends are inclusive and the first match wins, so an x on an end shared by two systems
    // goes to the lower index. A NaN fails the comparisons and ends in -1.
    if (x >= std::min(r.x0, r.x1) && x <= std::max(r.x0, r.x1)) return static_cast<int>(k);
  }
  return -1;
}

AgeField ageField(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                  int columns, int rows, int threads) {
  const Domain& d = field.domain();
  const double topZ = field.top() - belowWaterTable(field);
  std::vector<float> xs, zs;
  // Needs at least two columns, since the spacing divides by columns - 1.
  for (int i = 0; i < columns; ++i) xs.push_back(static_cast<float>(d.xMin + d.width() * i / (columns - 1)));
  for (int j = 0; j < rows; ++j)
    zs.push_back(static_cast<float>(j + 1 == rows ? topZ : d.zMin + (topZ - d.zMin) * j / (rows - 1)));
  return ageFieldAt(field, tracer, budget, std::move(xs), std::move(zs), threads);
}

AgeField ageFieldAt(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                    std::vector<float> xs, std::vector<float> zs, int threads) {
  AgeField ages;
  ages.xs = std::move(xs);
  ages.zs = std::move(zs);
  // Nodes on the domain's edges are taken just inside, as the top row is just
  // below the water table: on the sides and the base, where no water crosses, a
  // pathline would end on the edge it starts from.
  const double inside = belowWaterTable(field);
  const Domain& d = field.domain();
  const double topZ = field.top() - inside, bottom = d.zMin + inside;
  const double left = d.xMin + inside, right = d.xMax - inside;
  const int64_t rows = static_cast<int64_t>(ages.zs.size());
  const size_t nodes = ages.xs.size() * ages.zs.size();
  ages.age.assign(nodes, 0.0f);
  ages.rechargeX.assign(nodes, std::numeric_limits<float>::quiet_NaN());
  ages.flowSystem.assign(nodes, -1);
  ages.stagnant.assign(nodes, 0);
  parallelChunks(static_cast<int64_t>(nodes), 16, threads, tracer.settings().cancel,
                 [&](int64_t begin, int64_t end) {
                   for (int64_t n = begin; n < end; ++n) {
                     const auto node = static_cast<size_t>(n);
                     // Nodes run column by column: with 101 rows, n = 205 is column 2, row 3. The
                     // clamp is done in double after the float is read, so rounding in xs or zs
                     // cannot move a start outside; the stored coordinates stay as given.
                     const double x = std::clamp<double>(ages.xs[static_cast<size_t>(n / rows)], left, right);
                     const double z = std::clamp<double>(ages.zs[static_cast<size_t>(n % rows)], bottom, topZ);
                     const Arrival a = arrival(tracer, x, z);
                     ages.age[node] = static_cast<float>(a.time);
                     ages.stagnant[node] = a.reached ? 0 : 1;
                     if (a.reached) {
                       ages.rechargeX[node] = static_cast<float>(a.rechargeX);
                       ages.flowSystem[node] = flowSystemAt(budget, a.rechargeX);
                     }
                   }
                 });
  if (tracer.settings().cancel != nullptr && tracer.settings().cancel->load()) throw AnalysisCancelled();
  return ages;
}

TransitTimes transitTimes(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                          int samples, int threads) {
  TransitTimes result;
  double total = 0.0;
  std::vector<double> areaDischarge;
  for (const Interval& area : budget.dischargeAreas) {
    areaDischarge.push_back(std::fabs(field.topStream(area.x1) - field.topStream(area.x0)));
    total += areaDischarge.back();
  }
  const double z = field.top() - belowWaterTable(field);
  for (size_t a = 0; a < budget.dischargeAreas.size(); ++a) {
    if (!(total > 0.0)) break;
    const Interval& area = budget.dischargeAreas[a];
    // Shares follow the discharge: of 2000 samples, areas discharging 3 and 1 get 1500 and 500.
    // Rounding and the minimum of one can make the count differ from `samples`, but the weights
    // still add up to the total.
    const int parts = std::max(1, static_cast<int>(std::lround(samples * areaDischarge[a] / total)));
    const double s0 = field.topStream(area.x0), s1 = field.topStream(area.x1);
    for (int k = 0; k < parts; ++k) {
      TransitSample sample;
      // Four parts aim at 1/8, 3/8, 5/8 and 7/8 of the way from s0 to s1, the middle of each part
      // in discharge rather than in x.
      sample.dischargeX = whereTopStreamIs(field, area.x0, area.x1, s0 + (k + 0.5) / parts * (s1 - s0));
      sample.weight = areaDischarge[a] / parts;
      result.samples.push_back(sample);
    }
  }
  parallelChunks(static_cast<int64_t>(result.samples.size()), 4, threads, tracer.settings().cancel,
                 [&](int64_t begin, int64_t end) {
                   for (int64_t n = begin; n < end; ++n) {
                     TransitSample& s = result.samples[static_cast<size_t>(n)];
                     const Arrival a = arrival(tracer, s.dischargeX, z);
                     s.time = a.time;
                     s.stagnant = !a.reached;
                     s.rechargeX = a.rechargeX;
                     s.flowSystem = a.reached ? flowSystemAt(budget, a.rechargeX) : -1;
                   }
                 });
  if (tracer.settings().cancel != nullptr && tracer.settings().cancel->load()) throw AnalysisCancelled();
  result.whole = weightedStatistics(result.samples);
  for (size_t k = 0; k < budget.flowSystems.size(); ++k) {
    std::vector<TransitSample> mine;
    // Stagnant samples have system -1, so they weigh in the whole but in no system, and the
    // systems' discharges can add up to less than the whole's. A system without samples still gets
    // an entry, which keeps systems[k] in step with the budget.
    for (const TransitSample& s : result.samples)
      if (s.flowSystem == static_cast<int>(k)) mine.push_back(s);
    result.systems.push_back(weightedStatistics(std::move(mine)));
  }
  return result;
}

TransitTimeStatistics weightedStatistics(std::vector<TransitSample> samples) {
  TransitTimeStatistics stats;
  stats.samples = static_cast<int>(samples.size());
  if (samples.empty()) return stats;
  // percentile() needs the times in rising order, and the midpoints below are built in this same
  // order.
  std::stable_sort(samples.begin(), samples.end(),
                   [](const TransitSample& a, const TransitSample& b) { return a.time < b.time; });
  double weight = 0.0, weighted = 0.0;
  for (const TransitSample& s : samples) {
    weight += s.weight;
    weighted += s.weight * s.time;
    stats.stagnant += s.stagnant ? 1 : 0;
  }
  stats.discharge = weight;
  // Without positive weight there is nothing to divide by: the counts and the discharge are kept,
  // while the mean and percentiles stay 0.
  if (!(weight > 0.0)) return stats;
  stats.mean = weighted / weight;
  std::vector<double> midpoints;
  double below = 0.0;
  for (const TransitSample& s : samples) {
    midpoints.push_back((below + 0.5 * s.weight) / weight);
    below += s.weight;
  }
  stats.median = percentile(samples, midpoints, 0.5);
  stats.p05 = percentile(samples, midpoints, 0.05);
  stats.p95 = percentile(samples, midpoints, 0.95);
  return stats;
}

std::vector<AgeContour> ageContours(const AgeField& ages, const std::vector<float>& days) {
  ContourCollector collector;
  // A contour needs at least one grid cell, hence two nodes each way; otherwise the result is
  // empty.
  if (ages.xs.size() < 2 || ages.zs.size() < 2 || days.empty()) return collector.lines;
  const NumberedBand band{{0, static_cast<int32_t>(ages.zs.size())}, 0};
  TraceOptions options;
  options.threads = 1;
  traceContours({ages.xs, ages.zs, ages.age}, std::span(&band, 1), days, "age", collector, options);
  return collector.lines;
}

}  // namespace quorlan::analysis
