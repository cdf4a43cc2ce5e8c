/*
 * Reads which parameters vary, draws their values for one realisation and writes them into a
 * problem's state. Names take one of two routes throughout: element values are looked up in the
 * problem's elements, the others in the parameter table with an optional layer. Parsing checks an
 * element's name by form only, so variedElementsRefusal or storeValues must still find it in the
 * problem. Values are matched to parameters by position, so drawing and storing need the same list
 * in the same order.
 */
#include "ensemble/varied_parameters.h"

#include <cmath>

#include "ensemble/element_values.h"
#include "ensemble/random_stream.h"
#include "model/named_fields.h"
#include "model/parameters.h"
#include "model/std_fallbacks.h"

namespace quorlan::ensemble {

namespace {

// A null parameter means the name was not recognised; layer -1 means that no index was given.
struct Named {
  const Parameter* parameter = nullptr;
  int layer = -1;
};

// "name" or "name[k]".
Named namedParameter(std::string_view name) {
  const size_t open = name.find('[');
  if (open == std::string_view::npos) return {parameterNamed(name), -1};
  // The length is tested first, so the two characters after '[' exist when they are read. Exactly
  // one digit from 0 to 2 and a closing bracket may follow: "[3]" and "[10]" both give an empty
  // result.
  if (name.size() != open + 3 || name[open + 2] != ']' || name[open + 1] < '0' || name[open + 1] > '2')
    return {};
  return {parameterNamed(name.substr(0, open)), name[open + 1] - '0'};
}

std::string shown(double value) {
  return fallback::toCharsShortest(value);
}

std::string shown(float value) {
  return fallback::toCharsShortest(value);
}

}  // namespace

std::variant<VariedParameter, std::string> parseVariedParameter(std::string_view text) {
  const size_t equals = text.find('=');
  // The split is at the first '=', so a later one stays in the distribution's text; an empty name
  // is refused here.
  if (equals == std::string_view::npos || equals == 0)
    return "expected NAME=DIST, got '" + std::string(text) + "'";
  const std::string name(text.substr(0, equals));
  // Element names are handled first because the parameter table does not know them and would
  // report them as unknown.
  if (isElementValueName(name)) {
    // A plan element's value: its form now, the element itself once the problem is known.
    if (auto refusal = elementValueNameRefusal(name)) return *refusal;
    auto distribution = parseDistribution(text.substr(equals + 1));
    if (auto* error = std::get_if<std::string>(&distribution)) return name + ": " + *error;
    return VariedParameter{name, std::get<Distribution>(std::move(distribution))};
  }
  const Named named = namedParameter(name);
  if (named.parameter == nullptr) return "unknown parameter '" + name + "' (see the fields for --set)";
  if (named.parameter->part != ParameterPart::problem)
    return name + " is a display scale, which no result depends on";
  if (named.parameter->value == ParameterValue::gridSize) return name + " is a grid size and cannot vary";
  // A layered parameter needs an index and a single real must not have one; the next test covers
  // the reverse case.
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
  // Grids of 3 and 2 values: realisation 4 takes index (4 / 1) % 3 = 1 of the first and (4 / 3) %
  // 2 = 1 of the second. Realisation 6 is back at the first value of both.
  uint64_t stride = 1;  // of the next grid: the combinations of the grids before it
  for (const VariedParameter& parameter : varied) {
    if (parameter.distribution.kind == DistributionKind::grid) {
      const auto size = static_cast<uint64_t>(gridSize(parameter.distribution));
      values.push_back(gridValue(parameter.distribution, static_cast<int64_t>((realisation / stride) % size)));
      // Holds the product at the maximum instead of letting it wrap round. Any smaller realisation
      // divided by it gives 0, so the grids that follow stay at their first value.
      stride = stride > UINT64_MAX / size ? UINT64_MAX : stride * size;
      continue;
    }
    // The stream is chosen by the parameter's name, not its place in the list, so adding or
    // reordering other parameters leaves this draw unchanged.
    values.push_back(
        quantile(parameter.distribution, uniformDraw(seed, realisation, streamOfName(parameter.name))));
  }
  return values;
}

// Works in two stages: every value is rounded and checked first, and the state is written only
// after the last check that can refuse. `values` must hold an entry for each varied parameter.
std::optional<std::string> storeValues(std::span<const VariedParameter> varied, std::span<const double> values,
                                       ProblemState& state) {
  std::vector<float> stored(values.size());
  bool elements = false;
  for (size_t i = 0; i < varied.size(); ++i) {
    if (isElementValueName(varied[i].name)) {
      stored[i] = static_cast<float>(values[i]);
      // Looked up only to refuse a missing element early; the writes into the trial copy below
      // rely on this having succeeded.
      const auto place = elementValue(state.problem, varied[i].name);
      if (auto* error = std::get_if<std::string>(&place)) return *error;
      // Tested after the rounding to float, since a draw of 1e39 is finite as a double but too
      // large for a float.
      if (!std::isfinite(stored[i]))
        return varied[i].name + " drew " + shown(values[i]) + ", beyond single precision";
      elements = true;
      continue;
    }
    const Named named = namedParameter(varied[i].name);
    stored[i] = static_cast<float>(values[i]);
    // The field is looked up here as well because the last loop writes through that pointer
    // without testing it.
    if (named.parameter == nullptr || realFieldNamed(state, varied[i].name) == nullptr)
      return "unknown parameter '" + varied[i].name + "'";
    if (!std::isfinite(stored[i]))
      return varied[i].name + " drew " + shown(values[i]) + ", beyond single precision";
    // The rule is applied to the rounded value, the one that would be stored, and the words show
    // that value too.
    if (auto broken = ruleBroken(*named.parameter, stored[i], named.layer))
      return (named.layer >= 0 ? varied[i].name.substr(0, varied[i].name.find('[')) + " " : varied[i].name + " ") +
             *broken + ", got " + shown(stored[i]);
  }
  if (elements) {
    // The elements' rules hold across values (a bed resistance needs a width),
    // so they are checked on the values stored, and the old ones put back.
    ProblemDefinition trial = state.problem;
    // All element values go into the copy before any rule is tested, so that values depending on
    // each other are judged together and not against old ones.
    for (size_t i = 0; i < varied.size(); ++i)
      if (isElementValueName(varied[i].name)) *std::get<float*>(elementValue(trial, varied[i].name)) = stored[i];
    // These lists hold the element values alone, since broken->name is an index into `names`, not
    // into `varied`. The inner `values` hides the function's argument.
    std::vector<std::string> names;
    std::vector<float> values;
    for (size_t i = 0; i < varied.size(); ++i)
      if (isElementValueName(varied[i].name)) names.push_back(varied[i].name), values.push_back(stored[i]);
    if (auto broken = elementRuleBroken(trial, names))
      return names[broken->name] + ": " + broken->words + ", got " + shown(values[broken->name]);
    // Only the wells and the elements are taken back from the copy; the rest of it is discarded.
    state.problem.wells = std::move(trial.wells);
    state.problem.elements = std::move(trial.elements);
  }
  // Comes last because nothing after the element rules can refuse, so a refusal leaves these
  // fields untouched.
  for (size_t i = 0; i < varied.size(); ++i)
    if (!isElementValueName(varied[i].name)) *realFieldNamed(state, varied[i].name) = stored[i];
  return std::nullopt;
}

}  // namespace quorlan::ensemble

namespace quorlan::ensemble {

// elementValue hands out a pointer for writing, so the lookup runs on a copy and the caller's
// problem stays constant. Parameters that are not element values are passed over.
std::optional<std::string> variedElementsRefusal(std::span<const VariedParameter> varied,
                                                 const ProblemDefinition& problem) {
  ProblemDefinition copy = problem;
  for (const VariedParameter& parameter : varied)
    if (isElementValueName(parameter.name)) {
      const auto place = elementValue(copy, parameter.name);
      if (auto* error = std::get_if<std::string>(&place)) return *error;
    }
  return std::nullopt;
}

}  // namespace quorlan::ensemble
