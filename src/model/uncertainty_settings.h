// What the window's Quorlan > Uncertainty asks of an ensemble of realisations:
// the varied parameters as the batch command's --vary gives them (NAME and DIST
// texts, read by src/ensemble when the run starts), the number of realisations,
// the seed, the map's nodes and the travel time whose capture the map shows.
// Kept with the analysis settings in the document; what the run gives is never
// stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan {

struct VariedSetting {
  std::string name;          // a --set name or an element's ELEMENT.FIELD
  std::string distribution;  // normal(MEAN,SD), ..., values(A,B,...) or grid(LO,HI,N)
  bool operator==(const VariedSetting&) const = default;
};

struct UncertaintySettings {
  static constexpr int32_t kStartRealisations = 1000;
  static constexpr int32_t kMostRealisations = 10000000;
  static constexpr int32_t kStartMapNodes = 101;
  static constexpr int32_t kLeastMapNodes = 2;
  static constexpr int32_t kMostMapNodes = 1001;
  static constexpr size_t kMostVaried = 100;

  std::vector<VariedSetting> varied;
  int32_t realisations = kStartRealisations;
  uint64_t seed = 0;
  int32_t mapNodes = kStartMapNodes;  // along each side of the plan
  float time = 0.0f;                  // days; 0: the steady zone

  bool operator==(const UncertaintySettings&) const = default;
};

// Whether a text can be a varied setting's name or distribution in the
// document: not empty, printable without blanks, and without the separators its
// entry uses (';' and '=').
bool variedSettingText(const std::string& text);

}  // namespace quorlan
