// The problem state: the problem the user defined, the result of its last
// calculation, the contour levels, the display settings and the fields only the
// document file keeps, as named parts.
//
// Conventions:
//  - physical quantities are float, counts, indices and flags int32_t;
//  - lists are std::vector, kept at least as long as the count that governs them
//    (see checkInvariants);
//  - the grids are laid out as flow_result.h says.
//
// The record is owned by whoever uses it (the application, the batch command,
// each test) and passed by reference; nothing here is global. Copy `problem`
// alone where the grids are not needed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/analysis_settings.h"
#include "model/contour_levels.h"
#include "model/display_settings.h"
#include "model/flow_result.h"
#include "model/problem_definition.h"

namespace quorlan {

// Read and written by the document file and by nothing else, apart from the two
// lists the wells calculation derives for it.
struct FileOnlyFields {
  float sineAmplitude = 10.0f;
  float spareScale = 1.0f;
  // Per well after a wells calculation: 2 + the index of the grid interval that
  // holds it, compacted with psiBandCutY (>= wellCount entries).
  std::vector<int32_t> wellRow{1, 0, 0};
  std::vector<float> psiBandCutY{0.0f, 0.0f, 0.0f};  // >= psiBandCount entries
  // The entries of the display arrays that no choice uses: plotShow 4 to 9 and
  // plotReady 1 and 3 to 9 (the others are the flags of DisplaySettings).
  std::array<int32_t, 6> plotShowRest{1, 1, 1, 1, 1, 2};
  std::array<int32_t, 8> plotReadyRest{};
  std::array<int32_t, 10> plotIndex{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::string reportFileName = "test.rep";
  std::string gridFileName = "test.grd";
  std::array<float, 8> reservedValues{};

  bool operator==(const FileOnlyFields&) const = default;
};

struct ProblemState {
  ProblemState();  // every start value

  ProblemDefinition problem;
  FlowResult result;
  ContourLevels levels;
  DisplaySettings display;
  AnalysisSettings analysis;
  FileOnlyFields fileOnly;

  bool operator==(const ProblemState&) const = default;
};

// The one operation for a change of grid size: xCoords to nxNew and zCoords to
// nzNew values (leading entries kept, new ones 0), both grids to nxNew * nzNew
// zeros, resultNx := nxNew, resultNz := nzNew, and the results' fingerprint gone.
// The requested nx and nz are the caller's to store.
void resizeGrids(ProblemState& state, int32_t nxNew, int32_t nzNew);

// Resizes a list to hold at least `count` entries (never shrinks); new entries 0.
template <typename T>
void ensureAtLeast(std::vector<T>& list, int64_t count) {
  if (count > 0 && static_cast<int64_t>(list.size()) < count) list.resize(static_cast<size_t>(count));
}

// Returns an empty string when every list is at least as long as its count and
// the counts are not negative; otherwise a description of the first violation.
std::string checkInvariants(const ProblemState& state);

}  // namespace quorlan
