#include "cli/summary_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace quorlan::cli {

namespace {

std::string realText(double value, bool single) {
  if (!std::isfinite(value)) return "null";  // JSON has no infinity or NaN
  char buffer[64];
  const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                             : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

class ObjectWriter {
 public:
  explicit ObjectWriter(std::ostream& out) : out_(out) { out_ << '{'; }
  void finish() { out_ << "}\n"; }

  void integer(const char* key, int64_t value) { name(key) << value; }
  void real(const char* key, float value) { name(key) << realText(value, true); }
  void milliseconds(const char* key, std::optional<double> value) {
    name(key) << (value ? realText(*value, false) : std::string("null"));
  }
  template <typename T>
  void list(const char* key, const std::vector<T>& values, int64_t count) {
    std::ostream& out = name(key);
    out << '[';
    const size_t n = static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(values.size())));
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) out << ',';
      if constexpr (std::is_floating_point_v<T>)
        out << realText(values[i], true);
      else
        out << values[i];
    }
    out << ']';
  }
  void wells(const char* key, const ProblemState& s) {
    std::ostream& out = name(key);
    out << '[';
    for (size_t i = 0; i < s.problem.wells.size(); ++i) {
      const Well& well = s.problem.wells[i];
      if (i > 0) out << ',';
      out << "{\"x\":" << realText(well.x, true) << ",\"y\":" << realText(well.y, true)
          << ",\"rate\":" << realText(well.rate, true) << '}';
    }
    out << ']';
  }

 private:
  std::ostream& name(const char* key) {
    if (!first_) out_ << ',';
    first_ = false;
    return out_ << '"' << key << "\":";
  }
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace

void writeSummaryJson(const ProblemState& s, std::optional<double> calculateMs, std::ostream& out) {
  ObjectWriter json(out);
  json.integer("problemType", s.problem.problemType);
  json.integer("nx", s.problem.nx);
  json.integer("nz", s.problem.nz);
  json.integer("resultNx", s.result.resultNx);
  json.integer("resultNz", s.result.resultNz);
  json.real("headMin", s.result.headMin);
  json.real("headMax", s.result.headMax);
  json.real("psiMin", s.result.psiMin);
  json.real("psiMax", s.result.psiMax);
  json.real("headInterval", s.levels.headInterval);
  json.real("psiInterval", s.levels.psiInterval);
  json.integer("headLevelCount", s.levels.headLevelCount);
  json.integer("psiLevelCount", s.levels.psiLevelCount);
  json.integer("levelCount", s.levels.levelCount);
  json.list("headLevels", s.levels.headLevels, s.levels.headLevelCount);
  json.list("psiLevels", s.levels.psiLevels, s.levels.psiLevelCount);
  json.real("headContourMin", s.levels.headContourMin);
  json.real("headContourMax", s.levels.headContourMax);
  json.real("psiContourMin", s.levels.psiContourMin);
  json.real("psiContourMax", s.levels.psiContourMax);
  json.integer("psiBandCount", s.result.psiBandCount);
  json.list("psiBandEnd", s.result.psiBandEnd, s.result.psiBandCount);
  json.wells("wells", s);
  json.milliseconds("calculateMs", calculateMs);
  json.finish();
}

}  // namespace quorlan::cli
