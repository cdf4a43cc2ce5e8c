/*
 * Builds refusal messages as optional strings: a value is the reason to refuse and nullopt means
 * the check passed. The finite test runs before the range test, so NaN and infinity get their own
 * wording.
 */
#include "solvers/refusal_words.h"

#include <cmath>

#include "model/number_text.h"

namespace quorlan::refusal_words {

std::string named(const std::string& label, const std::string& field) {
  return label + " (" + field + ")";
}

std::string indexed(const std::string& field, int index) {
  return field + "[" + text::formatD(index) + "]";
}

std::optional<std::string> notFinite(float value, const std::string& label, const std::string& field) {
  if (std::isfinite(value)) return std::nullopt;
  return named(label, field) + " is not a finite number.";
}

std::optional<std::string> homogeneousDepthRefusal(const ProblemDefinition& p) {
  QUORLAN_REFUSE_IF(notFinite(p.domainDepth, "Depth", "domainDepth"));
  // Zero is refused along with negative depths, since the depth must be strictly positive.
  if (!(p.domainDepth > 0.0f))
    return named("Depth", "domainDepth") + " is " + text::formatG(p.domainDepth, 6) +
           "; it must be greater than 0.";
  return std::nullopt;
}

}  // namespace quorlan::refusal_words
