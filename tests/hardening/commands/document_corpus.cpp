/*
 * Fills a folder with test documents, from sound ones to damaged bytes and plain noise, and
 * returns the paths of the files it opened. Calculated problem states come first and are
 * serialised as they are. Copies of them are then edited after calculation and serialised again,
 * which gives well-formed documents with extreme or contradictory values. The last group works on
 * the serialised bytes of one good document: it cuts them short, overwrites bytes or swaps whole
 * records. One random engine started from the seed drives the later damage, so the order of its
 * draws matters.
 */
#include "document_corpus.h"

#include <QDir>
#include <QFile>
#include <cfloat>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/archive_records.h"
#include "model/document_file.h"
#include "solvers/calculate.h"
#include "support/calculated_start_problem.h"

namespace quorlan::hardening {

namespace {

// The edit that asks for a grid of nx by nz nodes.
std::function<void(ProblemState&)> withGrid(int32_t nx, int32_t nz) {
  // Captures by value, because the returned function runs after nx and nz have gone out of scope.
  return [nx, nz](ProblemState& s) {
    s.problem.nx = nx;
    s.problem.nz = nz;
  };
}

std::string documentBytes(const ProblemState& s) {
  std::ostringstream out;
  writeDocument(s, out);
  return out.str();
}

// Collects texts until the reader reports no more, so a document can be changed record by record
// and put back together with join.
std::vector<std::string> records(const std::string& bytes) {
  std::istringstream in(bytes);
  RecordReader reader(*in.rdbuf(), bytes.size());
  std::vector<std::string> all;
  std::string text;
  while (reader.next(text)) all.push_back(text);
  return all;
}

// Goes through appendRecord for each text, so a replacement may be longer or shorter than the
// record it displaces.
std::string join(const std::vector<std::string>& all) {
  std::string bytes;
  for (const std::string& r : all) appendRecord(bytes, r);
  return bytes;
}

}  // namespace

QStringList writeDocumentCorpus(const QString& folder, uint64_t seed) {
  QStringList paths;
  // A file that cannot be opened is skipped without an error and its path stays out of the result,
  // so callers may get fewer paths than names written here.
  auto write = [&](const QString& name, const std::string& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(bytes.data(), static_cast<qint64>(bytes.size()));
      paths.push_back(path);
    }
  };
  // Edits a copy, so the base stays usable for later variants. Nothing is recalculated after the
  // change, which lets stored results and edited inputs disagree.
  auto variant = [&](const QString& name, const ProblemState& base,
                     const std::function<void(ProblemState&)>& change) {
    ProblemState s = base;
    change(s);
    write(name, documentBytes(s));
  };

  // Documents as the program saves them.
  const ProblemState single = testing::calculated(0, withGrid(9, 7));
  const ProblemState multiple = testing::calculated(1, withGrid(12, 9));
  const ProblemState layered = testing::calculated(2, withGrid(10, 5));
  const ProblemState wells = testing::calculated(3, withGrid(15, 15));
  ProblemState manyWells;
  manyWells.problem.nx = 21;
  manyWells.problem.nz = 21;
  // The 500.0005 stays distinct from 500 as a float, since neighbouring floats there lie about
  // 0.00003 apart.
  manyWells.problem.wells = {{100.0f, 500.0f, 100.0f},
                             {300.0f, 500.0005f, -100.0f},
                             {500.0f, 250.0f, 50.0f},
                             {700.0f, 900.0f, -20.0f},
                             {900.0f, 1000.0f, 10.0f}};
  // Both vectors get one entry for each of the five wells before calculate runs.
  manyWells.fileOnly.wellRow.resize(5);
  manyWells.fileOnly.psiBandCutY.resize(5);
  calculate(manyWells);
  write("single.qlf", documentBytes(single));
  write("multiple.qlf", documentBytes(multiple));
  write("layered.qlf", documentBytes(layered));
  write("wells.qlf", documentBytes(wells));
  write("many wells.qlf", documentBytes(manyWells));
  write("start values.qlf", documentBytes(ProblemState{}));

  // Legal fields, hostile values.
  variant("bands beyond the grid.qlf", manyWells, [](ProblemState& s) {
    s.result.psiBandCount = 5;
    // Mixes ends above, below and at zero, and the order jumps up and down.
    s.result.psiBandEnd = {std::numeric_limits<int32_t>::max(), -5, 0, s.result.resultNz + 7, 3};
    s.fileOnly.psiBandCutY.resize(5);
  });
  variant("descending bands.qlf", manyWells, [](ProblemState& s) {
    s.result.psiBandCount = 3;
    s.result.psiBandEnd = {s.result.resultNz, 5, 2};
    // Grows to at least three entries but never shrinks a longer vector.
    s.fileOnly.psiBandCutY.resize(std::max<size_t>(s.fileOnly.psiBandCutY.size(), 3));
  });
  variant("one node.qlf", wells, [](ProblemState& s) { resizeGrids(s, 1, 1); });
  variant("one row.qlf", single, [](ProblemState& s) { resizeGrids(s, 9, 1); });
  variant("no levels.qlf", single, [](ProblemState& s) {
    // Only the counts drop to zero; the level vectors keep their contents.
    s.levels.headLevelCount = 0;
    s.levels.psiLevelCount = 0;
    s.levels.levelCount = 0;
  });
  variant("zero scales.qlf", layered, [](ProblemState& s) {
    s.display.zDisplayScale = 0.0f;
    s.display.yDisplayScale = -1.0f;
    setStoredPlotShow(s, {7, -1, 2, 0, 0, 0, 0, 0, 0, 0});
  });
  variant("flat extent.qlf", multiple, [](ProblemState& s) {
    // The x extent has zero width, and the z extent runs backwards with a span of -100.
    s.result.plotXMax = s.result.plotXMin;
    s.result.plotZMin = 50.0f;
    s.result.plotZMax = -50.0f;
  });
  variant("unknown type.qlf", wells, [](ProblemState& s) { s.problem.problemType = 7; });
  variant("negative type.qlf", single, [](ProblemState& s) { s.problem.problemType = -1; });
  variant("huge values.qlf", wells, [](ProblemState& s) {
    s.result.plotXMax = FLT_MAX;
    s.result.plotXMin = -FLT_MAX;
    // Steps of three alternate between even and odd n, so node 0 gets -FLT_MAX, node 3 FLT_MAX and
    // node 6 -FLT_MAX. The nodes between keep their calculated heads. Maximum minus minimum
    // overflows a float to infinity.
    for (size_t n = 0; n < s.result.headGrid.size(); n += 3)
      s.result.headGrid[n] = (n % 2 ? FLT_MAX : -FLT_MAX);
    s.result.headMin = -FLT_MAX;
    s.result.headMax = FLT_MAX;
  });
  variant("small requested grid.qlf", single, [](ProblemState& s) {
    s.problem.nx = 0;
    s.problem.nz = 1;
  });
  variant("huge requested grid.qlf", wells, [](ProblemState& s) {
    // Requested sizes far beyond the node cap, with as many wells as a file may hold.
    s.problem.nx = std::numeric_limits<int32_t>::max();
    // The product of the two sizes is about 4.6e18, which overflows 32 bits but still fits in a
    // signed 64-bit integer.
    s.problem.nz = std::numeric_limits<int32_t>::max();
    s.problem.wells.assign(1000, Well{500.0f, 250.0f, 1.0f});
    s.fileOnly.wellRow.resize(1000);
    s.fileOnly.psiBandCutY.resize(1000);
  });
  {
    // Rows of 1e29 m drawn against a plotted extent of 1 m.
    ProblemState far;
    far.problem.problemType = 2;
    far.problem.nx = 5;
    far.problem.nz = 9;
    far.problem.layerThickness = {1e29f, 1e29f, 1e29f};
    far.problem.domainLength = 1e29f;
    far.problem.segments[0].xEnd = 1e29f;
    calculate(far);
    // Set after calculate, so the run cannot replace these extents.
    far.result.plotXMax = 1.0f;
    far.result.plotZMax = 1.0f;
    write("rows far beyond the extent.qlf", documentBytes(far));
  }
  variant("unsorted levels.qlf", layered, [](ProblemState& s) {
    // Since 7919 leaves 14 modulo 31, the levels start -15, -1, 13, -4, 10. They stay within -15
    // to 15 and do not repeat in the first 31.
    for (size_t k = 0; k < s.levels.headLevels.size(); ++k)
      s.levels.headLevels[k] = static_cast<float>((k * 7919) % 31) - 15.0f;
    s.levels.psiLevels.assign(s.levels.psiLevels.size(), 0.0f);
  });
  variant("tiny domain.qlf", single, [](ProblemState& s) {
    // 1e-38 lies below the smallest normal float, about 1.18e-38, so it is held as a subnormal.
    s.problem.domainLength = 1e-38f;
    s.problem.domainDepth = 1e-38f;
  });

  // Damaged files.
  const std::string good = documentBytes(manyWells);
  write("empty.qlf", "");
  // The cuts range from a single byte to a document that lacks only its last byte.
  for (const size_t cut : {size_t{1}, size_t{7}, size_t{100}, good.size() / 2, good.size() - 1})
    write(QStringLiteral("truncated %1.qlf").arg(cut), good.substr(0, cut));
  // Shared by all the draws below, so adding, removing or moving one changes the files that follow
  // for the same seed.
  std::mt19937_64 random(seed);
  for (int k = 0; k < 4; ++k) {
    std::string bytes = good;
    // A position can be drawn twice and a new byte can equal the old one, so at most three bytes
    // differ.
    for (int flips = 0; flips < 3; ++flips)
      bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] =
          static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    write(QStringLiteral("changed bytes %1.qlf").arg(k), bytes);
  }
  const std::vector<std::string> all = records(good);
  // The loop below indexes this list by k up to 7, so its bound and these eight entries must
  // change together. 1e39 is beyond the float range but not that of a double.
  const std::vector<std::string> replacements = {"2147483647\n",
                                                 "        -1\n",
                                                 "      1.0000000e+039\n",
                                                 "                 nan\n",
                                                 "",
                                                 std::string(1000, '7'),
                                                 "  99999999\n",
                                                 "      -inf\n"};
  // The empty check keeps size() - 1 from wrapping round to a huge upper bound. The seed picks
  // only which record is hit; file k always carries replacement k.
  for (int k = 0; k < 8 && !all.empty(); ++k) {
    std::vector<std::string> changed = all;
    changed[std::uniform_int_distribution<size_t>(0, changed.size() - 1)(random)] = replacements[k];
    write(QStringLiteral("replaced record %1.qlf").arg(k), join(changed));
  }
  std::string garbage(1024, '\0');
  for (char& c : garbage) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
  write("garbage.qlf", garbage);
  write("text.qlf", "This is no document.\n");
  // The eight-byte PNG signature followed by 100 bytes of noise.
  write("picture.png", std::string("\x89PNG\r\n\x1a\n", 8) + garbage.substr(0, 100));
  return paths;
}

}  // namespace quorlan::hardening
