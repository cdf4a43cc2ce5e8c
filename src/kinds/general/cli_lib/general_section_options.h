// The batch command's options for the general section: its layers and its water
// table. They replace what the problem holds, after --open and --problem.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/problem_state.h"

namespace quorlan::cli {

struct GeneralSectionOptions {
  std::optional<std::vector<GeneralLayer>> layers;        // --layer, from the top down
  std::optional<std::vector<WaterTablePoint>> points;     // --water-table-point
  std::optional<std::string> profilePath;                 // --water-table FILE.csv
  std::optional<float> smoothing;                         // --water-table-smoothing
  std::optional<float> slope;                             // --water-table-slope
  std::optional<std::vector<SineTerm>> sines;             // --water-table-sine
  std::optional<WaterTableForm> from;                     // --water-table-from
  bool any() const {
    return layers || points || profilePath || smoothing || slope || sines || from;
  }
  bool operator==(const GeneralSectionOptions&) const = default;
};

bool isGeneralSectionOption(std::string_view name);
std::optional<std::string> readGeneralSectionOption(const std::string& name, const std::string& value,
                                                    GeneralSectionOptions& options);
// The rules between these options, once every argument is read.
std::optional<std::string> generalSectionOptionRules(const GeneralSectionOptions& options);
// Stores them in the problem (which must be a general section), reading the profile file.
std::optional<std::string> applyGeneralSectionOptions(const GeneralSectionOptions& options, ProblemState& state);
const char* generalSectionUsage();

}  // namespace quorlan::cli
