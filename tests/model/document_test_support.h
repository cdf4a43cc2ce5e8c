// Helpers for the document file tests: documents as bytes, and their records.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/document_file.h"
#include "model/problem_state.h"

namespace quorlan::testing {

inline std::string documentBytes(const ProblemState& state) {
  std::ostringstream out;
  writeDocument(state, out);
  return out.str();
}

// The texts of a document whose records all have one-byte length prefixes (true
// of every document the program writes with short file names).
inline std::vector<std::string> shortRecords(const std::string& bytes) {
  std::vector<std::string> records;
  size_t at = 0;
  while (at < bytes.size()) {
    const auto length = static_cast<uint8_t>(bytes[at]);
    records.push_back(bytes.substr(at + 1, length));
    at += 1 + length;
  }
  return records;
}

inline std::string joinShortRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) {
    bytes += static_cast<char>(record.size());
    bytes += record;
  }
  return bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh empty folder under the system's temporary folder, removed at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlan-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Every name in the folder, so a test can see that no temporary file was left.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::filesystem::path path_;
};

// A small state whose every list is filled with distinct values, for round trips.
inline ProblemState smallFilledState() {
  ProblemState s;
  s.problem.problemType = 2;
  s.problem.nx = 4;
  s.problem.nz = 3;
  resizeGrids(s, 4, 3);
  for (size_t k = 0; k < s.result.xCoords.size(); ++k) s.result.xCoords[k] = 12.5f * static_cast<float>(k);
  for (size_t k = 0; k < s.result.zCoords.size(); ++k)
    s.result.zCoords[k] = 0.75f * static_cast<float>(k) - 3.0f;
  for (size_t k = 0; k < s.result.headGrid.size(); ++k) {
    s.result.headGrid[k] = 20.0f + 0.125f * static_cast<float>(k);
    s.result.psiGrid[k] = -0.5f * static_cast<float>(k);
  }
  s.problem.wells = {{1.0f, -4.0f, 100.0f}, {2.0f, 5.5f, -250.0f}, {3.0f, 6.25f, 0.5f}};
  s.fileOnly.wellRow = {2, 7, 9, 0};  // spare entries 0, as reading into a fresh state leaves them
  s.result.psiBandCount = 3;
  s.result.psiBandEnd = {1, 2, 3, 0};
  s.fileOnly.psiBandCutY = {-4.0f, 6.25f, 0.0f, 0.0f};
  s.problem.segments = {{80.0f, 0.25f}, {200.0f, -0.125f}};
  s.problem.layerThickness = {5.0f, 7.5f, 12.0f};
  s.problem.layerConductivity = {0.5f, 20.0f, 2.0f};
  s.result.headMin = 20.0f;
  s.result.headMax = 21.375f;
  s.result.psiMin = -5.5f;
  s.result.psiMax = 0.0f;
  s.levels.headLevelCount = 2;
  s.levels.headLevels = {20.5f, 21.0f};
  s.levels.psiLevelCount = 3;
  s.levels.psiLevels = {-4.0f, -2.0f, -1.0f};
  s.levels.levelCount = 3;
  s.levels.workLevels = {-4.0f, -2.0f, -1.0f};
  s.levels.headInterval = 0.5f;
  s.levels.psiInterval = 1.5f;
  s.levels.headContourMin = 20.5f;
  s.levels.headContourMax = 21.0f;
  s.levels.psiContourMin = -4.0f;
  s.levels.psiContourMax = -1.0f;
  setStoredPlotReady(s, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  setStoredPlotShow(s, {0, 1, 1, 1, 0, 0, 0, 0, 0, 2});
  s.fileOnly.plotIndex = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  s.fileOnly.spareScale = 2.0f;
  s.display.yDisplayScale = 1.5f;
  s.display.zDisplayScale = 3.0f;
  s.fileOnly.reportFileName = "report name.rep";
  s.fileOnly.gridFileName = "grid.grd";
  s.fileOnly.reservedValues = {1, 2, 3, 4, 5, 6, 7, 8};
  return s;
}

}  // namespace quorlan::testing
