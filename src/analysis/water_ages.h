// How old the water of a section is: the age field, its contours, and the
// transit-time distribution of the water leaving through the discharge areas.
//
// The age at a point is its backward travel time to the water table (Cardenas
// 2007; Cardenas and Jiang 2010): a pathline traced against the flow from the
// point ends where that water entered. Nodes whose backward pathline reaches no
// recharge point (the time or step limit, a stagnant zone) get the time limit and
// are marked stagnant.
//
// The transit-time distribution weighs each streamtube by the water it carries:
// every discharge area is split into parts of equal discharge (K psi along the
// top rises by the same amount over each), a backward pathline is traced from the
// middle of each part in K psi, and its travel time is the transit time of that
// part's water. Since K psi is constant along a streamline, the weights are exact
// and add up to the discharge, which equals the recharge.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/pathline.h"
#include "analysis/section_budget.h"
#include "analysis/section_field.h"
#include "plot/contour_tracer.h"

namespace quorlan::analysis {

inline constexpr int kDefaultAgeColumns = 201;
inline constexpr int kDefaultAgeRows = 101;
inline constexpr int kMostAgeNodes = 1'000'000;
inline constexpr int kDefaultTransitSamples = 2000;

// The age at the nodes of an evenly spaced grid over the section, node (i, j) at
// nodeIndex(i, j, rows): column i at xs[i], row j at zs[j] from the base up.
struct AgeField {
  std::vector<float> xs;
  std::vector<float> zs;
  std::vector<float> age;        // days
  std::vector<float> rechargeX;  // where the water entered (NaN for a stagnant node)
  std::vector<int32_t> flowSystem;  // index into the budget's flow systems, -1 when none
  std::vector<uint8_t> stagnant;    // 1: no recharge point reached, age = the time limit
  // Bit for bit, so that two fields with the same stagnant nodes (NaN) are equal.
  bool operator==(const AgeField&) const;
};

// The age field on columns x rows evenly spaced nodes; the top row lies just
// below the water table, where the water table pathlines start. The budget gives
// the flow systems.
AgeField ageField(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                  int columns, int rows, int threads = 0);

// The same at the nodes of given columns and rows (a calculation's grid). Nodes
// on or beyond the domain's edges are taken just inside it.
AgeField ageFieldAt(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                    std::vector<float> xs, std::vector<float> zs, int threads = 0);

// Percentiles of a discharge-weighted distribution of travel times, in days.
struct TransitTimeStatistics {
  double mean = 0.0;
  double median = 0.0;
  double p05 = 0.0;
  double p95 = 0.0;
  double discharge = 0.0;  // m2/day per metre: the water the statistics weigh
  int samples = 0;
  int stagnant = 0;  // samples that reached the time limit before any recharge point
  bool operator==(const TransitTimeStatistics&) const = default;
};

// One sampled streamtube: where it discharges and recharges, its transit time, the
// discharge it carries, and its flow system (-1 when none).
struct TransitSample {
  double dischargeX = 0.0;
  double rechargeX = 0.0;
  double time = 0.0;
  double weight = 0.0;
  int flowSystem = -1;
  bool stagnant = false;
  bool operator==(const TransitSample&) const;  // bit for bit: a stagnant sample's rechargeX is NaN
};

struct TransitTimes {
  TransitTimeStatistics whole;
  std::vector<TransitTimeStatistics> systems;  // one per flow system of the budget
  std::vector<TransitSample> samples;          // in discharge-area order, left to right
  bool operator==(const TransitTimes&) const = default;
};

// The distribution from about `samples` streamtubes spread over the discharge
// areas in proportion to their discharge (at least one each).
TransitTimes transitTimes(const SectionField& field, const PathlineTracer& tracer, const SectionBudget& budget,
                          int samples = kDefaultTransitSamples, int threads = 0);

// Weighted statistics of samples (time, weight): the mean, and the percentiles of
// the distribution that puts each sample's weight at its time, read between the
// samples' midpoints of cumulative weight.
TransitTimeStatistics weightedStatistics(std::vector<TransitSample> samples);

// The flow system whose recharge sub-interval holds x; -1 when none does.
int flowSystemAt(const SectionBudget& budget, double x);

// A traced age contour: the level in days and its points.
struct AgeContour {
  float days = 0.0f;
  std::vector<quorlan::WorldPoint> points;
  bool operator==(const AgeContour&) const = default;
};

// The contours of the age field at the given times (days), each line whole.
std::vector<AgeContour> ageContours(const AgeField& ages, const std::vector<float>& days);

}  // namespace quorlan::analysis
