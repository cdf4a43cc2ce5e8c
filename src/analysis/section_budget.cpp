#include "analysis/section_budget.h"

#include <algorithm>
#include <cmath>

namespace quorlan::analysis {

namespace {

constexpr int kFewestTopSamples = 512;
constexpr int kMostTopSamples = 8192;
constexpr int kHingeBisections = 48;
constexpr double kNegligibleArea = 1e-3;  // of the total recharge
constexpr int kSeedsPerArea = 16;
constexpr double kSplitTolerance = 1e-4;  // of the recharge area's length
constexpr int kMostRounds = 64;
constexpr double kStartDepthFraction = 1e-6;  // of the section's larger side

struct Area {
  double x0, x1;
  bool recharge;
};

// The vertical flux through the top, averaged over the wavelength of the series'
// last term: K dpsi/dx taken as a difference of psi across that window (one-sided
// at the ends). The truncated series ripples along the top at that wavelength,
// and the average sees through the ripples to the flux they ride on.
double verticalFluxAtTop(const SectionField& field, double x) {
  const Domain& d = field.domain();
  const double half = 0.5 * field.shortestWavelength();
  const double left = std::max(d.xMin, x - half), right = std::min(d.xMax, x + half);
  return (field.topStream(right) - field.topStream(left)) / (right - left);
}

// The areas along the top, left to right, alternating, from the sign changes of
// the vertical flux at the top.
//
// Along the top the truncated series ripples (its flux there converges like
// sum cos(k theta) / k), and where the true flux is small, as in the middle of a
// shallow basin, the ripples would cross zero; hence the averaged flux. Areas
// that still carry less than kNegligibleArea of the recharge are merged away, the
// smallest first: each merge removes the adjacent pair of turning points of psi
// along the top that are closest in value (an end area, its one turning point),
// so the hinges that stay are where psi turns for good.
struct TopProfile {
  std::vector<Area> areas;
  std::vector<double> hinges;
  double highX = 0.0;  // the highest and the lowest point of the prescribed water table
  double lowX = 0.0;
};

TopProfile topProfile(const SectionField& field) {
  const Domain& d = field.domain();
  // Samples enough for the series' finest detail: four to its shortest wavelength.
  const double wavelength = field.shortestWavelength();
  const int samples = static_cast<int>(std::clamp(std::ceil(4.0 * d.width() / wavelength),
                                                  static_cast<double>(kFewestTopSamples),
                                                  static_cast<double>(kMostTopSamples)));
  std::vector<double> psi(static_cast<size_t>(samples) + 1);
  TopProfile profile;
  double high = -INFINITY, low = INFINITY;
  for (int i = 0; i <= samples; ++i) {
    const double x = d.xMin + d.width() * i / samples;
    const SeriesPoint p = field.seriesAt(x, field.top());
    psi[static_cast<size_t>(i)] = field.topConductivity() * p.stream;
    if (p.head > high) high = p.head, profile.highX = x;
    if (p.head < low) low = p.head, profile.lowX = x;
  }
  // The averaged flux at the samples, over the window nearest half a wavelength
  // each way; the hinges then from the exact average.
  const int half = std::max(1, static_cast<int>(std::lround(0.5 * wavelength / (d.width() / samples))));
  const auto down = [&](int i) {
    const int a = std::max(0, i - half), b = std::min(samples, i + half);
    return psi[static_cast<size_t>(b)] - psi[static_cast<size_t>(a)] < 0.0;
  };
  std::vector<double>& hinges = profile.hinges;
  bool previousDown = down(0);
  const bool firstDown = previousDown;
  for (int i = 1; i <= samples; ++i) {
    const bool isDown = down(i);
    if (isDown == previousDown) continue;
    double lowX = d.xMin + d.width() * (i - 1) / samples, highX = d.xMin + d.width() * i / samples;
    for (int k = 0; k < kHingeBisections; ++k) {
      const double middle = 0.5 * (lowX + highX);
      if (middle <= lowX || middle >= highX) break;
      ((verticalFluxAtTop(field, middle) < 0.0) == previousDown ? lowX : highX) = middle;
    }
    hinges.push_back(0.5 * (lowX + highX));
    previousDown = isDown;
  }

  // Turning points with the ends, and the stream function at each.
  std::vector<double> x{d.xMin};
  x.insert(x.end(), hinges.begin(), hinges.end());
  x.push_back(d.xMax);
  std::vector<double> turning;
  for (double at : x) turning.push_back(field.topStream(at));
  bool startsDown = firstDown;
  double recharge = 0.0;
  for (size_t a = 0; a + 1 < x.size(); ++a)
    if ((a % 2 == 0) == startsDown) recharge += turning[a] - turning[a + 1];
  const double negligible = kNegligibleArea * std::fabs(recharge);
  for (;;) {
    const size_t areas = x.size() - 1;
    if (areas <= 1) break;
    size_t smallest = areas;
    double smallestFlux = negligible;
    for (size_t a = 0; a < areas; ++a) {
      const double flux = std::fabs(turning[a + 1] - turning[a]);
      if (flux < smallestFlux) smallestFlux = flux, smallest = a;
    }
    if (smallest == areas) break;
    // An end area goes with its inner turning point; an inner area with both.
    if (smallest == 0) {
      x.erase(x.begin() + 1);
      turning.erase(turning.begin() + 1);
      startsDown = !startsDown;
    } else if (smallest == areas - 1) {
      x.erase(x.end() - 2);
      turning.erase(turning.end() - 2);
    } else {
      x.erase(x.begin() + static_cast<std::ptrdiff_t>(smallest),
              x.begin() + static_cast<std::ptrdiff_t>(smallest) + 2);
      turning.erase(turning.begin() + static_cast<std::ptrdiff_t>(smallest),
                    turning.begin() + static_cast<std::ptrdiff_t>(smallest) + 2);
    }
  }

  for (size_t a = 0; a + 1 < x.size(); ++a)
    profile.areas.push_back({x[a], x[a + 1], (a % 2 == 0) == startsDown});
  hinges.assign(x.begin() + 1, x.end() - 1);
  return profile;
}

SectionBudget budgetOf(const SectionField& field, const TopProfile& profile) {
  SectionBudget budget;
  double recharge = 0.0, discharge = 0.0;
  for (const Area& area : profile.areas) {
    const double fall = field.topStream(area.x0) - field.topStream(area.x1);
    const Interval interval{static_cast<float>(area.x0), static_cast<float>(area.x1)};
    if (area.recharge) {
      recharge += fall;
      budget.rechargeAreas.push_back(interval);
    } else {
      discharge -= fall;
      budget.dischargeAreas.push_back(interval);
    }
  }
  budget.recharge = static_cast<float>(recharge);
  budget.discharge = static_cast<float>(discharge);
  for (double h : profile.hinges) budget.hingePoints.push_back(static_cast<float>(h));
  return budget;
}

// The x in [x0, x1] where the monotone function f reaches `value` (an end when it
// does not).
template <typename F>
double solveMonotone(F f, double x0, double x1, double value) {
  const double f0 = f(x0), f1 = f(x1);
  const bool rising = f1 >= f0;
  if (rising ? value <= f0 : value >= f0) return x0;
  if (rising ? value >= f1 : value <= f1) return x1;
  double low = x0, high = x1;
  for (int k = 0; k < kHingeBisections; ++k) {
    const double middle = 0.5 * (low + high);
    if (middle <= low || middle >= high) break;
    ((f(middle) < value) == rising ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

struct Seed {
  double x;
  int destination;  // index into the areas of the discharge area it ends in; -1 none
};

struct Run {
  double x0, x1;
  int destination;
};

}  // namespace

const char* flowSystemKindName(FlowSystemKind kind) {
  switch (kind) {
    case FlowSystemKind::local:
      return "local";
    case FlowSystemKind::intermediate:
      return "intermediate";
    case FlowSystemKind::regional:
      return "regional";
  }
  return "local";
}

std::ostream& operator<<(std::ostream& out, FlowSystemKind kind) {
  return out << flowSystemKindName(kind);
}

double belowWaterTable(const SectionField& field) {
  return kStartDepthFraction * field.domain().scale();
}

SectionBudget waterTableBudget(const SectionField& field) {
  return budgetOf(field, topProfile(field));
}

SectionBudget sectionBudget(const SectionField& field, const PathlineTracer& tracer, int threads) {
  const TopProfile profile = topProfile(field);
  SectionBudget budget = budgetOf(field, profile);
  const std::vector<Area>& areas = profile.areas;
  const double highX = profile.highX, lowX = profile.lowX;
  const double startZ = field.top() - belowWaterTable(field);
  const auto areaHolding = [&](double x) {
    for (size_t a = 0; a < areas.size(); ++a)
      if (x >= areas[a].x0 && x <= areas[a].x1) return static_cast<int>(a);
    return static_cast<int>(areas.size()) - 1;
  };
  const auto destinationOf = [&](const Pathline& line) {
    if (line.endReason != EndReason::waterTable) return -1;
    const int a = areaHolding(line.end().x);
    return areas[a].recharge ? -1 : a;
  };

  // Seeds per recharge area, then rounds of bisection wherever neighbours end in
  // different areas; each round traces all its midpoints together.
  std::vector<std::vector<Seed>> seeds(areas.size());
  std::vector<PathlineStart> starts;
  std::vector<std::pair<size_t, double>> owners;
  for (size_t a = 0; a < areas.size(); ++a) {
    if (!areas[a].recharge) continue;
    for (int i = 0; i < kSeedsPerArea; ++i) {
      const double x = areas[a].x0 + (areas[a].x1 - areas[a].x0) * (i + 0.5) / kSeedsPerArea;
      starts.push_back({x, startZ, Direction::forward});
      owners.push_back({a, x});
    }
  }
  for (int round = 0; round < kMostRounds && !starts.empty(); ++round) {
    const std::vector<Pathline> lines = tracer.traceAll(starts, threads);
    for (size_t i = 0; i < lines.size(); ++i)
      seeds[owners[i].first].push_back({owners[i].second, destinationOf(lines[i])});
    starts.clear();
    owners.clear();
    for (size_t a = 0; a < areas.size(); ++a) {
      std::vector<Seed>& s = seeds[a];
      std::sort(s.begin(), s.end(), [](const Seed& p, const Seed& q) { return p.x < q.x; });
      const double tolerance = kSplitTolerance * (areas[a].x1 - areas[a].x0);
      for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i].destination == s[i + 1].destination || s[i + 1].x - s[i].x <= tolerance) continue;
        const double middle = 0.5 * (s[i].x + s[i + 1].x);
        if (middle <= s[i].x || middle >= s[i + 1].x) continue;
        starts.push_back({middle, startZ, Direction::forward});
        owners.push_back({a, middle});
      }
    }
  }

  const double negligible = kNegligibleArea * std::fabs(budget.recharge);
  for (size_t a = 0; a < areas.size(); ++a) {
    const std::vector<Seed>& s = seeds[a];
    if (s.empty()) continue;
    // Runs of one destination; each ends midway between its last seed and the next.
    std::vector<Run> runs;
    double runBegin = areas[a].x0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (i + 1 < s.size() && s[i + 1].destination == s[i].destination) continue;
      const double runEnd = i + 1 == s.size() ? areas[a].x1 : 0.5 * (s[i].x + s[i + 1].x);
      runs.push_back({runBegin, runEnd, s[i].destination});
      runBegin = runEnd;
    }
    // Water that comes up again within its own recharge area does so in the
    // ripples of the truncated series along the top; where it is negligible, its
    // run goes to the system beside it.
    for (size_t r = 0; r < runs.size();) {
      const bool ripple = runs[r].destination < 0 && runs.size() > 1 &&
                          std::fabs(field.topStream(runs[r].x0) - field.topStream(runs[r].x1)) < negligible;
      if (!ripple) {
        ++r;
        continue;
      }
      if (r > 0) {
        runs[r - 1].x1 = runs[r].x1;
      } else {
        runs[r + 1].x0 = runs[r].x0;
      }
      runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
      if (r > 0 && r < runs.size() && runs[r - 1].destination == runs[r].destination) {
        runs[r - 1].x1 = runs[r].x1;
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
      }
      r = 0;
    }
    for (const Run& run : runs) {
      if (run.destination < 0) continue;
      const double psiBegin = field.topStream(run.x0), psiEnd = field.topStream(run.x1);
      const Area& target = areas[static_cast<size_t>(run.destination)];
      const auto psi = [&](double x) { return field.topStream(x); };
      const double up0 = solveMonotone(psi, target.x0, target.x1, psiBegin);
      const double up1 = solveMonotone(psi, target.x0, target.x1, psiEnd);
      FlowSystem system;
      system.recharge = {static_cast<float>(run.x0), static_cast<float>(run.x1)};
      system.discharge = {static_cast<float>(std::min(up0, up1)), static_cast<float>(std::max(up0, up1))};
      system.flux = static_cast<float>(std::fabs(psiBegin - psiEnd));
      const bool highest = highX >= areas[a].x0 && highX <= areas[a].x1;
      const bool lowest = lowX >= target.x0 && lowX <= target.x1;
      if (highest && lowest)
        system.kind = FlowSystemKind::regional;
      else if (std::abs(static_cast<int>(a) - run.destination) == 1)
        system.kind = FlowSystemKind::local;
      else
        system.kind = FlowSystemKind::intermediate;
      budget.flowSystems.push_back(system);
    }
  }
  return budget;
}

std::vector<PathlineStart> waterTableStarts(const SectionField& field,
                                            const std::vector<Interval>& rechargeAreas, int count) {
  std::vector<PathlineStart> starts;
  double total = 0.0;
  for (const Interval& area : rechargeAreas) total += static_cast<double>(area.x1) - area.x0;
  if (count <= 0 || !(total > 0.0)) return starts;
  const double z = field.top() - belowWaterTable(field);
  size_t area = 0;
  double before = 0.0;  // recharge length left of the current area
  for (int i = 0; i < count; ++i) {
    const double position = total * (i + 0.5) / count;
    while (area + 1 < rechargeAreas.size() &&
           position > before + (static_cast<double>(rechargeAreas[area].x1) - rechargeAreas[area].x0)) {
      before += static_cast<double>(rechargeAreas[area].x1) - rechargeAreas[area].x0;
      ++area;
    }
    starts.push_back({rechargeAreas[area].x0 + (position - before), z, Direction::forward});
  }
  return starts;
}

}  // namespace quorlan::analysis
