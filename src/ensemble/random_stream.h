// The random numbers of an ensemble: a counter-based stream, each number a hash
// of (seed, realisation, parameter), so that a realisation draws the same values
// whichever thread runs it, in whatever order, on whatever machine.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlan::ensemble {

// The finaliser of SplitMix64 (Steele, Lea and Flood 2014): a bijection of the
// 64-bit integers whose every output bit depends on every input bit.
uint64_t mix64(uint64_t value);

// FNV-1a of a parameter's name: its stream, whatever the order of the parameters.
uint64_t streamOfName(std::string_view name);

// A uniform number in the open interval (0, 1), from the top 53 bits of the hash
// of the three keys: (k + 0.5) / 2^53.
double uniformDraw(uint64_t seed, uint64_t realisation, uint64_t stream);

}  // namespace quorlan::ensemble
