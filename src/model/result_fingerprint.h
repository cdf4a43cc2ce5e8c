// Whether the results a state holds were calculated from the parameters it holds.
//
// A calculation stores the fingerprint of its problem with its results; the
// document keeps it in its extension block beside the analysis settings. The
// fingerprint is taken over the parameters as a saved document reopens with them
// (their texts of eight significant digits, read back), so a value that reopens as
// a neighbouring float gives the same fingerprint: a saved document that is
// opened again still matches, and so does one saved again from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/problem_state.h"

namespace quorlan {

// A 64-bit hash of every field of the problem: its type, grid request, every
// parameter, the wells and segments, porosity and conductivity.
uint64_t parameterFingerprint(const ProblemDefinition& problem);

// True when the state's results carry a fingerprint and it is the fingerprint of
// its problem: the stored flow net and an analysis of the problem belong together.
// It says nothing of what is drawn (the display flags).
bool resultsMatchFingerprint(const ProblemState& state);

// Sixteen lowercase hexadecimal digits, and back; nullopt for any other text.
std::string fingerprintText(uint64_t fingerprint);
std::optional<uint64_t> fingerprintFromText(std::string_view text);

}  // namespace quorlan
