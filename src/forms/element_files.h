// The plan's elements read from and written to the batch command's GeoJSON
// (model/plan_elements_geojson.h) for the window's File > Import elements and
// Export elements, without widgets.
#pragma once

#include <optional>
#include <string>

#include "model/plan_elements_geojson.h"
#include "model/problem_state.h"

namespace quorlan {

// Puts the file's wells and elements in place of the problem's, as --elements
// does. On refusal (more wells than a problem holds, or what the plan's model
// refuses before solving, in its words) `state` is left as it was.
std::optional<std::string> importElements(ProblemState& state, const ElementsFile& file);

// The GeoJSON --write-elements writes for `state`: with each feature's solved
// discharge while results are drawn and the plan has elements, or why the model
// cannot be solved.
struct ElementsExport {
  std::string geoJson;
  std::optional<std::string> refusal;  // the model could not be solved: nothing to write
};
ElementsExport exportedElements(const ProblemState& state);

}  // namespace quorlan
