// The problem state: every parameter, grid, result, contour level and display
// choice of the program in one plain record.
//
// Conventions:
//  - physical quantities are float, counts, indices and flags int32_t;
//  - lists are std::vector, kept at least as long as the count that governs them
//    (see checkInvariants);
//  - grid layout: the value of column i and row j of headGrid and psiGrid is at
//    j + i * resultNz (rows fastest, each column one contiguous block).
//
// The record is owned by whoever uses it (the application, the batch command,
// each test) and passed by reference; nothing here is global.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlan {

struct ProblemState {
  ProblemState();  // every start value, built in the documented order

  // Problem and grid size.
  int32_t problemType = 3;  // 0 single, 1 multiple, 2 three layers, 3 wells
  int32_t nx = 51;          // requested columns
  int32_t nz = 51;          // requested rows ("Ny" in the wells form)
  int32_t resultNx = 51;    // columns the coordinates and grids are laid out with
  int32_t resultNz = 51;    // rows the coordinates and grids are laid out with

  // Section problems (types 0, 1, 2).
  float slopeOrAmplitude = 0.1f;  // type 0 slope, type 1 relief amplitude
  float rightHead = 25.0f;        // type 1 regional rise over the length
  float domainDepth = 20.0f;      // type 2: always the sum of the layer thicknesses
  float domainLength = 200.0f;
  float sineWaveCount = 4.0f;
  float sineAmplitude = 10.0f;  // kept in the document file only
  std::array<float, 3> layerThickness{10.0f, 10.0f, 10.0f};    // top, middle, bottom
  std::array<float, 3> layerConductivity{1.0f, 10.0f, 1.0f};  // top, middle, bottom
  int32_t slopeCount = 1;
  std::vector<float> segmentLengths;  // x where each segment ends
  std::vector<float> segmentSlopes;

  // Wells problem (type 3), in plan; the plan's y is the grid's row direction.
  float aquiferThickness = 10.0f;
  float uniformVelocity = 0.02f;
  float flowAngle = 0.0f;  // degrees from x towards y
  float wellDomainXMin = 0.0f;
  float wellDomainXMax = 1000.0f;
  float wellDomainYMin = 0.0f;
  float wellDomainYMax = 1000.0f;
  int32_t wellCount = 2;
  std::vector<float> wellX;
  std::vector<float> wellY;
  std::vector<float> wellRate;   // positive injects, negative extracts
  std::vector<int32_t> wellRow;  // >= wellCount entries; kept in the file only
  int32_t psiBandCount = 2;
  std::vector<int32_t> psiBandEnd;  // >= psiBandCount entries
  std::vector<float> psiBandCutY;   // >= psiBandCount entries; kept in the file only

  // Extent, coordinates and results of the last calculation.
  float plotXMin = 0.0f;
  float plotXMax = 1000.0f;
  float plotZMin = 0.0f;
  float plotZMax = 1000.0f;
  std::vector<float> xCoords;  // >= resultNx
  std::vector<float> zCoords;  // >= resultNz, ascending
  std::vector<float> headGrid;  // >= resultNx * resultNz
  std::vector<float> psiGrid;   // >= resultNx * resultNz
  float headMin = 0.0f;
  float headMax = 0.0f;
  float psiMin = 0.0f;
  float psiMax = 0.0f;

  // Contour levels.
  int32_t headLevelCount = 40;
  float headInterval = 0.0f;
  float headContourMin = 0.0f;
  float headContourMax = 0.0f;
  std::vector<float> headLevels;  // >= headLevelCount
  int32_t psiLevelCount = 40;
  float psiInterval = 0.0f;
  float psiContourMin = 0.0f;
  float psiContourMax = 0.0f;
  std::vector<float> psiLevels;  // >= psiLevelCount
  int32_t levelCount = 40;
  std::vector<float> workLevels;  // >= levelCount; what the calculation or Contours left

  // Display choices.
  float spareScale = 1.0f;  // kept in the document file only
  float yDisplayScale = 1.0f;
  float zDisplayScale = 1.0f;
  std::array<int32_t, 10> plotReady{};  // [0] head, [2] stream function may be drawn
  std::array<int32_t, 10> plotShow{1, 1, 1, 1, 1, 1, 1, 1, 1, 2};  // [0] labels, [1] head, [2] psi
  std::array<int32_t, 10> plotIndex{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // kept in the file only

  // Kept in the document file only.
  std::string reportFileName = "test.rep";
  std::string gridFileName = "test.grd";
  std::array<float, 8> reservedValues{};

  bool operator==(const ProblemState&) const = default;
};

// The one operation for a change of grid size: xCoords to nxNew and zCoords to
// nzNew values (leading entries kept, new ones 0), both grids to nxNew * nzNew
// zeros, resultNx := nxNew, resultNz := nzNew. nx and nz are the caller's to store.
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
