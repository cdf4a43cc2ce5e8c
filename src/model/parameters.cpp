/*
 * Holds the table of user-settable parameters and checks values against the rule each entry names.
 * The checks build on one another: ruleWords judges a single number, the ruleBroken overloads add
 * the layer or walk a list, and brokenParameter applies them to values stored in a state, reached
 * by name through named_fields. An empty result means that no rule was broken.
 */
#include "model/parameters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/limits.h"
#include "model/named_fields.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

using V = ParameterValue;
using R = ValueRule;
using P = ParameterPart;

// A name here must match the state's field exactly, because brokenParameter looks the field up by
// it.
constexpr std::array kParameters{
    Parameter{"slopeOrAmplitude", V::real, R::finite, P::problem},
    Parameter{"rightHead", V::real, R::finite, P::problem},
    Parameter{"sineWaveCount", V::real, R::finite, P::problem},
    Parameter{"domainLength", V::real, R::aboveZero, P::problem},
    Parameter{"domainDepth", V::real, R::aboveZero, P::problem},
    Parameter{"layerThickness", V::layers, R::aboveZero, P::problem},
    Parameter{"layerConductivity", V::layers, R::aboveZero, P::problem},
    Parameter{"flowAngle", V::real, R::finite, P::problem},
    Parameter{"uniformVelocity", V::real, R::finite, P::problem},
    Parameter{"aquiferThickness", V::real, R::aboveZero, P::problem},
    Parameter{"wellDomainXMin", V::real, R::finite, P::problem},
    Parameter{"wellDomainXMax", V::real, R::finite, P::problem},
    Parameter{"wellDomainYMin", V::real, R::finite, P::problem},
    Parameter{"wellDomainYMax", V::real, R::finite, P::problem},
    Parameter{"nx", V::gridSize, R::gridSize, P::problem},
    Parameter{"nz", V::gridSize, R::gridSize, P::problem},
    Parameter{"yDisplayScale", V::real, R::aboveZero, P::display},
    Parameter{"zDisplayScale", V::real, R::aboveZero, P::display},
    // Porosity and the sections' conductivity have no record of their own.
    Parameter{"porosity", V::real, R::porosity, P::problem, "problem.porosity"},
    Parameter{"hydraulicConductivity", V::real, R::aboveZero, P::problem, "problem.hydraulicConductivity"},
};

// The bounds are written as what must hold, so a NaN fails the above-zero, porosity and grid-size
// rules. The finite rule returns nothing for any value.
std::optional<std::string> ruleWords(ValueRule rule, double value) {
  switch (rule) {
    case R::finite:
      return std::nullopt;
    case R::aboveZero:
      if (value > 0.0) return std::nullopt;
      return std::string("must be above 0");
    case R::porosity:
      if (value > 0.0 && value <= 1.0) return std::nullopt;
      return std::string("must be above 0 and at most 1");
    case R::gridSize:
      // The other direction has at least 2 nodes, so one direction can take at most half the node
      // cap: 20,000,000 / 2 = 10,000,000.
      if (value >= 2.0 && value <= static_cast<double>(limits::kMaxNodes / 2)) return std::nullopt;
      return "must be at least 2 and at most " + std::to_string(limits::kMaxNodes / 2);
  }
  return std::nullopt;
}

}  // namespace

std::span<const Parameter> parameters() {
  return kParameters;
}

const Parameter* parameterNamed(std::string_view name) {
  const auto found = std::find_if(kParameters.begin(), kParameters.end(),
                                  [name](const Parameter& p) { return p.name == name; });
  // The pointer leads into the constant table, so it stays valid for the whole run and must not be
  // freed.
  return found == kParameters.end() ? nullptr : &*found;
}

std::optional<std::string> ruleBroken(const Parameter& parameter, double value, int layer) {
  std::optional<std::string> words = ruleWords(parameter.rule, value);
  // Layers count from 0 in code and from 1 in messages: layer 1 gives "layer 2 must be above 0".
  // The default of -1 leaves the words bare.
  if (words && layer >= 0) return "layer " + std::to_string(layer + 1) + " " + *words;
  return words;
}

std::optional<std::string> ruleBroken(const Parameter& parameter, std::span<const float> values) {
  const bool layers = parameter.value == ParameterValue::layers;
  // Stops at the first value that breaks the rule; an empty list breaks none.
  for (size_t k = 0; k < values.size(); ++k)
    if (auto broken = ruleBroken(parameter, values[k], layers ? static_cast<int>(k) : -1)) return broken;
  return std::nullopt;
}

std::optional<std::string> brokenParameter(const ProblemState& state) {
  auto& s = const_cast<ProblemState&>(state);  // only read
  for (const Parameter& parameter : kParameters) {
    // Grid sizes are integers, which realFieldNamed does not know, and display scales are not part
    // of the problem.
    if (parameter.part != ParameterPart::problem || parameter.value == ParameterValue::gridSize) continue;
    const int count = parameter.value == ParameterValue::layers ? 3 : 1;
    for (int k = 0; k < count; ++k) {
      // One string serves as look-up key and as the start of the message, so layers appear as
      // "layerThickness[0]" to "layerThickness[2]".
      const std::string name = count == 1 ? std::string(parameter.name)
                                          : std::string(parameter.name) + "[" + std::to_string(k) + "]";
      const float value = *realFieldNamed(s, name);
      // No layer is passed, since the name already carries the index: "layerThickness[1] must be
      // above 0, got -3".
      if (auto broken = ruleBroken(parameter, value))
        return name + " " + *broken + ", got " + text::formatG(value, 6);
    }
  }
  return std::nullopt;
}

}  // namespace quorlan
