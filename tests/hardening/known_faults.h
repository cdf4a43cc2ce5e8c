// Faults the hardening tests found in other parts of the program and reported
// (FINDINGS.md lists them with their fixes). While one is open, the hostile sets
// that show it are counted and listed instead of failing the run, and its
// regression case is skipped; once it is fixed, its entry goes and every check
// applies again.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorlan::hardening {

struct KnownFault {
  const char* id;
  const char* failureText;  // a failure whose text contains this shows the fault
};

// F1 to F10 are fixed (FINDINGS.md); add an entry here while a newly reported fault is open, e.g.
//   {"F11", "text of the failure it gives"},
inline constexpr std::array<KnownFault, 0> kOpenFaults{};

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
