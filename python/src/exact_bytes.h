// The exact bytes of the module's objects, for pickling: every number as its own
// bits, so that what multiprocessing or a dask worker sends back is the same
// object, bit for bit. One list of members per type serves both directions:
// `exactly(archive, value)` writes with a ByteWriter and reads with a ByteReader.
#pragma once

#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/capture_zones.h"
#include "analysis/pathline.h"
#include "analysis/section_budget.h"
#include "model/problem_state.h"

namespace quorlan::python {

// One of two archives with the same shape, a kReading constant and a raw() call. exactly() is
// written once against that shape, and kReading switches on, at compile time, the steps that only
// reading needs.
class ByteWriter {
 public:
  static constexpr bool kReading = false;
  void raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Holds a reference to the bytes, not a copy, so the string has to outlive the reader. at_ is the
// next unread byte.
class ByteReader {
 public:
  static constexpr bool kReading = true;
  explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}
  void raw(void* data, size_t size) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size could for a
    // huge size. With 10 bytes and at_ at 8, asking for 4 throws because 4 > 2. pybind11 turns
    // std::invalid_argument into Python's ValueError.
    if (size > bytes_.size() - at_) throw std::invalid_argument("the pickled bytes end too early");
    std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// Declared ahead because the vector and optional overloads call it for what they hold, while it
// reaches them in turn through members().
template <typename Archive, typename T>
void exactly(Archive& archive, T& value);

// A 64-bit count, then the elements: three floats take 8 + 12 = 20 bytes. Overload resolution
// prefers this form to the general one for a vector.
template <typename Archive, typename T>
void exactly(Archive& archive, std::vector<T>& values) {
  // When writing, this is the count that goes out; when reading, raw() overwrites it with the
  // stored one.
  uint64_t size = values.size();
  archive.raw(&size, sizeof size);
  if constexpr (Archive::kReading) {
    // Tested before resize, so that a count above 2^34 gives this message instead of an attempt to
    // allocate for it.
    if (size > (uint64_t{1} << 34))
      throw std::invalid_argument("the pickled bytes hold an impossible length");
    values.resize(size);
  }
  if constexpr (std::is_trivially_copyable_v<T>) {
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (size > 0) archive.raw(values.data(), size * sizeof(T));
  } else {
    for (T& value : values) exactly(archive, value);
  }
}

// A flag, then the value if there is one. This overload also wins for an optional that is itself
// trivially copyable, so the unset bytes of an empty one are not written.
template <typename Archive, typename T>
void exactly(Archive& archive, std::optional<T>& value) {
  bool held = value.has_value();
  archive.raw(&held, sizeof held);
  // Reading replaces whatever the optional held: a default T for the call below to fill, or
  // nothing.
  if constexpr (Archive::kReading) value = held ? std::optional<T>(T{}) : std::nullopt;
  if (held) exactly(archive, *value);
}

// The comma fold runs from left to right, so the order of the arguments is the order of the bytes.
// Reordering a list changes the format for writer and reader alike.
template <typename Archive, typename... Members>
void members(Archive& archive, Members&... values) {
  (exactly(archive, values), ...);
}

template <typename Archive, typename T>
void exactly(Archive& archive, T& value) {
  // Such a type goes out as its memory image, padding included, so its bytes can be read back only
  // by a build with the same layout.
  if constexpr (std::is_trivially_copyable_v<T>) {
    archive.raw(&value, sizeof value);
  } else if constexpr (std::is_same_v<T, ProblemDefinition>) {
    members(archive, value.problemType, value.nx, value.nz, value.slopeOrAmplitude, value.rightHead,
            value.domainDepth, value.domainLength, value.sineWaveCount, value.hydraulicConductivity,
            value.layerThickness, value.layerConductivity, value.segments, value.aquiferThickness,
            value.uniformVelocity, value.flowAngle, value.wellDomainXMin, value.wellDomainXMax,
            value.wellDomainYMin, value.wellDomainYMax, value.wells, value.porosity);
  } else if constexpr (std::is_same_v<T, FlowResult>) {
    members(archive, value.resultNx, value.resultNz, value.plotXMin, value.plotXMax, value.plotZMin,
            value.plotZMax, value.xCoords, value.zCoords, value.headGrid, value.psiGrid, value.headMin,
            value.headMax, value.psiMin, value.psiMax, value.psiBandCount, value.psiBandEnd,
            value.parameterFingerprint);
  } else if constexpr (std::is_same_v<T, ContourLevels>) {
    members(archive, value.headLevelCount, value.headInterval, value.headContourMin, value.headContourMax,
            value.headLevels, value.psiLevelCount, value.psiInterval, value.psiContourMin,
            value.psiContourMax, value.psiLevels, value.levelCount, value.workLevels);
  } else if constexpr (std::is_same_v<T, FileOnlyFields>) {
    members(archive, value.sineAmplitude, value.spareScale, value.wellRow, value.psiBandCutY,
            value.plotShowRest, value.plotReadyRest, value.plotIndex, value.reservedValues);
  } else if constexpr (std::is_same_v<T, analysis::Pathline>) {
    members(archive, value.start, value.points, value.markers, value.markersCut, value.endReason, value.well,
            value.steps);
  } else if constexpr (std::is_same_v<T, analysis::CaptureZone>) {
    members(archive, value.well, value.time, value.polygons, value.area, value.wholeSteadyZone);
  } else if constexpr (std::is_same_v<T, analysis::SectionBudget>) {
    members(archive, value.recharge, value.discharge, value.rechargeAreas, value.dischargeAreas,
            value.hingePoints, value.flowSystems);
  } else {
    // The condition depends on T, so it fires only when a type without a list reaches this branch;
    // a new class that is not trivially copyable stops the build here until it gets one.
    static_assert(sizeof(T) == 0, "no member list for this type");
  }
}

// The bytes of `value`, and `value` from them (every byte used, or it throws).
template <typename T>
std::string exactBytes(const T& value) {
  ByteWriter writer;
  exactly(writer, const_cast<T&>(value));  // the writer only reads
  return writer.bytes();
}
template <typename T>
T fromExactBytes(const std::string& bytes) {
  ByteReader reader(bytes);
  // T must be default constructible; each step then overwrites members of this value in the order
  // they were written.
  T value{};
  exactly(reader, value);
  if (!reader.atEnd()) throw std::invalid_argument("the pickled bytes are longer than their object");
  return value;
}

}  // namespace quorlan::python
