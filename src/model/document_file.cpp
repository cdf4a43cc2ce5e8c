/*
 * Turns a ProblemState into a stream of records and back. writeDocument and readInto walk the same
 * fields in the same order, and since the records carry no names, that shared order is the format:
 * a change to one needs the same change in the other. Reading goes from readDocument, which finds
 * out how many bytes are left, to readSized, which fills a copy with readInto and readExtension
 * and moves it over the open state at the end. documentProblem applies the reader's count limits
 * and parameter check before a save, so that writeDocument itself can write without checking.
 */
#include "model/document_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>
#include <sstream>
#include <utility>

#include "model/archive_records.h"
#include "model/document_extension.h"
#include "model/limits.h"
#include "model/number_text.h"
#include "model/parameters.h"

namespace quorlan {

namespace {

// Limits on the counts a document may hold. The program's own forms, tables and
// calculation never go beyond them, so every file it writes reads back.
constexpr int32_t kMaxBands = limits::kMaxWells + 1;  // one band more than cuts, one cut per well at most

// Lets the loops in writeDocument run to a count instead of a list's size. An index outside the
// list gives T{}, so with a count of 3 and a list of 2 the third record is 0 and the records after
// it stay in their places.
template <typename T>
T entryOr0(const std::vector<T>& list, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

// ---------------------------------------------------------------- writing

// Collects records and hands them to the stream in large blocks.
class DocumentWriter {
 public:
  // add flushes after appending, so the buffer can run past kBlock by one record; the extra 512
  // bytes take that overrun for short records without a new allocation.
  explicit DocumentWriter(std::ostream& out) : out_(out) { bytes_.reserve(kBlock + 512); }

  void real(float value) {
    line_ = text::formatE(static_cast<double>(value), 7, 20);
    line_ += '\n';
    add(line_);
  }
  void integer(int32_t value) {
    line_ = text::formatD(value, 10);
    line_ += '\n';
    add(line_);
  }
  // Adds no newline, unlike the number records, so a name is read back without an extra character
  // at its end.
  void textRecord(const std::string& value) { add(value); }

  // Has to be called once after the last record: there is no destructor that does it, and whatever
  // is below kBlock would stay in bytes_. Write errors are not reported here; they show in the
  // state of the stream.
  void flush() {
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    bytes_.clear();
  }

 private:
  static constexpr size_t kBlock = 1 << 16;

  // Flushes between whole records, so a block handed to the stream ends where a record ends.
  void add(std::string_view text) {
    appendRecord(bytes_, text);
    if (bytes_.size() >= kBlock) flush();
  }

  std::ostream& out_;
  std::string line_;
  std::string bytes_;
};

// ---------------------------------------------------------------- reading

struct FormatError {};

// Each call takes the next record into record_. A missing record or an unacceptable number is
// thrown as FormatError, so readInto can be a plain list of assignments with no error checks;
// readSized catches the exception.
class DocumentReader {
 public:
  DocumentReader(std::streambuf& in, uint64_t size) : records_(in, size) {}

  float real() {
    next();
    const std::optional<float> value = text::roundedToFloat(text::scanDecimalReal(record_).value);
    if (!value) throw FormatError{};
    return *value;
  }

  int32_t integer() {
    next();
    const auto scanned = text::scanDecimalInteger(record_);
    // The range is tested before the cast, which would otherwise change the number silently:
    // 2147483647 passes, 2147483648 is refused.
    if (scanned.overflow || scanned.value < std::numeric_limits<int32_t>::min() ||
        scanned.value > std::numeric_limits<int32_t>::max())
      throw FormatError{};
    return static_cast<int32_t>(scanned.value);
  }

  // Returns a copy, because the next read overwrites record_.
  std::string textRecord() {
    next();
    return record_;
  }

  // Whether the next bytes are the record `text` as the program writes it; a file
  // that ends inside those bytes holds a cut copy of it.
  enum class Ahead { absent, present, cut };
  // Builds the expected bytes with the same appendRecord the writer uses, so the length prefix is
  // compared along with the text.
  Ahead recordAhead(std::string_view text) {
    std::string expected;
    appendRecord(expected, text);
    const std::string bytes = records_.raw(expected.size());
    // Compares as many bytes as were left. If 10 are expected and 4 remain, 4 matching bytes mean
    // cut and a single difference means absent; no bytes at all is also absent, the normal end of
    // a document without an extension block.
    if (bytes.empty() || expected.compare(0, bytes.size(), bytes) != 0) return Ahead::absent;
    return bytes.size() == expected.size() ? Ahead::present : Ahead::cut;
  }

  // A count in [low, high] whose records fit the bytes still unread.
  static void requireRange(int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) throw FormatError{};
  }
  // A record takes at least its length byte, so n records need at least n unread bytes. With 100
  // bytes left, a count that calls for 101 records is refused before any list is sized for it.
  void requireRecords(int64_t records) const {
    if (records < 0 || static_cast<uint64_t>(records) > records_.remaining()) throw FormatError{};
  }

 private:
  void next() {
    if (!records_.next(record_)) throw FormatError{};
  }

  RecordReader records_;
  std::string record_;
};

// Works on the copy made by readSized and may leave it half filled when a FormatError is thrown.
// Each count that sizes a list is checked against its limit and the bytes left before the list is
// resized.
void readInto(DocumentReader& in, ProblemState& s) {
  s.fileOnly.spareScale = in.real();
  s.display.yDisplayScale = in.real();
  s.display.zDisplayScale = in.real();
  s.result.plotXMin = in.real();
  s.result.plotZMin = in.real();
  s.result.plotXMax = in.real();
  s.result.plotZMax = in.real();
  // The requested nx and nz size nothing in this function; the grids below follow resultNx and
  // resultNz.
  s.problem.nx = in.integer();
  s.problem.nz = in.integer();
  s.result.resultNx = in.integer();
  s.result.resultNz = in.integer();
  // Each side is checked before the product, because the product alone can hide a bad side: 0
  // times a huge count is 0, and -3 times -4 is 12. The multiplication is done in 64 bits so that
  // it cannot overflow.
  DocumentReader::requireRange(s.result.resultNx, 0, limits::kMaxNodes);
  DocumentReader::requireRange(s.result.resultNz, 0, limits::kMaxNodes);
  const int64_t nodes = static_cast<int64_t>(s.result.resultNx) * s.result.resultNz;
  DocumentReader::requireRange(nodes, 0, limits::kMaxNodes);
  s.problem.wellDomainXMin = in.real();
  s.problem.wellDomainYMin = in.real();
  s.problem.wellDomainXMax = in.real();
  s.problem.wellDomainYMax = in.real();
  s.problem.flowAngle = in.real();
  s.problem.aquiferThickness = in.real();
  s.problem.uniformVelocity = in.real();
  const int32_t wellCount = in.integer();
  s.result.psiBandCount = in.integer();

  DocumentReader::requireRange(wellCount, 0, limits::kMaxWells);
  DocumentReader::requireRange(s.result.psiBandCount, 0, kMaxBands);
  // Four records per well (x, y, rate, row) and two per band (cut, end): 10 wells and 11 bands
  // need 40 + 22 = 62 records.
  in.requireRecords(4 * int64_t{wellCount} + 2 * int64_t{s.result.psiBandCount});
  const size_t wells = static_cast<size_t>(wellCount);
  s.problem.wells.resize(wells);
  // resize, not assign: entries that already exist keep their values and added ones start at 0.
  // The loop below fills the first `wells` entries, so the extra one at the end keeps what the
  // copied state had there.
  s.fileOnly.wellRow.resize(wells + 1);
  // The band lists get room for one band more than wells even if the file has fewer bands. With 3
  // wells and 2 bands they hold 4 entries, of which the first 2 are read from the file.
  const size_t bandLists = std::max(wells + 1, static_cast<size_t>(s.result.psiBandCount));
  s.result.psiBandEnd.resize(bandLists);
  s.fileOnly.psiBandCutY.resize(bandLists);
  for (size_t w = 0; w < wells; ++w) {
    s.problem.wells[w].x = in.real();
    s.problem.wells[w].y = in.real();
    s.problem.wells[w].rate = in.real();
    s.fileOnly.wellRow[w] = in.integer();
  }
  for (size_t c = 0; c < static_cast<size_t>(s.result.psiBandCount); ++c) {
    s.fileOnly.psiBandCutY[c] = in.real();
    s.result.psiBandEnd[c] = in.integer();
  }

  // One record per column and row coordinate and two per node: a 51 by 51 grid needs 51 + 51 + 2 *
  // 2601 = 5304 records.
  in.requireRecords(int64_t{s.result.resultNx} + s.result.resultNz + 2 * nodes);
  const size_t columns = static_cast<size_t>(s.result.resultNx);
  const size_t rows = static_cast<size_t>(s.result.resultNz);
  s.result.xCoords.assign(columns, 0.0f);
  s.result.zCoords.assign(rows, 0.0f);
  s.result.headGrid.assign(columns * rows, 0.0f);
  s.result.psiGrid.assign(columns * rows, 0.0f);
  for (size_t i = 0; i < columns; ++i) s.result.xCoords[i] = in.real();
  for (size_t j = 0; j < rows; ++j) s.result.zCoords[j] = in.real();
  // The file runs down one column after another, with head and psi alternating at each node. That
  // is also the memory order: with 51 rows, column 2 and row 3 go to index 3 + 2 * 51 = 105.
  for (size_t i = 0; i < columns; ++i) {
    for (size_t j = 0; j < rows; ++j) {
      s.result.headGrid[nodeIndex(i, j, rows)] = in.real();
      s.result.psiGrid[nodeIndex(i, j, rows)] = in.real();
    }
  }

  s.result.headMin = in.real();
  s.result.headMax = in.real();
  // The stream function's maximum comes before its minimum, the reverse of head; swapping the two
  // would read without an error but exchange the values.
  s.result.psiMax = in.real();
  s.result.psiMin = in.real();
  s.problem.problemType = in.integer();
  s.problem.slopeOrAmplitude = in.real();
  s.problem.rightHead = in.real();
  s.problem.domainDepth = in.real();
  s.problem.domainLength = in.real();
  s.problem.sineWaveCount = in.real();
  s.fileOnly.sineAmplitude = in.real();
  const int32_t slopeCount = in.integer();

  // At least one segment is required, whereas wells, bands and levels may be 0.
  DocumentReader::requireRange(slopeCount, 1, limits::kMaxSegments);
  in.requireRecords(2 * int64_t{slopeCount});
  const size_t segments = static_cast<size_t>(slopeCount);
  s.problem.segments.resize(segments);
  for (size_t k = 0; k < segments; ++k) {
    s.problem.segments[k].slope = in.real();
    s.problem.segments[k].xEnd = in.real();
  }
  for (size_t k = 0; k < 3; ++k) {
    s.problem.layerConductivity[k] = in.real();
    s.problem.layerThickness[k] = in.real();
  }
  // The file interleaves the ten entries as show, index, ready, so show and ready are gathered
  // here first; the setters take all ten at once.
  StoredEntries show{};
  StoredEntries ready{};
  for (size_t e = 0; e < 10; ++e) {
    show[e] = in.integer();
    s.fileOnly.plotIndex[e] = in.integer();
    ready[e] = in.integer();
  }
  setStoredPlotShow(s, show);
  setStoredPlotReady(s, ready);
  s.levels.headLevelCount = in.integer();
  s.levels.psiLevelCount = in.integer();
  s.levels.levelCount = in.integer();

  // All three counts precede the first level value, so they are checked one by one and then as a
  // sum against the bytes left.
  DocumentReader::requireRange(s.levels.headLevelCount, 0, limits::kMaxLevels);
  DocumentReader::requireRange(s.levels.psiLevelCount, 0, limits::kMaxLevels);
  DocumentReader::requireRange(s.levels.levelCount, 0, limits::kMaxLevels);
  in.requireRecords(int64_t{s.levels.headLevelCount} + s.levels.psiLevelCount + s.levels.levelCount);
  s.levels.headLevels.assign(static_cast<size_t>(s.levels.headLevelCount), 0.0f);
  s.levels.psiLevels.assign(static_cast<size_t>(s.levels.psiLevelCount), 0.0f);
  s.levels.workLevels.assign(static_cast<size_t>(s.levels.levelCount), 0.0f);
  for (float& level : s.levels.headLevels) level = in.real();
  for (float& level : s.levels.psiLevels) level = in.real();
  for (float& level : s.levels.workLevels) level = in.real();

  s.levels.headContourMin = in.real();
  s.levels.headContourMax = in.real();
  s.levels.headInterval = in.real();
  s.levels.psiContourMin = in.real();
  s.levels.psiContourMax = in.real();
  s.levels.psiInterval = in.real();
  s.fileOnly.reportFileName = in.textRecord();
  s.fileOnly.gridFileName = in.textRecord();
  // Stored from the last value to the first. The test reads k before lowering it, so the body sees
  // 7 down to 0 and the unsigned index never enters it wrapped around.
  for (size_t k = 8; k-- > 0;) s.fileOnly.reservedValues[k] = in.real();
}

// The extension block after the last record (see document_extension.h). Other
// bytes there are ignored, as they always were.
void readExtension(DocumentReader& in, ProblemState& s) {
  // The state is a copy of the open problem, so without this reset a document with no extension
  // block would keep the settings of the one opened before it.
  resetExtensionFields(s);
  switch (in.recordAhead(kExtensionTag)) {
    case DocumentReader::Ahead::absent:
      return;
    case DocumentReader::Ahead::cut:
      throw FormatError{};
    case DocumentReader::Ahead::present:
      break;
  }
  // recordAhead has already taken the tag's bytes, so the next record is the version. A version
  // other than this one fails the whole read instead of being skipped.
  if (in.integer() != kExtensionVersion) throw FormatError{};
  const int32_t count = in.integer();
  DocumentReader::requireRange(count, 0, kMaxExtensionEntries);
  // Each entry is a name record and a value record.
  in.requireRecords(2 * int64_t{count});
  std::vector<ExtensionEntry> entries(static_cast<size_t>(count));
  for (ExtensionEntry& entry : entries) {
    entry.name = in.textRecord();
    entry.value = in.textRecord();
  }
  // Entries that cannot be applied make the whole document fail, so the open problem does not end
  // up with part of its settings.
  if (!applyExtensionEntries(entries, s)) throw FormatError{};
}

// Writes nothing when there are no entries; readExtension then finds no tag and leaves the fields
// as its reset set them. The order of tag, version, count and pairs is the one it reads.
void writeExtension(DocumentWriter& w, const ProblemState& s) {
  const std::vector<ExtensionEntry> entries = extensionEntries(s);
  if (entries.empty()) return;
  w.textRecord(kExtensionTag);
  w.integer(kExtensionVersion);
  w.integer(static_cast<int32_t>(entries.size()));
  for (const ExtensionEntry& entry : entries) {
    w.textRecord(entry.name);
    w.textRecord(entry.value);
  }
}

// A copy of everything in `state` except the lists that reading replaces
// completely, so that a large open problem is not duplicated just to be
// overwritten. The lists it keeps (wells, bands, segments) matter: their spare
// entries beyond the counts in the file keep their values, as the resize rules say.
ProblemState copyForReading(ProblemState& state) {
  // Swaps the seven lists out of the state while it is copied and back in its destructor. Swapping
  // moves no elements, and because the destructor also runs when the copy throws bad_alloc, the
  // open problem gets its lists back in that case too. This is why the parameter is not const.
  struct SetAside {
    ProblemState& state;
    std::vector<float> xCoords, zCoords, headGrid, psiGrid, headLevels, psiLevels, workLevels;
    explicit SetAside(ProblemState& s) : state(s) { swapAll(); }
    ~SetAside() { swapAll(); }
    void swapAll() {
      xCoords.swap(state.result.xCoords);
      zCoords.swap(state.result.zCoords);
      headGrid.swap(state.result.headGrid);
      psiGrid.swap(state.result.psiGrid);
      headLevels.swap(state.levels.headLevels);
      psiLevels.swap(state.levels.psiLevels);
      workLevels.swap(state.levels.workLevels);
    }
  } aside(state);
  // The returned copy is built before `aside` is destroyed, so it is made while the seven lists
  // are empty.
  return state;
}

// Returns nullopt on success, else the message for the user. `size` is the number of bytes the
// reader may count on, which is what requireRecords measures counts against.
std::optional<std::string> readSized(std::streambuf& in, uint64_t size, ProblemState& state) {
  if (size == 0) return std::nullopt;  // an empty file opens without changing anything
  try {
    ProblemState next = copyForReading(state);
    DocumentReader reader(in, size);
    readInto(reader, next);
    readExtension(reader, next);
    // A thickness, length or conductivity of 0 or below describes no aquifer.
    if (brokenParameter(next)) throw FormatError{};
    // The one place where the caller's state takes new values; each check that can refuse the
    // document has to come before it.
    state = std::move(next);
    return std::nullopt;
  } catch (const FormatError&) {
    return std::string(kUnexpectedFileFormat);
  } catch (const std::bad_alloc&) {
    // Both the copy and the lists sized by the file can run out of memory; the state still holds
    // the old problem then.
    return std::string("Not enough memory to read the document.");
  }
}

// Looks at the entries a save would write: those past `count` are left out of the file, and those
// missing from a shorter list are written as 0, which is finite.
bool allFinite(const std::vector<float>& values, int64_t count) {
  for (int64_t k = 0; k < count && static_cast<size_t>(k) < values.size(); ++k)
    if (!std::isfinite(values[static_cast<size_t>(k)])) return false;
  return true;
}

bool allFinite(std::initializer_list<float> values) {
  for (const float value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

}  // namespace

// Entries 0 to 3 are display choices and 4 to 9 come from plotShowRest[0] to [5].
// setStoredPlotShow must use the same places, or a document that is opened and saved again would
// have its entries moved.
StoredEntries storedPlotShow(const ProblemState& s) {
  const DisplaySettings& d = s.display;
  const auto& rest = s.fileOnly.plotShowRest;
  return {d.showLabels.stored(),
          d.showHeadLines.stored(),
          d.showStreamLines.stored(),
          d.resultsShown.stored(),
          rest[0],
          rest[1],
          rest[2],
          rest[3],
          rest[4],
          rest[5]};
}

// The two choices sit at entries 0 and 2, so plotReadyRest is split around them: rest[0] is entry
// 1, and rest[1] to rest[7] are entries 3 to 9.
StoredEntries storedPlotReady(const ProblemState& s) {
  const auto& rest = s.fileOnly.plotReadyRest;
  return {s.display.headReady.stored(),
          rest[0],
          s.display.psiReady.stored(),
          rest[1],
          rest[2],
          rest[3],
          rest[4],
          rest[5],
          rest[6],
          rest[7]};
}

void setStoredPlotShow(ProblemState& s, const StoredEntries& show) {
  DisplaySettings& d = s.display;
  d.showLabels = StoredFlag::fromStored(show[0]);
  d.showHeadLines = StoredFlag::fromStored(show[1]);
  d.showStreamLines = StoredFlag::fromStored(show[2]);
  d.resultsShown = StoredFlag::fromStored(show[3]);
  // Entry 4 goes to plotShowRest[0] and entry 9 to plotShowRest[5], so values that no choice uses
  // survive reading and saving.
  for (size_t e = 4; e < 10; ++e) s.fileOnly.plotShowRest[e - 4] = show[e];
}

void setStoredPlotReady(ProblemState& s, const StoredEntries& ready) {
  s.display.headReady = StoredFlag::fromStored(ready[0]);
  s.display.psiReady = StoredFlag::fromStored(ready[2]);
  // Entry 1 lies between the two choices and is placed by hand; from entry 3 on the shift is 2, so
  // 3 goes to plotReadyRest[1] and 9 to plotReadyRest[7].
  s.fileOnly.plotReadyRest[0] = ready[1];
  for (size_t e = 3; e < 10; ++e) s.fileOnly.plotReadyRest[e - 2] = ready[e];
}

// Checks neither counts nor values; saveDocumentFile asks documentProblem first. A failed write
// has to be read from the state of `out` afterwards.
void writeDocument(const ProblemState& s, std::ostream& out) {
  DocumentWriter w(out);
  w.real(s.fileOnly.spareScale);
  w.real(s.display.yDisplayScale);
  w.real(s.display.zDisplayScale);
  w.real(s.result.plotXMin);
  w.real(s.result.plotZMin);
  w.real(s.result.plotXMax);
  w.real(s.result.plotZMax);
  w.integer(s.problem.nx);
  w.integer(s.problem.nz);
  w.integer(s.result.resultNx);
  w.integer(s.result.resultNz);
  w.real(s.problem.wellDomainXMin);
  w.real(s.problem.wellDomainYMin);
  w.real(s.problem.wellDomainXMax);
  w.real(s.problem.wellDomainYMax);
  w.real(s.problem.flowAngle);
  w.real(s.problem.aquiferThickness);
  w.real(s.problem.uniformVelocity);
  w.integer(s.problem.wellCount());
  w.integer(s.result.psiBandCount);
  for (int32_t k = 0; k < s.problem.wellCount(); ++k) {
    const Well& well = s.problem.wells[static_cast<size_t>(k)];
    w.real(well.x);
    w.real(well.y);
    w.real(well.rate);
    // The row is kept in a list apart from the wells, so its length may differ from the well
    // count; a missing row is written as 0.
    w.integer(entryOr0(s.fileOnly.wellRow, k));
  }
  for (int32_t c = 0; c < s.result.psiBandCount; ++c) {
    w.real(entryOr0(s.fileOnly.psiBandCutY, c));
    w.integer(entryOr0(s.result.psiBandEnd, c));
  }
  for (int32_t i = 0; i < s.result.resultNx; ++i) w.real(entryOr0(s.result.xCoords, i));
  for (int32_t j = 0; j < s.result.resultNz; ++j) w.real(entryOr0(s.result.zCoords, j));
  // Same order as in readInto: columns outside, rows inside, head before psi at each node.
  for (int64_t i = 0; i < s.result.resultNx; ++i) {
    for (int64_t j = 0; j < s.result.resultNz; ++j) {
      w.real(entryOr0(s.result.headGrid, s.result.node(i, j)));
      w.real(entryOr0(s.result.psiGrid, s.result.node(i, j)));
    }
  }
  w.real(s.result.headMin);
  w.real(s.result.headMax);
  w.real(s.result.psiMax);
  w.real(s.result.psiMin);
  w.integer(s.problem.problemType);
  w.real(s.problem.slopeOrAmplitude);
  w.real(s.problem.rightHead);
  w.real(s.problem.domainDepth);
  w.real(s.problem.domainLength);
  w.real(s.problem.sineWaveCount);
  w.real(s.fileOnly.sineAmplitude);
  w.integer(s.problem.slopeCount());
  for (int32_t k = 0; k < s.problem.slopeCount(); ++k) {
    const Segment& segment = s.problem.segments[static_cast<size_t>(k)];
    w.real(segment.slope);
    w.real(segment.xEnd);
  }
  for (size_t k = 0; k < 3; ++k) {
    w.real(s.problem.layerConductivity[k]);
    w.real(s.problem.layerThickness[k]);
  }
  const StoredEntries show = storedPlotShow(s);
  const StoredEntries ready = storedPlotReady(s);
  for (size_t e = 0; e < 10; ++e) {
    w.integer(show[e]);
    w.integer(s.fileOnly.plotIndex[e]);
    w.integer(ready[e]);
  }
  w.integer(s.levels.headLevelCount);
  w.integer(s.levels.psiLevelCount);
  w.integer(s.levels.levelCount);
  for (int32_t k = 0; k < s.levels.headLevelCount; ++k) w.real(entryOr0(s.levels.headLevels, k));
  for (int32_t k = 0; k < s.levels.psiLevelCount; ++k) w.real(entryOr0(s.levels.psiLevels, k));
  for (int32_t k = 0; k < s.levels.levelCount; ++k) w.real(entryOr0(s.levels.workLevels, k));
  w.real(s.levels.headContourMin);
  w.real(s.levels.headContourMax);
  w.real(s.levels.headInterval);
  w.real(s.levels.psiContourMin);
  w.real(s.levels.psiContourMax);
  w.real(s.levels.psiInterval);
  w.textRecord(s.fileOnly.reportFileName);
  w.textRecord(s.fileOnly.gridFileName);
  // Last to first, as readInto expects them.
  for (size_t k = 8; k-- > 0;) w.real(s.fileOnly.reservedValues[k]);
  // The extension must come after the last fixed record, where readExtension looks for it, and the
  // flush after both, to hand over what is still buffered.
  writeExtension(w, s);
  w.flush();
}

// A seekable stream is read in place; otherwise the rest of it is first gathered in memory, so
// that readSized gets a byte count either way.
std::optional<std::string> readDocument(std::istream& in, ProblemState& state) {
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return std::string(kUnexpectedFileFormat);
  // The bytes left decide how large a count may be; a stream that cannot say
  // (a pipe) is read into memory first.
  const auto here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  const auto end =
      here == std::streampos(-1) ? here : buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  // Finding the end moved the read position, so it must go back to `here` before reading; in-place
  // reading is chosen only if that seek lands there.
  if (here != std::streampos(-1) && end != std::streampos(-1) &&
      buffer->pubseekpos(here, std::ios_base::in) == here) {
    // Counts from the current position, not from the start: a stream of 1000 bytes that stands at
    // 100 has a size of 900.
    const auto size = static_cast<uint64_t>(static_cast<std::streamoff>(end - here));
    const auto result = readSized(*buffer, size, state);
    // Marks the stream as failed too, so a caller that tests the stream sees the same outcome as
    // one that tests the message.
    if (result) in.setstate(std::ios_base::failbit);
    return result;
  }
  // A stream with nothing in it leaves `bytes` empty, and readSized takes size 0 as success
  // without a change.
  std::stringstream whole;
  whole << buffer;
  const std::string bytes = whole.str();
  std::stringbuf copy(bytes, std::ios_base::in);
  const auto result = readSized(copy, bytes.size(), state);
  if (result) in.setstate(std::ios_base::failbit);
  return result;
}

// Returns a lower-case fragment without a full stop, because saveDocumentFile puts it between the
// path and a closing stop. The counts are checked before the values, since they decide how much of
// each list is looked at.
std::optional<std::string> documentProblem(const ProblemState& s) {
  auto outside = [](int64_t value, int64_t low, int64_t high) { return value < low || value > high; };
  // Same limits as in readInto, including each side on its own and the product in 64 bits.
  if (outside(s.result.resultNx, 0, limits::kMaxNodes) || outside(s.result.resultNz, 0, limits::kMaxNodes) ||
      static_cast<int64_t>(s.result.resultNx) * s.result.resultNz > limits::kMaxNodes)
    return "the grid of " + std::to_string(s.result.resultNx) + " by " + std::to_string(s.result.resultNz) +
           " nodes is larger than " + std::to_string(limits::kMaxNodes) + " nodes";
  if (outside(s.problem.wellCount(), 0, limits::kMaxWells))
    return "the well count " + std::to_string(s.problem.wellCount()) + " is not between 0 and " +
           std::to_string(limits::kMaxWells);
  if (outside(s.result.psiBandCount, 0, kMaxBands))
    return "the band count " + std::to_string(s.result.psiBandCount) + " is not between 0 and " +
           std::to_string(kMaxBands);
  if (outside(s.problem.slopeCount(), 1, limits::kMaxSegments))
    return "the segment count " + std::to_string(s.problem.slopeCount()) + " is not between 1 and " +
           std::to_string(limits::kMaxSegments);
  for (const int32_t count : {s.levels.headLevelCount, s.levels.psiLevelCount, s.levels.levelCount})
    if (outside(count, 0, limits::kMaxLevels))
      return "the level count " + std::to_string(count) + " is not between 0 and " +
             std::to_string(limits::kMaxLevels);
  // A list shorter than its count is written with zeros for the missing entries:
  // the file still reads back, and refusing would only keep the user from saving.

  const int64_t nodes = static_cast<int64_t>(s.result.resultNx) * s.result.resultNz;
  // Wells and segments are checked over their whole lists; an empty list counts as finite.
  const auto wellsFinite = std::all_of(s.problem.wells.begin(), s.problem.wells.end(), [](const Well& w) {
    return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.rate);
  });
  const auto segmentsFinite =
      std::all_of(s.problem.segments.begin(), s.problem.segments.end(),
                  [](const Segment& g) { return std::isfinite(g.xEnd) && std::isfinite(g.slope); });
  // Covers the real numbers that writeDocument writes; wellRow and psiBandEnd are integers and
  // need no such check. A new real field in the format has to be added here as well.
  const bool finite =
      wellsFinite && segmentsFinite && allFinite(s.fileOnly.psiBandCutY, s.result.psiBandCount) &&
      allFinite(s.result.xCoords, s.result.resultNx) && allFinite(s.result.zCoords, s.result.resultNz) &&
      allFinite(s.result.headGrid, nodes) && allFinite(s.result.psiGrid, nodes) &&
      allFinite(s.levels.headLevels, s.levels.headLevelCount) &&
      allFinite(s.levels.psiLevels, s.levels.psiLevelCount) &&
      allFinite(s.levels.workLevels, s.levels.levelCount) &&
      allFinite({s.fileOnly.spareScale,
                 s.display.yDisplayScale,
                 s.display.zDisplayScale,
                 s.result.plotXMin,
                 s.result.plotZMin,
                 s.result.plotXMax,
                 s.result.plotZMax,
                 s.problem.wellDomainXMin,
                 s.problem.wellDomainYMin,
                 s.problem.wellDomainXMax,
                 s.problem.wellDomainYMax,
                 s.problem.flowAngle,
                 s.problem.aquiferThickness,
                 s.problem.uniformVelocity,
                 s.result.headMin,
                 s.result.headMax,
                 s.result.psiMax,
                 s.result.psiMin,
                 s.problem.slopeOrAmplitude,
                 s.problem.rightHead,
                 s.problem.domainDepth,
                 s.problem.domainLength,
                 s.problem.sineWaveCount,
                 s.fileOnly.sineAmplitude,
                 s.problem.layerConductivity[0],
                 s.problem.layerConductivity[1],
                 s.problem.layerConductivity[2],
                 s.problem.layerThickness[0],
                 s.problem.layerThickness[1],
                 s.problem.layerThickness[2],
                 s.levels.headContourMin,
                 s.levels.headContourMax,
                 s.levels.headInterval,
                 s.levels.psiContourMin,
                 s.levels.psiContourMax,
                 s.levels.psiInterval,
                 s.fileOnly.reservedValues[0],
                 s.fileOnly.reservedValues[1],
                 s.fileOnly.reservedValues[2],
                 s.fileOnly.reservedValues[3],
                 s.fileOnly.reservedValues[4],
                 s.fileOnly.reservedValues[5],
                 s.fileOnly.reservedValues[6],
                 s.fileOnly.reservedValues[7]});
  if (!finite) return std::string("the problem holds a value that is not a finite number");
  // The check readSized makes after reading, made here in advance so that a save is refused
  // instead of producing a document that will not open.
  if (std::optional<std::string> broken = brokenParameter(s)) return *broken;
  // Covers the settings that go into the extension block, which the checks above do not look at.
  if (const std::optional<std::string> entry = unreadableEntry(s))
    return "the setting " + *entry + " holds a value the document cannot keep";
  return std::nullopt;
}

}  // namespace quorlan
