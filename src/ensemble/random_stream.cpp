#include "ensemble/random_stream.h"

namespace quorlan::ensemble {

uint64_t mix64(uint64_t value) {
  uint64_t z = value + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t streamOfName(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

double uniformDraw(uint64_t seed, uint64_t realisation, uint64_t stream) {
  // Each key passes through the mix before the next joins, so neighbouring keys
  // give unrelated numbers.
  const uint64_t hash = mix64(mix64(mix64(seed) ^ realisation) ^ stream);
  return (static_cast<double>(hash >> 11) + 0.5) * 0x1.0p-53;
}

}  // namespace quorlan::ensemble
