/*
 * Draws a one-line text bar over itself on a terminal. A steady clock limits how often show
 * redraws, and finish erases what was drawn.
 */
#include "cli/progress_bar.h"

#include <unistd.h>

namespace quorlan::cli {

namespace {

constexpr int kWidth = 30;
constexpr auto kRedraw = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(std::ostream& err, std::string what)
    : ProgressBar(err, std::move(what), isatty(STDERR_FILENO) == 1) {}

ProgressBar::ProgressBar(std::ostream& err, std::string what, bool onTerminal)
    : err_(err), what_(std::move(what)), onTerminal_(onTerminal) {}

std::string ProgressBar::line(const std::string& what, int64_t done, int64_t count) {
  // Integer division rounds down: 1 of 3 fills 10 of the 30 cells and reads 33 %. A zero count
  // gives an empty bar.
  const int64_t filled = count > 0 ? done * kWidth / count : 0;
  const int64_t percent = count > 0 ? done * 100 / count : 0;
  return what + " [" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(kWidth - filled), ' ') + "] " + std::to_string(percent) + " % (" +
         std::to_string(done) + " of " + std::to_string(count) + ")";
}

void ProgressBar::show(int64_t done, int64_t count) {
  if (!onTerminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first and the final call pass the limit, so the last bar reads 100 %.
  if (drawn_ && done < count && now - last_ < kRedraw) return;
  last_ = now;
  drawn_ = true;
  err_ << '\r' << line(what_, done, count) << std::flush;
}

void ProgressBar::finish() {
  if (!drawn_) return;
  // Cleared so that the destructor's call after an explicit finish writes nothing.
  drawn_ = false;
  err_ << "\r\x1b[K" << std::flush;
}

}  // namespace quorlan::cli
