// A progress bar for long runs of the batch command, drawn on the standard error
// only when that is a terminal (scripts and logs see nothing), redrawn in place
// at most every tenth of a second and cleared when the run ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace quorlan::cli {

class ProgressBar {
 public:
  // `err` is the stream the bar is drawn on; `onTerminal` whether it is a
  // terminal (by default: whether the process's standard error is one).
  ProgressBar(std::ostream& err, std::string what);
  ProgressBar(std::ostream& err, std::string what, bool onTerminal);
  ~ProgressBar() { finish(); }

  void show(int64_t done, int64_t count);
  // Clears the bar's line.
  void finish();

  // The bar's text: "realisations [#####     ] 50 % (5 of 10)".
  static std::string line(const std::string& what, int64_t done, int64_t count);

 private:
  std::ostream& err_;
  std::string what_;
  bool onTerminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace quorlan::cli
