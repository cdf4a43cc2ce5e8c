// Seeded random parameter sets per problem type through the calculation, the
// drawing, the report and (every 16th) the analysis. Each set is either refused
// with a message and leaves the state bit for bit as it was, or gives finite
// results that keep every invariant, a sane picture, a report without a
// non-finite number and an analysis that holds (hostile_analysis.h).
//
// QUORLAN_HARDENING_CASES=<n> changes the number of sets per type;
// QUORLAN_HARDENING_ONLY=<index> runs one set (to reproduce a failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "common/checking_surface.h"
#include "common/state_checks.h"
#include "hang_watch.h"
#include "hostile_analysis.h"
#include "hostile_case.h"
#include "known_faults.h"
#include "model/document_file.h"
#include "model/parameters.h"
#include "output/report.h"
#include "plot/flow_net_drawing.h"
#include "solvers/calculate.h"
#include "support/polyline_sink.h"
#include "support/registered_kinds.h"

namespace quorlan::hardening {
namespace {

constexpr uint64_t kBaseSeed = 20261218;

int64_t envNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}

int64_t casesPerType() {
#if defined(QUORLAN_HARDENING_REDUCED)
  // Sanitized and debug builds run ten times slower: fewer sets, same generator.
  constexpr int64_t kCases = 1000;
#else
  constexpr int64_t kCases = 10000;
#endif
  return std::max<int64_t>(1, envNumber("QUORLAN_HARDENING_CASES", kCases));
}

// Every traced line: world points finite and inside the grid's coordinates,
// levels finite.
class LineObserver : public PolylineSink {
 public:
  explicit LineObserver(const ProblemState& s) {
    auto range = [](const std::vector<float>& list, int32_t count, float& low, float& high) {
      low = INFINITY;
      high = -INFINITY;
      for (int32_t k = 0; k < count && k < static_cast<int32_t>(list.size()); ++k) {
        low = std::min(low, list[k]);
        high = std::max(high, list[k]);
      }
    };
    range(s.result.xCoords, s.result.resultNx, xLow_, xHigh_);
    range(s.result.zCoords, s.result.resultNz, zLow_, zHigh_);
  }

  void polyline(const char* field, float level, int band,
                const std::vector<std::pair<float, float>>& points) override {
    ++lines_;
    if (!problem_.empty()) return;
    if (!std::isfinite(level)) problem_ = std::string(field) + " line at a non-finite level";
    if (points.size() < 2 || points.size() > 50)
      problem_ = std::string(field) + " piece of " + std::to_string(points.size()) + " points";
    const double xSlack = 1e-5 * std::max(1.0, static_cast<double>(xHigh_) - xLow_);
    const double zSlack = 1e-5 * std::max(1.0, static_cast<double>(zHigh_) - zLow_);
    for (const auto& [x, z] : points) {
      if (!std::isfinite(x) || !std::isfinite(z)) {
        problem_ = std::string(field) + " line with a non-finite point";
      } else if (x < xLow_ - xSlack || x > xHigh_ + xSlack || z < zLow_ - zSlack || z > zHigh_ + zSlack) {
        std::ostringstream out;
        out.precision(9);
        out << field << " band " << band << " level " << level << ": point (" << x << ", " << z
            << ") outside the grid " << xLow_ << ".." << xHigh_ << " x " << zLow_ << ".." << zHigh_;
        problem_ = out.str();
      }
      if (!problem_.empty()) return;
    }
  }

  const std::string& problem() const { return problem_; }
  int64_t lines() const { return lines_; }

 private:
  float xLow_, xHigh_, zLow_, zHigh_;
  std::string problem_;
  int64_t lines_ = 0;
};

// Draws the state with both tracers when asked and checks both pictures.
std::string drawingProblem(const ProblemState& state, bool compareTracers, int64_t& lines) {
  CheckingSurface surface;
  LineObserver observer(state);
  DrawOptions options;
  options.threads = 1;
  options.observer = &observer;
  drawFlowNet(state, surface, options);
  if (!surface.problem().empty()) return "picture: " + surface.problem();
  if (!observer.problem().empty()) return "traced line: " + observer.problem();
  lines += surface.lines();
  // The same state with every annotation on: labels, markers, legend and scale stay
  // sane whatever the numbers they show.
  ProblemState annotated = state;
  annotated.display.annotations.showAll();
  annotated.display.annotations.labelEvery = 1;
  annotated.display.equalDischarge = true;
  CheckingSurface withAnnotations;
  options.observer = nullptr;
  drawFlowNet(annotated, withAnnotations, options);
  if (!withAnnotations.problem().empty()) return "annotated picture: " + withAnnotations.problem();
  if (compareTracers) {
    CheckingSurface reference;
    options.observer = nullptr;
    options.tracer = TracerKind::reference;
    drawFlowNet(state, reference, options);
    if (!reference.problem().empty()) return "picture (reference tracer): " + reference.problem();
    if (reference.calls() != surface.calls() || reference.hash() != surface.hash())
      return "the two tracers draw different pictures (" + std::to_string(surface.calls()) + " and " +
             std::to_string(reference.calls()) + " calls)";
  }
  return {};
}

struct Tally {
  std::mutex mutex;
  int64_t computed = 0;
  int64_t refused = 0;
  int64_t cancelled = 0;  // calculations stopped by their cancel flag
  int64_t failures = 0;
  int64_t lines = 0;
  double slowestMs = 0.0;
  int64_t slowestIndex = -1;
  std::vector<std::string> reports;         // the first failures in full
  std::map<std::string, int64_t> refusals;  // message -> sets
  std::map<std::string, int64_t> failureKinds;
  std::map<std::string, int64_t> knownFaults;  // open fault -> sets that showed it
};

// A failure without its numbers, so failures of one kind count together.
std::string failureKind(const std::string& failure) {
  std::string kind;
  for (const char c : failure.substr(0, failure.find('\n'))) {
    if (c >= '0' && c <= '9') {
      if (kind.empty() || kind.back() != '#') kind += '#';
    } else {
      kind += c;
    }
  }
  return kind.substr(0, 120);
}

// Runs set `index`; returns what went wrong, or an empty string.
std::string runCase(int32_t problemType, int64_t index, Tally& tally, double& calculateMs) {
  const uint64_t seed = mixSeed(kBaseSeed ^ (uint64_t{static_cast<uint32_t>(problemType)} << 40) ^
                                static_cast<uint64_t>(index));
  HostileCase c = makeHostileCase(problemType, seed);
  if (std::string p = structuralProblem(c.state); !p.empty()) return "the generated state breaks " + p;
  const ProblemState before = c.state;

  CalculationOptions options;
  options.threads = c.threads;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<std::string> refusal = calculate(c.state, options);
  calculateMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  std::mt19937_64 random(seed ^ 0x5eed);
  int64_t lines = 0;
  if (refusal) {
    if (refusal->empty()) return "refused with an empty message";
    if (std::string field = firstDifference(c.state, before); !field.empty())
      return "the refusal \"" + *refusal + "\" changed " + field;
    if (c.typical && c.mustRefuse.empty()) return "an ordinary set was refused: " + *refusal;
    std::ostringstream report;
    writeReport(c.state, report);  // must not fail on whatever the state holds
    if (std::string p = drawingProblem(c.state, index % 8 == 0, lines); !p.empty())
      return "refused state: " + p;
    std::lock_guard lock(tally.mutex);
    ++tally.refused;
    ++tally.refusals[*refusal];
    tally.lines += lines;
    return {};
  }

  if (!c.mustRefuse.empty()) return "computed although it must be refused (" + c.mustRefuse + ")";
  if (std::string p = calculatedResultProblem(c.state); !p.empty()) return "after the calculation: " + p;

  // A state calculated from finite parameters that keep their declared rules
  // (model/parameters.h: what every front lets in) can be saved.
  const bool enterable = nonFiniteField(before).empty() && !brokenParameter(before);
  if (enterable) {
    if (auto problem = documentProblem(c.state)) return "the calculated state cannot be saved: " + *problem;
  }

  if (index % 4 == 0 && enterable) {
    // The document of the result reads back, and writing what was read gives the
    // same bytes (the file's decimal digits are a fixed point after one round).
    std::ostringstream first;
    writeDocument(c.state, first);
    std::istringstream in(first.str());
    ProblemState reopened;
    if (auto failure = readDocument(in, reopened)) return "the saved result does not reopen: " + *failure;
    if (std::string p = structuralProblem(reopened); !p.empty()) return "the reopened result breaks " + p;
    std::ostringstream second;
    writeDocument(reopened, second);
    if (second.str() != first.str()) {
      const std::string a = first.str(), b = second.str();
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      const size_t from = at > 40 ? at - 40 : 0;
      return "the reopened result is written differently from byte " + std::to_string(at) + ": \"" +
             a.substr(from, 80) + "\" then \"" + b.substr(from, 80) + "\"";
    }
    if (std::string p = drawingProblem(reopened, false, lines); !p.empty())
      return "the reopened result: " + p;
  }

  std::ostringstream report;
  writeReport(c.state, report);
  if (auto word = nonFiniteWord(report.str())) return "the report shows \"" + *word + "\"";

  if (index % 16 == 8) {
    // Cancelled as soon as it reports progress: either it had finished by then, with
    // the same results, or it is cancelled and leaves the state as it was.
    ProblemState cancelled = before;
    std::atomic<bool> stop{false};
    CalculationOptions cancelling;
    cancelling.threads = 2;
    cancelling.cancel = &stop;
    cancelling.progress = [&stop](double) { stop = true; };
    if (auto refusal = calculate(cancelled, cancelling)) {
      {
        std::lock_guard lock(tally.mutex);
        ++tally.cancelled;
      }
      if (std::string field = firstDifference(cancelled, before); !field.empty())
        return "a cancelled calculation (\"" + *refusal + "\") changed " + field;
    } else if (std::string field = firstDifference(cancelled, c.state); !field.empty()) {
      return "a calculation that was not cancelled in time differs in " + field;
    }
  }
  if (index % 16 == 0) {
    // Running it again, on any number of threads, changes nothing.
    ProblemState again = c.state;
    CalculationOptions other;
    other.threads = 3;
    if (auto second = calculate(again, other)) return "the second calculation was refused: " + *second;
    if (std::string field = firstDifference(again, c.state); !field.empty())
      return "a second calculation changed " + field;
  }

  if (std::string p = drawingProblem(c.state, index % 8 == 0, lines); !p.empty()) return p;
  if (index % 16 == 0)
    if (std::string p = analysisProblem(c.state, index / 16); !p.empty())
      return "analysis (" + describeParameters(c.state) + "): " + p;
  if (index % 3 == 0) {
    ProblemState shown = c.state;
    scrambleDisplay(shown, random);
    if (std::string p = structuralProblem(shown); !p.empty()) return "scrambled display breaks " + p;
    if (std::string p = drawingProblem(shown, index % 24 == 0, lines); !p.empty())
      return "with hostile display choices (" + describeParameters(shown) + "): " + p;
  }
  std::lock_guard lock(tally.mutex);
  ++tally.computed;
  tally.lines += lines;
  return {};
}

class HostileParameters : public ::testing::TestWithParam<int32_t> {};

TEST_P(HostileParameters, RefusedOrFiniteAndDrawable) {
  const int32_t problemType = GetParam();
  const int64_t only = envNumber("QUORLAN_HARDENING_ONLY", -1);
  const int64_t first = only >= 0 ? only : 0;
  const int64_t end = only >= 0 ? only + 1 : casesPerType();
  const int workers =
      only >= 0 ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));

  Tally tally;
  HangWatch watch(workers);
  std::atomic<int64_t> next{first};
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (int64_t index = next++; index < end; index = next++) {
        watch.begin(w, "problem type " + std::to_string(problemType) + ", set " + std::to_string(index));
        double ms = 0.0;
        const std::string failure = runCase(problemType, index, tally, ms);
        watch.end(w);
        std::lock_guard lock(tally.mutex);
        if (ms > tally.slowestMs) tally.slowestMs = ms, tally.slowestIndex = index;
        if (failure.empty()) continue;
        if (const char* fault = openFaultOf(failure)) {
          ++tally.knownFaults[fault];
          continue;
        }
        ++tally.failures;
        // The first set of each kind in full.
        if (++tally.failureKinds[failureKind(failure)] == 1 && tally.reports.size() < 20) {
          const uint64_t seed = mixSeed(kBaseSeed ^ (uint64_t{static_cast<uint32_t>(problemType)} << 40) ^
                                        static_cast<uint64_t>(index));
          tally.reports.push_back("set " + std::to_string(index) + ": " + failure + "\n" +
                                  describeParameters(makeHostileCase(problemType, seed).state));
        }
      }
    });
  }
  for (std::thread& t : pool) t.join();

  std::printf(
      "problem type %d: %lld sets, %lld computed, %lld refused, %lld cancelled on request, %lld line calls; "
      "slowest calculation %.1f ms (set %lld)\n",
      problemType, static_cast<long long>(end - first), static_cast<long long>(tally.computed),
      static_cast<long long>(tally.refused), static_cast<long long>(tally.cancelled),
      static_cast<long long>(tally.lines), tally.slowestMs, static_cast<long long>(tally.slowestIndex));
  for (const auto& [message, sets] : tally.refusals)
    std::printf("  %6lld x %s\n", static_cast<long long>(sets), message.c_str());
  for (const auto& [fault, sets] : tally.knownFaults)
    std::printf("  known fault %s (reported, open): %lld sets\n", fault.c_str(),
                static_cast<long long>(sets));
  for (const auto& [kind, sets] : tally.failureKinds)
    std::printf("  FAILED %6lld x %s\n", static_cast<long long>(sets), kind.c_str());
  std::string listing;
  for (const std::string& r : tally.reports) listing += r + "\n";
  EXPECT_EQ(tally.failures, 0) << listing;
}

INSTANTIATE_TEST_SUITE_P(ProblemTypes, HostileParameters,
                         ::testing::ValuesIn(quorlan::testing::registeredProblemTypes()),
                         quorlan::testing::kindTestName);

}  // namespace
}  // namespace quorlan::hardening
