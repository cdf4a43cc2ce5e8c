// Faults the hardening tests found in other parts of the program and reported
// (see the findings note). While one is open, the hostile sets that show it are
// counted and listed instead of failing the run, and its regression case is
// skipped; once it is fixed, its entry goes and every check applies again.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorlan::hardening {

struct KnownFault {
  const char* id;
  const char* failureText;  // a failure whose text contains this shows the fault
};

// F1 to F6 are fixed. F7 shows only in the sanitized build (see command_sequence_tests);
// F8 in about one hostile layered set in 6000 (none of the first 10,000).
inline constexpr std::array<KnownFault, 3> kOpenFaults{{
    {"F7", "work estimate of a calculation overflows"},
    {"F8", "zCoords["},
    {"F9", "layer line of a grid far beyond the extent overflows"},
}};

// The open fault a failure shows, or nullptr.
inline const char* openFaultOf(std::string_view failure) {
  for (const KnownFault& f : kOpenFaults)
    if (failure.find(f.failureText) != std::string_view::npos) return f.id;
  return nullptr;
}

inline bool isOpenFault(std::string_view id) {
  for (const KnownFault& f : kOpenFaults)
    if (id == f.id) return true;
  return false;
}

}  // namespace quorlan::hardening
