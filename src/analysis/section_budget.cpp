#include "analysis/section_budget.h"

#include <algorithm>
#include <cmath>

namespace quorlan::analysis {

namespace {

constexpr int kFewestTopSamples = 512;
constexpr int kMostTopSamples = 8192;
constexpr int kConvergedTopSamples = 4096;
constexpr int kHingeBisections = 48;
constexpr double kNegligibleArea = 1e-3;  // of the total recharge
constexpr int kSeedsPerArea = 16;
constexpr double kSplitTolerance = 1e-4;  // of the recharge area's length
constexpr int kMostRounds = 64;
constexpr double kStartDepthFraction = 1e-6;  // of the section's larger side
constexpr double kNegligibleSystem = 1e-3;    // of the total recharge

struct Area {
  double x0, x1;
  bool recharge;
};

// The vertical flux through the top. A converged series gives it at the point; a
// truncated one (the layered section's) ripples along the top at the wavelength
// of its last term, so there it is K dpsi/dx averaged over that wavelength, a
// difference of psi across the window (one-sided at the ends), which sees through
// the ripples to the flux they ride on.
double verticalFluxAtTop(const SectionField& field, double x) {
  const double wavelength = field.shortestWavelength();
  if (wavelength <= 0.0) return field.flux(x, field.top()).z;
  const Domain& d = field.domain();
  const double left = std::max(d.xMin, x - 0.5 * wavelength), right = std::min(d.xMax, x + 0.5 * wavelength);
  return (field.topStream(right) - field.topStream(left)) / (right - left);
}

// The x in [x0, x1] where f changes from f(x0)'s side of 0 to the other (f(x0)
// and f(x1) on opposite sides).
template <typename F>
double bisectSign(F f, double x0, double x1) {
  const bool startSide = f(x0) < 0.0;
  for (int k = 0; k < kHingeBisections; ++k) {
    const double middle = 0.5 * (x0 + x1);
    if (middle <= x0 || middle >= x1) break;
    ((f(middle) < 0.0) == startSide ? x0 : x1) = middle;
  }
  return 0.5 * (x0 + x1);
}

// The areas along the top, left to right, alternating, and the hinges between.
//
// A hinge is a sign change of the vertical flux through the water table where the
// flux on both sides exceeds kHingeTolerance of its largest value; a stretch where
// it stays below that between a recharge and a discharge area gives one hinge, at
// the middle of the stretch. (In a shallow section under a straight water table
// the flux is exponentially small over most of the length, and its sign there is
// rounding noise.) The largest value is that of the samples, which lie at the
// centres of equal parts of the top: at the ends themselves the flux is infinite.
//
// The truncated series of the layered section may still leave ripples of a
// negligible share of the recharge: there areas that carry less than
// kNegligibleArea of it are merged away, the smallest first: each merge removes
// the adjacent pair of turning points of psi along the top that are closest in
// value (an end area, its one turning point).
struct TopProfile {
  std::vector<Area> areas;
  std::vector<double> hinges;
};

TopProfile topProfile(const SectionField& field) {
  const Domain& d = field.domain();
  const double wavelength = field.shortestWavelength();
  const int samples =
      wavelength > 0.0 ? static_cast<int>(std::clamp(std::ceil(4.0 * d.width() / wavelength),
                                                      static_cast<double>(kFewestTopSamples),
                                                      static_cast<double>(kMostTopSamples)))
                       : kConvergedTopSamples;
  const auto sampleX = [&](int i) { return d.xMin + d.width() * (i + 0.5) / samples; };
  const auto flux = [&](double x) { return verticalFluxAtTop(field, x); };
  std::vector<double> q(static_cast<size_t>(samples));
  double largest = 0.0;
  for (int i = 0; i < samples; ++i) {
    q[static_cast<size_t>(i)] = flux(sampleX(i));
    if (std::isfinite(q[static_cast<size_t>(i)])) largest = std::max(largest, std::fabs(q[static_cast<size_t>(i)]));
  }
  const double tolerance = kHingeTolerance * largest;
  // -1 recharge (down), +1 discharge, 0 below the tolerance.
  const auto side = [&](double value) { return value < -tolerance ? -1 : value > tolerance ? 1 : 0; };
  const auto aboveTolerance = [&](double x) { return std::fabs(flux(x)) - tolerance; };

  TopProfile profile;
  std::vector<double>& hinges = profile.hinges;
  int firstSide = 0, lastSide = 0, lastIndex = -1;
  for (int i = 0; i < samples; ++i) {
    const int now = side(q[static_cast<size_t>(i)]);
    if (now == 0) continue;
    if (lastSide == 0) {
      firstSide = now;
    } else if (now != lastSide) {
      if (lastIndex == i - 1) {
        hinges.push_back(bisectSign(flux, sampleX(i - 1), sampleX(i)));
      } else {
        // Where the flux falls below the tolerance after the last sample and where
        // it rises above it again before this one; the hinge midway.
        const double from = bisectSign(aboveTolerance, sampleX(lastIndex), sampleX(lastIndex + 1));
        const double to = bisectSign(aboveTolerance, sampleX(i - 1), sampleX(i));
        hinges.push_back(0.5 * (from + to));
      }
    }
    lastSide = now;
    lastIndex = i;
  }

  // Turning points with the ends, and the stream function at each.
  std::vector<double> x{d.xMin};
  x.insert(x.end(), hinges.begin(), hinges.end());
  x.push_back(d.xMax);
  std::vector<double> turning;
  for (double at : x) turning.push_back(field.topStream(at));
  bool startsDown = firstSide <= 0;
  double recharge = 0.0;
  for (size_t a = 0; a + 1 < x.size(); ++a)
    if ((a % 2 == 0) == startsDown) recharge += turning[a] - turning[a + 1];
  const double negligible = wavelength > 0.0 ? kNegligibleArea * std::fabs(recharge) : 0.0;
  for (;;) {
    const size_t areas = x.size() - 1;
    if (areas <= 1) break;
    size_t smallest = areas;
    double smallestFlux = negligible;
    for (size_t a = 0; a < areas; ++a) {
      const double areaFlux = std::fabs(turning[a + 1] - turning[a]);
      if (areaFlux < smallestFlux) smallestFlux = areaFlux, smallest = a;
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

// Toth's (1963) kinds of flow systems:
//   local:        its recharge and discharge areas are adjacent (a high and the
//                 low next to it);
//   intermediate: at least one high or low lies between them, but the system
//                 does not span the basin;
//   regional:     it runs from the main divide to the valley bottom, the lowest
//                 discharge area: from the area at the water table's higher end to
//                 the one at its lower end.
// A system that is both (a basin of one recharge and one discharge area) is
// regional.
FlowSystemKind flowSystemKind(bool basinWide, bool adjacent) {
  if (basinWide) return FlowSystemKind::regional;
  return adjacent ? FlowSystemKind::local : FlowSystemKind::intermediate;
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
  // The section's sides are the basin's main divide, the higher end of the water
  // table, and its valley bottom, the lower end (Toth, 1963); with ends of one
  // height either may be the divide.
  const double leftHead = field.seriesAt(field.domain().xMin, field.top()).head;
  const double rightHead = field.seriesAt(field.domain().xMax, field.top()).head;
  const int last = static_cast<int>(areas.size()) - 1;
  const auto basinWide = [&](int from, int to) {
    const bool rightward = from == 0 && to == last && leftHead >= rightHead;
    const bool leftward = from == last && to == 0 && rightHead >= leftHead;
    return from != to && (rightward || leftward);
  };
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
      system.kind = flowSystemKind(basinWide(static_cast<int>(a), run.destination),
                                   std::abs(static_cast<int>(a) - run.destination) == 1);
      budget.flowSystems.push_back(system);
    }
  }
  mergeNegligibleSystems(budget);
  return budget;
}

void mergeNegligibleSystems(SectionBudget& budget) {
  std::vector<FlowSystem>& systems = budget.flowSystems;
  // The recharge area of each system: the one holding the middle of its part.
  std::vector<size_t> areaOf;
  for (const FlowSystem& s : systems) {
    const double middle = 0.5 * (static_cast<double>(s.recharge.x0) + s.recharge.x1);
    size_t area = 0;
    while (area + 1 < budget.rechargeAreas.size() && middle > budget.rechargeAreas[area].x1) ++area;
    areaOf.push_back(area);
  }
  const double negligible = kNegligibleSystem * std::fabs(static_cast<double>(budget.recharge));
  for (;;) {
    size_t smallest = systems.size();
    for (size_t i = 0; i < systems.size(); ++i)
      if (systems[i].flux < negligible && (smallest == systems.size() || systems[i].flux < systems[smallest].flux))
        smallest = i;
    if (smallest == systems.size()) return;
    const bool hasLeft = smallest > 0 && areaOf[smallest - 1] == areaOf[smallest];
    const bool hasRight = smallest + 1 < systems.size() && areaOf[smallest + 1] == areaOf[smallest];
    if (hasLeft || hasRight) {
      const size_t into = hasLeft && (!hasRight || systems[smallest - 1].flux >= systems[smallest + 1].flux)
                              ? smallest - 1
                              : smallest + 1;
      FlowSystem& target = systems[into];
      target.recharge.x0 = std::min(target.recharge.x0, systems[smallest].recharge.x0);
      target.recharge.x1 = std::max(target.recharge.x1, systems[smallest].recharge.x1);
      target.flux += systems[smallest].flux;
      ++budget.mergedFlowSystems;
    } else {
      ++budget.droppedFlowSystems;
    }
    systems.erase(systems.begin() + static_cast<std::ptrdiff_t>(smallest));
    areaOf.erase(areaOf.begin() + static_cast<std::ptrdiff_t>(smallest));
  }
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
