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
    const size_t n = std::min(
        {static_cast<size_t>(std::max(s.wellCount, 0)), s.wellX.size(), s.wellY.size(), s.wellRate.size()});
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) out << ',';
      out << "{\"x\":" << realText(s.wellX[i], true) << ",\"y\":" << realText(s.wellY[i], true)
          << ",\"rate\":" << realText(s.wellRate[i], true) << '}';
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
  json.integer("problemType", s.problemType);
  json.integer("nx", s.nx);
  json.integer("nz", s.nz);
  json.integer("resultNx", s.resultNx);
  json.integer("resultNz", s.resultNz);
  json.real("headMin", s.headMin);
  json.real("headMax", s.headMax);
  json.real("psiMin", s.psiMin);
  json.real("psiMax", s.psiMax);
  json.real("headInterval", s.headInterval);
  json.real("psiInterval", s.psiInterval);
  json.integer("headLevelCount", s.headLevelCount);
  json.integer("psiLevelCount", s.psiLevelCount);
  json.integer("levelCount", s.levelCount);
  json.list("headLevels", s.headLevels, s.headLevelCount);
  json.list("psiLevels", s.psiLevels, s.psiLevelCount);
  json.real("headContourMin", s.headContourMin);
  json.real("headContourMax", s.headContourMax);
  json.real("psiContourMin", s.psiContourMin);
  json.real("psiContourMax", s.psiContourMax);
  json.integer("psiBandCount", s.psiBandCount);
  json.list("psiBandEnd", s.psiBandEnd, s.psiBandCount);
  json.wells("wells", s);
  json.milliseconds("calculateMs", calculateMs);
  json.finish();
}

}  // namespace quorlan::cli
