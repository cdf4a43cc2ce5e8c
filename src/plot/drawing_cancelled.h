// Thrown by a drawing or tracing whose cancel flag was set (TraceOptions::cancel,
// DrawOptions::cancel): it stops at the next contour piece, so a picture of a
// large grid stops soon after Ctrl-C or a newer request rather than at its end.
// A picture cut short this way is incomplete and must not be kept.
#pragma once

#include <atomic>
#include <exception>

namespace quorlan {

struct DrawingCancelled : std::exception {
  const char* what() const noexcept override { return "The drawing was cancelled."; }
};

// Throws DrawingCancelled once `cancel` (which may be null) is set.
inline void stopIfCancelled(const std::atomic<bool>* cancel) {
  if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw DrawingCancelled();
}

}  // namespace quorlan
