/*
 * Writes an ensemble's scalar samples as two CSV tables, one summarising each quantity over the
 * realisations and one listing the values realisation by realisation. Both writers pass names
 * through field and numbers through csvNumber, so quoting and precision agree between the tables.
 * The second also asks the sampler for the varied values again, instead of reading them from the
 * samples.
 */
#include "cli/ensemble_csv.h"

#include <string>

#include "model/number_text.h"

namespace quorlan::cli {

namespace {

std::string csvNumber(double value) { return text::formatG(value, 9); }

// A name as a CSV field: quoted where it holds a comma or a quote.
std::string field(const std::string& name) {
  // A plain name goes out unchanged; otherwise it is wrapped in quotes and each inner quote
  // doubled, so a"b becomes "a""b".
  if (name.find_first_of(",\"") == std::string::npos) return name;
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

void writeStatisticsCsv(const ensemble::ScalarSamples& samples, std::ostream& out) {
  out << "quantity,realisations,finite,finiteShare,finiteShareStderr,mean,meanStderr,sd,sdStderr,min";
  for (const double p : ensemble::kSummaryQuantiles) {
    // Pads to two digits: 0.05 gives "5" and so p05, while 0.5 gives p50. Anything from 0.095 up
    // rounds to 10 or more and needs no zero.
    const std::string percent = (p < 0.095 ? "0" : "") + text::formatF(100.0 * p, 0);
    out << ",p" << percent << ",p" << percent << "Stderr";
  }
  out << ",max\n";
  const std::vector<ensemble::ScalarStatistics> statistics = samples.statistics();
  for (size_t k = 0; k < statistics.size(); ++k) {
    const ensemble::ScalarStatistics& s = statistics[k];
    std::string line = field(samples.names()[k]) + ',' + std::to_string(s.count) + ',' + std::to_string(s.finite) +
                       ',' + csvNumber(s.finiteShare) + ',' + csvNumber(s.finiteShareError) + ',' + csvNumber(s.mean) + ',' +
                       csvNumber(s.meanError) + ',' + csvNumber(s.sd) + ',' + csvNumber(s.sdError) + ',' + csvNumber(s.min);
    // The header took its quantile columns from kSummaryQuantiles, so these must come in the same
    // order and number.
    for (const ensemble::QuantileEstimate& q : s.quantiles)
      line += ',' + csvNumber(q.value) + ',' + csvNumber(q.standardError);
    out << line << ',' << csvNumber(s.max) << '\n';
  }
}

// The seed must be the one the ensemble ran with, or the varied columns would not belong to the
// results beside them.
void writeRealisationTable(const ensemble::ScalarSamples& samples, const ensemble::Sampler& sampler,
                           uint64_t seed, std::ostream& out) {
  std::string header = "realization";
  for (const ensemble::VariedParameter& v : sampler.varied()) header += ',' + field(v.name);
  for (const std::string& name : samples.names()) header += ',' + field(name);
  out << header << '\n';
  const std::vector<int64_t> numbers = samples.numbers();
  const std::vector<double> values = samples.values();
  const size_t width = samples.names().size();
  for (size_t k = 0; k < numbers.size(); ++k) {
    std::string line = std::to_string(numbers[k]);
    // The values as the problem held them (single precision).
    for (const double v : sampler.values(seed, static_cast<uint64_t>(numbers[k])))
      line += ',' + text::formatG(static_cast<float>(v), 9);
    // The values lie realisation after realisation: with 3 quantities, quantity 1 of row 2 is at 2
    // * 3 + 1 = 7.
    for (size_t s = 0; s < width; ++s) line += ',' + csvNumber(values[k * width + s]);
    out << line << '\n';
  }
}

}  // namespace quorlan::cli
