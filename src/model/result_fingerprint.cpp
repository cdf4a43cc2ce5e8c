#include "model/result_fingerprint.h"

#include "model/number_text.h"

namespace quorlan {

namespace {

#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(ProblemDefinition) == 424, "add the new problem field to parameterFingerprint");
#endif

std::string documentText(float value) {
  return text::formatE(static_cast<double>(value), 7);
}

// FNV-1a over the values' document texts, each closed by a separator so that
// neighbouring values cannot run into one another.
class TextHash {
 public:
  // The text a value has once a document has written and reopened it. Most values
  // keep theirs; the float just above a power of ten reopens as one below it,
  // whose text differs ("1.0000000e-004" reopens as 9.9999997e-005) and then stays.
  void real(float value) {
    const std::optional<float> reopened =
        text::roundedToFloat(text::scanDecimalReal(documentText(value)).value);
    add(documentText(reopened.value_or(value)));
  }
  void integer(int64_t value) { add(text::formatD(value)); }
  void wide(double value) { add(text::formatE(value, 16)); }
  void text(const std::string& value) { add(value); }
  uint64_t value() const { return hash_; }

 private:
  void add(std::string_view bytes) {
    for (const char c : bytes) byte(static_cast<unsigned char>(c));
    byte(';');
  }
  void byte(unsigned char c) {
    hash_ ^= c;
    hash_ *= 0x100000001b3ULL;
  }
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t parameterFingerprint(const ProblemDefinition& p) {
  TextHash h;
  h.integer(p.problemType);
  h.integer(p.nx);
  h.integer(p.nz);
  for (const float value : {p.slopeOrAmplitude, p.rightHead, p.domainDepth, p.domainLength, p.sineWaveCount,
                            p.hydraulicConductivity})
    h.real(value);
  for (size_t k = 0; k < 3; ++k) {
    h.real(p.layerThickness[k]);
    h.real(p.layerConductivity[k]);
  }
  h.integer(p.slopeCount());
  for (const Segment& segment : p.segments) {
    h.real(segment.xEnd);
    h.real(segment.slope);
  }
  for (const float value : {p.aquiferThickness, p.uniformVelocity, p.flowAngle, p.wellDomainXMin,
                            p.wellDomainXMax, p.wellDomainYMin, p.wellDomainYMax})
    h.real(value);
  h.integer(p.wellCount());
  for (const Well& well : p.wells) {
    h.real(well.x);
    h.real(well.y);
    h.real(well.rate);
  }
  h.real(p.porosity);
  // The classic plan adds nothing, so the fingerprints documents hold stay valid.
  if (!p.elements.empty()) visitPlanElementValues(p.elements, h);
  // Only the general section's own fingerprints take its values.
  // How it is drawn (its transformed section) is no part of what was calculated.
  if (p.problemType == 4) {
    GeneralSection values = p.general;
    values.transformed = false;
    visitGeneralSectionValues(values, h);
  }
  return h.value();
}

bool resultsMatchFingerprint(const ProblemState& state) {
  return state.result.parameterFingerprint.has_value() &&
         *state.result.parameterFingerprint == parameterFingerprint(state.problem);
}

std::string fingerprintText(uint64_t fingerprint) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (size_t k = 16; k-- > 0; fingerprint >>= 4) text[k] = kDigits[fingerprint & 0xf];
  return text;
}

std::optional<uint64_t> fingerprintFromText(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace quorlan
