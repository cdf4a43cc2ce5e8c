#include "ensemble/varied_parameters.h"

#include <charconv>
#include <cmath>

#include "ensemble/random_stream.h"
#include "model/named_fields.h"
#include "model/parameters.h"

namespace quorlan::ensemble {

namespace {

struct Named {
  const Parameter* parameter = nullptr;
  int layer = -1;
};

// "name" or "name[k]".
Named namedParameter(std::string_view name) {
  const size_t open = name.find('[');
  if (open == std::string_view::npos) return {parameterNamed(name), -1};
  if (name.size() != open + 3 || name[open + 2] != ']' || name[open + 1] < '0' || name[open + 1] > '2')
    return {};
  return {parameterNamed(name.substr(0, open)), name[open + 1] - '0'};
}

std::string shown(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string shown(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::variant<VariedParameter, std::string> parseVariedParameter(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0)
    return "expected NAME=DIST, got '" + std::string(text) + "'";
  const std::string name(text.substr(0, equals));
  // The seam for the plan's elements: a path to an element's value (such as
  // "headWells[0].head") is to be resolved here and stored by storeValues.
  if (name.find('.') != std::string::npos)
    return name + ": the values of the plan's elements cannot vary yet, only the fields of --set";
  const Named named = namedParameter(name);
  if (named.parameter == nullptr) return "unknown parameter '" + name + "' (see the fields for --set)";
  if (named.parameter->part != ParameterPart::problem)
    return name + " is a display scale, which no result depends on";
  if (named.parameter->value == ParameterValue::gridSize) return name + " is a grid size and cannot vary";
  if (named.parameter->value == ParameterValue::layers && named.layer < 0)
    return name + " holds three layers: vary each as " + name + "[0], " + name + "[1] or " + name + "[2]";
  if (named.parameter->value == ParameterValue::real && named.layer >= 0)
    return name.substr(0, name.find('[')) + " holds one value, not layers";
  auto distribution = parseDistribution(text.substr(equals + 1));
  if (auto* error = std::get_if<std::string>(&distribution)) return name + ": " + *error;
  return VariedParameter{name, std::get<Distribution>(std::move(distribution))};
}

std::vector<double> drawnValues(uint64_t seed, uint64_t realisation, std::span<const VariedParameter> varied) {
  std::vector<double> values;
  values.reserve(varied.size());
  uint64_t stride = 1;  // of the next grid: the combinations of the grids before it
  for (const VariedParameter& parameter : varied) {
    if (parameter.distribution.kind == DistributionKind::grid) {
      const auto size = static_cast<uint64_t>(gridSize(parameter.distribution));
      values.push_back(gridValue(parameter.distribution, static_cast<int64_t>((realisation / stride) % size)));
      stride = stride > UINT64_MAX / size ? UINT64_MAX : stride * size;
      continue;
    }
    values.push_back(
        quantile(parameter.distribution, uniformDraw(seed, realisation, streamOfName(parameter.name))));
  }
  return values;
}

std::optional<std::string> storeValues(std::span<const VariedParameter> varied, std::span<const double> values,
                                       ProblemState& state) {
  std::vector<float> stored(values.size());
  for (size_t i = 0; i < varied.size(); ++i) {
    const Named named = namedParameter(varied[i].name);
    stored[i] = static_cast<float>(values[i]);
    if (named.parameter == nullptr || realFieldNamed(state, varied[i].name) == nullptr)
      return "unknown parameter '" + varied[i].name + "'";
    if (!std::isfinite(stored[i]))
      return varied[i].name + " drew " + shown(values[i]) + ", beyond single precision";
    if (auto broken = ruleBroken(*named.parameter, stored[i], named.layer))
      return (named.layer >= 0 ? varied[i].name.substr(0, varied[i].name.find('[')) + " " : varied[i].name + " ") +
             *broken + ", got " + shown(stored[i]);
  }
  for (size_t i = 0; i < varied.size(); ++i) *realFieldNamed(state, varied[i].name) = stored[i];
  return std::nullopt;
}

}  // namespace quorlan::ensemble
