// Writes the seed corpus: small documents as the program itself saves them, plus
// the long and 16-bit text record forms the reader also accepts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "model/document_file.h"

namespace {

using quorlan::ProblemState;

// Builds a few problem states, serialises each with writeDocument and saves the bytes as files in
// the folder given as first argument, or in corpus. Most states are copies of an earlier one with
// some fields changed, so the order in main matters: a change to small reaches every later seed,
// one to wells or layered reaches those copied from them. The last seed is not a state of its own
// but the bytes of small with two records replaced.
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
  // Values differ from node to node, so a mixed-up order would show: node 4 gets head 11 and psi
  // -6. The loop runs over the head grid's size and expects psiGrid to be as long.
  for (size_t k = 0; k < s.result.headGrid.size(); ++k) {
    s.result.headGrid[k] = 10.0f + 0.25f * static_cast<float>(k);
    s.result.psiGrid[k] = -1.5f * static_cast<float>(k);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "corpus";

  ProblemState small;
  quorlan::resizeGrids(small, 3, 2);
  fillGrids(small);
  small.levels.headLevelCount = small.levels.psiLevelCount = small.levels.levelCount = 3;
  small.levels.headLevels = {1.0f, 2.0f, 3.0f};
  small.levels.psiLevels = {-1.0f, -0.5f, 0.0f};
  small.levels.workLevels = {0.0f, 0.0f, 0.0f};
  save(folder, "wells_small.qlf", document(small));

  ProblemState wells = small;
  wells.problem.wells = {{100.0f, 250.0f, 300.0f}, {500.0f, 500.0f, -150.0f}, {900.0f, 750.0f, 1e-5f}};
  wells.fileOnly.wellRow = {2, 3, 4, 0};
  wells.result.psiBandCount = 4;
  wells.result.psiBandEnd = {1, 3, 5, 6};
  wells.fileOnly.psiBandCutY = {250.0f, 500.0f, 750.0f, 0.0f};
  // The last band end above, 6, matches the 6 rows set here. The resize changes the node count, so
  // the grids are filled again afterwards.
  quorlan::resizeGrids(wells, 2, 6);
  fillGrids(wells);
  wells.display.headReady.set(true);
  wells.display.psiReady.set(true);
  save(folder, "wells_bands.qlf", document(wells));

  ProblemState layered = small;
  layered.problem.problemType = 2;
  layered.problem.segments = {{50.0f, 0.5f}, {120.0f, -0.25f}, {200.0f, 0.1f}};
  layered.problem.wells.clear();
  layered.result.psiBandCount = 1;
  // The name has 304 characters, more than a single length byte can express.
  layered.fileOnly.reportFileName = std::string(300, 'r') + ".rep";  // a 255 + 16-bit length record
  save(folder, "layered_long_name.qlf", document(layered));

  // The same with the extension block after the last record.
  ProblemState extended = layered;
  // Back to a short name, so that this seed differs from the plain form by its extension settings
  // and not by a long record as well.
  extended.fileOnly.reportFileName = "test.rep";
  extended.display.annotations.showAll();
  extended.display.annotations.labelEvery = 3;
  extended.display.equalDischarge = true;
  save(folder, "layered_extension.qlf", document(extended));

  // Analysis settings with the fingerprint of their results, in plan and in section.
  ProblemState planAnalysis = wells;
  planAnalysis.problem.porosity = 0.3f;
  planAnalysis.analysis.startMode = quorlan::AnalysisSettings::StartMode::wells;
  planAnalysis.analysis.startCount = 8;
  planAnalysis.analysis.points = {{300.0f, 420.0f, false}, {700.0f, 600.0f, true}};
  planAnalysis.analysis.captureZones = true;
  planAnalysis.analysis.isochrones = {365.25f, 3652.5f};
  planAnalysis.result.parameterFingerprint = 0x5eed5eed5eed5eedULL;
  save(folder, "wells_analysis.qlf", document(planAnalysis));

  ProblemState sectionAnalysis = layered;
  sectionAnalysis.fileOnly.reportFileName = "test.rep";
  sectionAnalysis.problem.hydraulicConductivity = 2.5e-4f;
  sectionAnalysis.analysis.startMode = quorlan::AnalysisSettings::StartMode::waterTable;
  sectionAnalysis.analysis.startCount = 20;
  sectionAnalysis.analysis.markerInterval = 30.0f;
  sectionAnalysis.analysis.timeLimit = 1e5f;
  save(folder, "layered_analysis.qlf", document(sectionAnalysis));

  ProblemState empty = small;
  quorlan::resizeGrids(empty, 0, 0);
  // Counts and lists are emptied together, so that the count still agrees with the list it belongs
  // to.
  empty.levels.headLevelCount = empty.levels.psiLevelCount = empty.levels.levelCount = 0;
  empty.levels.headLevels.clear();
  empty.levels.psiLevels.clear();
  empty.levels.workLevels.clear();
  save(folder, "no_grid.qlf", document(empty));

  // The same small document with its file names as 16-bit character records.
  std::string wide = document(small);
  // Each name is stored as a length byte, 8, followed by its characters, and the two records are
  // adjacent. The names are the defaults of ProblemState; if those change, the search fails and
  // this seed is not written.
  const std::string names = std::string(1, '\x08') + "test.rep" + std::string(1, '\x08') + "test.grd";
  const size_t at = wide.find(names);
  if (at != std::string::npos) {
    auto wideRecord = [](const std::string& text) {
      // The wide form is three marker bytes, the length in characters rather than bytes, then two
      // bytes per character with the low one first: t becomes 0x74 0x00. The length goes into one
      // byte, which suits only short names.
      std::string record = "\xff\xfe\xff";
      record += static_cast<char>(text.size());
      for (const char c : text) record += std::string{c, '\0'};
      return record;
    };
    // The second name carries the character 0xE9 to have one beyond ASCII in the record; it still
    // counts eight characters.
    wide.replace(at, names.size(), wideRecord("test.rep") + wideRecord("t\xe9st.grd"));
    save(folder, "wide_names.qlf", wide);
  }
  std::printf("seeds written to %s\n", folder.c_str());
  return 0;
}
