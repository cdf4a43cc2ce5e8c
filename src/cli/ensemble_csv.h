// The scalars of an ensemble as CSV:
//  - --ensemble-statistics: quantity,realisations,finite,finiteShare,
//    finiteShareStderr,mean,meanStderr,sd,sdStderr,min,p05,p05Stderr,p50,
//    p50Stderr,p95,p95Stderr,max, one row per quantity;
//  - --realization-table: realization, each varied parameter's value as stored in
//    the problem, then each quantity, one row per realisation by number.
// Numbers with 9 significant digits; "inf" for water that never arrives.
#pragma once

#include <cstdint>
#include <ostream>

#include "ensemble/sampler.h"
#include "ensemble/scalar_statistics.h"

namespace quorlan::cli {

void writeStatisticsCsv(const ensemble::ScalarSamples& samples, std::ostream& out);
void writeRealisationTable(const ensemble::ScalarSamples& samples, const ensemble::Sampler& sampler,
                           uint64_t seed, std::ostream& out);

}  // namespace quorlan::cli
