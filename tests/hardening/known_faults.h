// Faults the hardening tests found in other parts of the program and reported
// (see the findings note). While one is open, the hostile sets that show it are
// counted and listed instead of failing the run, and its regression case is
// skipped; once it is fixed, its entry goes and every check applies again.
#pragma once

#include <string>
#include <string_view>

namespace quorlan::hardening {

struct KnownFault {
  const char* id;
  const char* failureText;  // a failure whose text contains this shows the fault
};

inline constexpr KnownFault kOpenFaults[] = {
    {"F1", "extremes differ from the grid"},
    {"F2", "levels descend at"},
    {"F2", "last contour is not entry count - 1"},
    {"F4", "spare level is not finite"},
    {"F4", "Levels (spare entry) holds a non-finite number"},
};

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
