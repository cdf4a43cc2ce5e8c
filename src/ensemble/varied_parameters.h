// The parameters an ensemble varies: each a parameter of model/parameters.h by its
// --set name (a layer as "name[k]", k 0 to 2), or a value of the plan's elements
// as ELEMENT.FIELD (element_values.h), with the distribution it is drawn from. A realisation's values are drawn from its own random stream
// (random_stream.h), so they do not depend on which other realisations run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ensemble/distribution.h"
#include "model/problem_state.h"

namespace quorlan::ensemble {

struct VariedParameter {
  std::string name;
  Distribution distribution;
  bool operator==(const VariedParameter&) const = default;
};

// Reads "NAME=DIST"; on failure the words that say what is wrong, naming the
// parameter. Only parameters of the problem that hold one real (or one layer's)
// can vary: grid sizes and display scales cannot. An element's value is read by
// its form only; variedElementsRefusal finds its element in a problem.
std::variant<VariedParameter, std::string> parseVariedParameter(std::string_view text);

// The values of realisation `realisation`, one per parameter in the order given,
// each drawn on its own (sampler.h correlates them); a grid's value is the
// realisation's place in the sweep (the first grid changing fastest).
std::vector<double> drawnValues(uint64_t seed, uint64_t realisation, std::span<const VariedParameter> varied);

// The first element value of `varied` that the problem has no place for, in
// words naming it ("river3.resistance: the plan has 2 lines ...").
std::optional<std::string> variedElementsRefusal(std::span<const VariedParameter> varied,
                                                 const ProblemDefinition& problem);

// Stores the values into the state's fields (as single-precision values). When a
// value breaks its parameter's rule, nothing is stored and the words say which
// ("hydraulicConductivity must be above 0, got -0.5").
std::optional<std::string> storeValues(std::span<const VariedParameter> varied, std::span<const double> values,
                                       ProblemState& state);

}  // namespace quorlan::ensemble
