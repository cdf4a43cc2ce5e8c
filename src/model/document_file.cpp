#include "model/document_file.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <new>
#include <sstream>
#include <utility>

#include "model/archive_records.h"
#include "model/limits.h"
#include "model/number_text.h"

namespace quorlan {

namespace {

// Limits on the counts a document may hold. The program's own forms, tables and
// calculation never go beyond them, so every file it writes reads back.
constexpr int32_t kMaxBands = limits::kMaxWells + 1;  // one band more than cuts, one cut per well at most

template <typename T>
T entryOr0(const std::vector<T>& list, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

// ---------------------------------------------------------------- writing

// Collects records and hands them to the stream in large blocks.
class DocumentWriter {
 public:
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
  void textRecord(const std::string& value) { add(value); }

  void flush() {
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    bytes_.clear();
  }

 private:
  static constexpr size_t kBlock = 1 << 16;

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

class DocumentReader {
 public:
  DocumentReader(std::streambuf& in, uint64_t size) : records_(in, size) {}

  float real() {
    next();
    const double value = text::scanDecimalReal(record_).value;
    // Half a step or more beyond the largest float rounds to infinity; less than
    // that rounds to the largest float.
    constexpr float kLargest = std::numeric_limits<float>::max();
    constexpr double kOverflow = 0x1.fffffep127 + 0x1p103;
    if (!std::isfinite(value) || std::fabs(value) >= kOverflow) throw FormatError{};
    if (std::fabs(value) > kLargest) return value > 0 ? kLargest : -kLargest;
    return static_cast<float>(value);
  }

  int32_t integer() {
    next();
    const auto scanned = text::scanDecimalInteger(record_);
    if (scanned.overflow || scanned.value < std::numeric_limits<int32_t>::min() ||
        scanned.value > std::numeric_limits<int32_t>::max())
      throw FormatError{};
    return static_cast<int32_t>(scanned.value);
  }

  std::string textRecord() {
    next();
    return record_;
  }

  // A count in [low, high] whose records fit the bytes still unread.
  static void requireRange(int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) throw FormatError{};
  }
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

void readInto(DocumentReader& in, ProblemState& s) {
  s.spareScale = in.real();
  s.yDisplayScale = in.real();
  s.zDisplayScale = in.real();
  s.plotXMin = in.real();
  s.plotZMin = in.real();
  s.plotXMax = in.real();
  s.plotZMax = in.real();
  s.nx = in.integer();
  s.nz = in.integer();
  s.resultNx = in.integer();
  s.resultNz = in.integer();
  DocumentReader::requireRange(s.resultNx, 0, limits::kMaxNodes);
  DocumentReader::requireRange(s.resultNz, 0, limits::kMaxNodes);
  const int64_t nodes = static_cast<int64_t>(s.resultNx) * s.resultNz;
  DocumentReader::requireRange(nodes, 0, limits::kMaxNodes);
  s.wellDomainXMin = in.real();
  s.wellDomainYMin = in.real();
  s.wellDomainXMax = in.real();
  s.wellDomainYMax = in.real();
  s.flowAngle = in.real();
  s.aquiferThickness = in.real();
  s.uniformVelocity = in.real();
  s.wellCount = in.integer();
  s.psiBandCount = in.integer();

  DocumentReader::requireRange(s.wellCount, 0, limits::kMaxWells);
  DocumentReader::requireRange(s.psiBandCount, 0, kMaxBands);
  in.requireRecords(4 * int64_t{s.wellCount} + 2 * int64_t{s.psiBandCount});
  const size_t wells = static_cast<size_t>(s.wellCount);
  s.wellX.resize(wells);
  s.wellY.resize(wells);
  s.wellRate.resize(wells);
  s.wellRow.resize(wells + 1);
  const size_t bandLists = std::max(wells + 1, static_cast<size_t>(s.psiBandCount));
  s.psiBandEnd.resize(bandLists);
  s.psiBandCutY.resize(bandLists);
  for (size_t w = 0; w < wells; ++w) {
    s.wellX[w] = in.real();
    s.wellY[w] = in.real();
    s.wellRate[w] = in.real();
    s.wellRow[w] = in.integer();
  }
  for (size_t c = 0; c < static_cast<size_t>(s.psiBandCount); ++c) {
    s.psiBandCutY[c] = in.real();
    s.psiBandEnd[c] = in.integer();
  }

  in.requireRecords(int64_t{s.resultNx} + s.resultNz + 2 * nodes);
  const size_t columns = static_cast<size_t>(s.resultNx);
  const size_t rows = static_cast<size_t>(s.resultNz);
  s.xCoords.assign(columns, 0.0f);
  s.zCoords.assign(rows, 0.0f);
  s.headGrid.assign(columns * rows, 0.0f);
  s.psiGrid.assign(columns * rows, 0.0f);
  for (size_t i = 0; i < columns; ++i) s.xCoords[i] = in.real();
  for (size_t j = 0; j < rows; ++j) s.zCoords[j] = in.real();
  for (size_t i = 0; i < columns; ++i) {
    for (size_t j = 0; j < rows; ++j) {
      s.headGrid[j + i * rows] = in.real();
      s.psiGrid[j + i * rows] = in.real();
    }
  }

  s.headMin = in.real();
  s.headMax = in.real();
  s.psiMax = in.real();
  s.psiMin = in.real();
  s.problemType = in.integer();
  s.slopeOrAmplitude = in.real();
  s.rightHead = in.real();
  s.domainDepth = in.real();
  s.domainLength = in.real();
  s.sineWaveCount = in.real();
  s.sineAmplitude = in.real();
  s.slopeCount = in.integer();

  DocumentReader::requireRange(s.slopeCount, 1, limits::kMaxSegments);
  in.requireRecords(2 * int64_t{s.slopeCount});
  const size_t segments = static_cast<size_t>(s.slopeCount);
  s.segmentSlopes.resize(segments);
  s.segmentLengths.resize(segments);
  for (size_t k = 0; k < segments; ++k) {
    s.segmentSlopes[k] = in.real();
    s.segmentLengths[k] = in.real();
  }
  for (size_t k = 0; k < 3; ++k) {
    s.layerConductivity[k] = in.real();
    s.layerThickness[k] = in.real();
  }
  for (size_t e = 0; e < 10; ++e) {
    s.plotShow[e] = in.integer();
    s.plotIndex[e] = in.integer();
    s.plotReady[e] = in.integer();
  }
  s.headLevelCount = in.integer();
  s.psiLevelCount = in.integer();
  s.levelCount = in.integer();

  DocumentReader::requireRange(s.headLevelCount, 0, limits::kMaxLevels);
  DocumentReader::requireRange(s.psiLevelCount, 0, limits::kMaxLevels);
  DocumentReader::requireRange(s.levelCount, 0, limits::kMaxLevels);
  in.requireRecords(int64_t{s.headLevelCount} + s.psiLevelCount + s.levelCount);
  s.headLevels.assign(static_cast<size_t>(s.headLevelCount), 0.0f);
  s.psiLevels.assign(static_cast<size_t>(s.psiLevelCount), 0.0f);
  s.workLevels.assign(static_cast<size_t>(s.levelCount), 0.0f);
  for (float& level : s.headLevels) level = in.real();
  for (float& level : s.psiLevels) level = in.real();
  for (float& level : s.workLevels) level = in.real();

  s.headContourMin = in.real();
  s.headContourMax = in.real();
  s.headInterval = in.real();
  s.psiContourMin = in.real();
  s.psiContourMax = in.real();
  s.psiInterval = in.real();
  s.reportFileName = in.textRecord();
  s.gridFileName = in.textRecord();
  for (size_t k = 8; k-- > 0;) s.reservedValues[k] = in.real();
}

// A copy of everything in `state` except the lists that reading replaces
// completely, so that a large open problem is not duplicated just to be
// overwritten. The lists it keeps (wells, bands, segments) matter: their spare
// entries beyond the counts in the file keep their values, as the resize rules say.
ProblemState copyForReading(ProblemState& state) {
  struct SetAside {
    ProblemState& state;
    std::vector<float> xCoords, zCoords, headGrid, psiGrid, headLevels, psiLevels, workLevels;
    explicit SetAside(ProblemState& s) : state(s) { swapAll(); }
    ~SetAside() { swapAll(); }
    void swapAll() {
      xCoords.swap(state.xCoords);
      zCoords.swap(state.zCoords);
      headGrid.swap(state.headGrid);
      psiGrid.swap(state.psiGrid);
      headLevels.swap(state.headLevels);
      psiLevels.swap(state.psiLevels);
      workLevels.swap(state.workLevels);
    }
  } aside(state);
  return state;
}

std::optional<std::string> readSized(std::streambuf& in, uint64_t size, ProblemState& state) {
  if (size == 0) return std::nullopt;  // an empty file opens without changing anything
  try {
    ProblemState next = copyForReading(state);
    DocumentReader reader(in, size);
    readInto(reader, next);
    state = std::move(next);
    return std::nullopt;
  } catch (const FormatError&) {
    return std::string(kUnexpectedFileFormat);
  } catch (const std::bad_alloc&) {
    return std::string("Not enough memory to read the document.");
  }
}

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

void writeDocument(const ProblemState& s, std::ostream& out) {
  DocumentWriter w(out);
  w.real(s.spareScale);
  w.real(s.yDisplayScale);
  w.real(s.zDisplayScale);
  w.real(s.plotXMin);
  w.real(s.plotZMin);
  w.real(s.plotXMax);
  w.real(s.plotZMax);
  w.integer(s.nx);
  w.integer(s.nz);
  w.integer(s.resultNx);
  w.integer(s.resultNz);
  w.real(s.wellDomainXMin);
  w.real(s.wellDomainYMin);
  w.real(s.wellDomainXMax);
  w.real(s.wellDomainYMax);
  w.real(s.flowAngle);
  w.real(s.aquiferThickness);
  w.real(s.uniformVelocity);
  w.integer(s.wellCount);
  w.integer(s.psiBandCount);
  for (int32_t k = 0; k < s.wellCount; ++k) {
    w.real(entryOr0(s.wellX, k));
    w.real(entryOr0(s.wellY, k));
    w.real(entryOr0(s.wellRate, k));
    w.integer(entryOr0(s.wellRow, k));
  }
  for (int32_t c = 0; c < s.psiBandCount; ++c) {
    w.real(entryOr0(s.psiBandCutY, c));
    w.integer(entryOr0(s.psiBandEnd, c));
  }
  for (int32_t i = 0; i < s.resultNx; ++i) w.real(entryOr0(s.xCoords, i));
  for (int32_t j = 0; j < s.resultNz; ++j) w.real(entryOr0(s.zCoords, j));
  for (int64_t i = 0; i < s.resultNx; ++i) {
    for (int64_t j = 0; j < s.resultNz; ++j) {
      w.real(entryOr0(s.headGrid, j + i * s.resultNz));
      w.real(entryOr0(s.psiGrid, j + i * s.resultNz));
    }
  }
  w.real(s.headMin);
  w.real(s.headMax);
  w.real(s.psiMax);
  w.real(s.psiMin);
  w.integer(s.problemType);
  w.real(s.slopeOrAmplitude);
  w.real(s.rightHead);
  w.real(s.domainDepth);
  w.real(s.domainLength);
  w.real(s.sineWaveCount);
  w.real(s.sineAmplitude);
  w.integer(s.slopeCount);
  for (int32_t k = 0; k < s.slopeCount; ++k) {
    w.real(entryOr0(s.segmentSlopes, k));
    w.real(entryOr0(s.segmentLengths, k));
  }
  for (size_t k = 0; k < 3; ++k) {
    w.real(s.layerConductivity[k]);
    w.real(s.layerThickness[k]);
  }
  for (size_t e = 0; e < 10; ++e) {
    w.integer(s.plotShow[e]);
    w.integer(s.plotIndex[e]);
    w.integer(s.plotReady[e]);
  }
  w.integer(s.headLevelCount);
  w.integer(s.psiLevelCount);
  w.integer(s.levelCount);
  for (int32_t k = 0; k < s.headLevelCount; ++k) w.real(entryOr0(s.headLevels, k));
  for (int32_t k = 0; k < s.psiLevelCount; ++k) w.real(entryOr0(s.psiLevels, k));
  for (int32_t k = 0; k < s.levelCount; ++k) w.real(entryOr0(s.workLevels, k));
  w.real(s.headContourMin);
  w.real(s.headContourMax);
  w.real(s.headInterval);
  w.real(s.psiContourMin);
  w.real(s.psiContourMax);
  w.real(s.psiInterval);
  w.textRecord(s.reportFileName);
  w.textRecord(s.gridFileName);
  for (size_t k = 8; k-- > 0;) w.real(s.reservedValues[k]);
  w.flush();
}

std::optional<std::string> readDocument(std::istream& in, ProblemState& state) {
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return std::string(kUnexpectedFileFormat);
  // The bytes left decide how large a count may be; a stream that cannot say
  // (a pipe) is read into memory first.
  const auto here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  const auto end =
      here == std::streampos(-1) ? here : buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (here != std::streampos(-1) && end != std::streampos(-1) &&
      buffer->pubseekpos(here, std::ios_base::in) == here) {
    const auto size = static_cast<uint64_t>(static_cast<std::streamoff>(end - here));
    const auto result = readSized(*buffer, size, state);
    if (result) in.setstate(std::ios_base::failbit);
    return result;
  }
  std::stringstream whole;
  whole << buffer;
  const std::string bytes = whole.str();
  std::stringbuf copy(bytes, std::ios_base::in);
  const auto result = readSized(copy, bytes.size(), state);
  if (result) in.setstate(std::ios_base::failbit);
  return result;
}

std::optional<std::string> documentProblem(const ProblemState& s) {
  auto outside = [](int64_t value, int64_t low, int64_t high) { return value < low || value > high; };
  if (outside(s.resultNx, 0, limits::kMaxNodes) || outside(s.resultNz, 0, limits::kMaxNodes) ||
      static_cast<int64_t>(s.resultNx) * s.resultNz > limits::kMaxNodes)
    return "the grid of " + std::to_string(s.resultNx) + " by " + std::to_string(s.resultNz) +
           " nodes is larger than " + std::to_string(limits::kMaxNodes) + " nodes";
  if (outside(s.wellCount, 0, limits::kMaxWells))
    return "the well count " + std::to_string(s.wellCount) + " is not between 0 and " +
           std::to_string(limits::kMaxWells);
  if (outside(s.psiBandCount, 0, kMaxBands))
    return "the band count " + std::to_string(s.psiBandCount) + " is not between 0 and " +
           std::to_string(kMaxBands);
  if (outside(s.slopeCount, 1, limits::kMaxSegments))
    return "the segment count " + std::to_string(s.slopeCount) + " is not between 1 and " +
           std::to_string(limits::kMaxSegments);
  for (const int32_t count : {s.headLevelCount, s.psiLevelCount, s.levelCount})
    if (outside(count, 0, limits::kMaxLevels))
      return "the level count " + std::to_string(count) + " is not between 0 and " +
             std::to_string(limits::kMaxLevels);
  // A list shorter than its count is written with zeros for the missing entries:
  // the file still reads back, and refusing would only keep the user from saving.

  const int64_t nodes = static_cast<int64_t>(s.resultNx) * s.resultNz;
  const bool finite = allFinite(s.wellX, s.wellCount) && allFinite(s.wellY, s.wellCount) &&
                      allFinite(s.wellRate, s.wellCount) && allFinite(s.psiBandCutY, s.psiBandCount) &&
                      allFinite(s.xCoords, s.resultNx) && allFinite(s.zCoords, s.resultNz) &&
                      allFinite(s.headGrid, nodes) && allFinite(s.psiGrid, nodes) &&
                      allFinite(s.segmentSlopes, s.slopeCount) && allFinite(s.segmentLengths, s.slopeCount) &&
                      allFinite(s.headLevels, s.headLevelCount) && allFinite(s.psiLevels, s.psiLevelCount) &&
                      allFinite(s.workLevels, s.levelCount) &&
                      allFinite({s.spareScale,
                                 s.yDisplayScale,
                                 s.zDisplayScale,
                                 s.plotXMin,
                                 s.plotZMin,
                                 s.plotXMax,
                                 s.plotZMax,
                                 s.wellDomainXMin,
                                 s.wellDomainYMin,
                                 s.wellDomainXMax,
                                 s.wellDomainYMax,
                                 s.flowAngle,
                                 s.aquiferThickness,
                                 s.uniformVelocity,
                                 s.headMin,
                                 s.headMax,
                                 s.psiMax,
                                 s.psiMin,
                                 s.slopeOrAmplitude,
                                 s.rightHead,
                                 s.domainDepth,
                                 s.domainLength,
                                 s.sineWaveCount,
                                 s.sineAmplitude,
                                 s.layerConductivity[0],
                                 s.layerConductivity[1],
                                 s.layerConductivity[2],
                                 s.layerThickness[0],
                                 s.layerThickness[1],
                                 s.layerThickness[2],
                                 s.headContourMin,
                                 s.headContourMax,
                                 s.headInterval,
                                 s.psiContourMin,
                                 s.psiContourMax,
                                 s.psiInterval,
                                 s.reservedValues[0],
                                 s.reservedValues[1],
                                 s.reservedValues[2],
                                 s.reservedValues[3],
                                 s.reservedValues[4],
                                 s.reservedValues[5],
                                 s.reservedValues[6],
                                 s.reservedValues[7]});
  if (!finite) return std::string("the problem holds a value that is not a finite number");
  return std::nullopt;
}

}  // namespace quorlan
