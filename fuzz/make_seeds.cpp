// Writes the seed corpus: small documents as the program itself saves them, plus
// the long and 16-bit text record forms the reader also accepts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "model/document_file.h"

namespace {

using quorlan::ProblemState;

void save(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out << bytes;
}

std::string document(const ProblemState& state) {
  std::ostringstream out;
  quorlan::writeDocument(state, out);
  return out.str();
}

void fillGrids(ProblemState& s) {
  for (size_t k = 0; k < s.headGrid.size(); ++k) {
    s.headGrid[k] = 10.0f + 0.25f * static_cast<float>(k);
    s.psiGrid[k] = -1.5f * static_cast<float>(k);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "corpus";

  ProblemState small;
  quorlan::resizeGrids(small, 3, 2);
  fillGrids(small);
  small.headLevelCount = small.psiLevelCount = small.levelCount = 3;
  small.headLevels = {1.0f, 2.0f, 3.0f};
  small.psiLevels = {-1.0f, -0.5f, 0.0f};
  small.workLevels = {0.0f, 0.0f, 0.0f};
  save(folder, "wells_small.qlf", document(small));

  ProblemState wells = small;
  wells.wellCount = 3;
  wells.wellX = {100.0f, 500.0f, 900.0f};
  wells.wellY = {250.0f, 500.0f, 750.0f};
  wells.wellRate = {300.0f, -150.0f, 1e-5f};
  wells.wellRow = {2, 3, 4, 0};
  wells.psiBandCount = 4;
  wells.psiBandEnd = {1, 3, 5, 6};
  wells.psiBandCutY = {250.0f, 500.0f, 750.0f, 0.0f};
  quorlan::resizeGrids(wells, 2, 6);
  fillGrids(wells);
  wells.plotReady[0] = wells.plotReady[2] = 1;
  save(folder, "wells_bands.qlf", document(wells));

  ProblemState layered = small;
  layered.problemType = 2;
  layered.slopeCount = 3;
  layered.segmentLengths = {50.0f, 120.0f, 200.0f};
  layered.segmentSlopes = {0.5f, -0.25f, 0.1f};
  layered.wellCount = 0;
  layered.wellX.clear();
  layered.wellY.clear();
  layered.wellRate.clear();
  layered.psiBandCount = 1;
  layered.reportFileName = std::string(300, 'r') + ".rep";  // a 255 + 16-bit length record
  save(folder, "layered_long_name.qlf", document(layered));

  ProblemState empty = small;
  quorlan::resizeGrids(empty, 0, 0);
  empty.headLevelCount = empty.psiLevelCount = empty.levelCount = 0;
  empty.headLevels.clear();
  empty.psiLevels.clear();
  empty.workLevels.clear();
  save(folder, "no_grid.qlf", document(empty));

  // The same small document with its file names as 16-bit character records.
  std::string wide = document(small);
  const std::string names = std::string(1, '\x08') + "test.rep" + std::string(1, '\x08') + "test.grd";
  const size_t at = wide.find(names);
  if (at != std::string::npos) {
    auto wideRecord = [](const std::string& text) {
      std::string record = "\xff\xfe\xff";
      record += static_cast<char>(text.size());
      for (const char c : text) record += std::string{c, '\0'};
      return record;
    };
    wide.replace(at, names.size(), wideRecord("test.rep") + wideRecord("t\xe9st.grd"));
    save(folder, "wide_names.qlf", wide);
  }
  std::printf("seeds written to %s\n", folder.c_str());
  return 0;
}
