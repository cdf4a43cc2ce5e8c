// What an interrupted save leaves beside a document (a kill -9, a crash, the
// power going), and its removal at start. The names are those the savers make:
//   .<name>.<digits>.tmp                          a save's new file (model/safe_save)
//   .<name>.<digits>.staged<ext>                  a batch output's staging file (cli/staged_outputs)
//   ..<name>.<digits>.staged<ext>.<digits>.tmp    the save of such a staging file
// A temporary file is left alone while any process holds it open (a save that
// runs now); a staging file also while a batch command runs, since it is
// reserved long before it is written. In the recovery folder, the temporary
// files of a recovery file go once the program that wrote it is gone (its lock
// is free).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorlan {

// The files in the folder of `document` that bear its leftover names, and
// whether each is a staging file (else a temporary one).
struct Leftover {
  std::string path;
  bool staged = false;
};
std::vector<Leftover> leftoversBeside(const std::string& document);

struct LeftoverSweep {
  int removed = 0;
  int64_t bytes = 0;
};

// Whether a batch command runs now (on Linux, from /proc).
bool batchCommandRunning();

// Removes the leftovers beside `documents` and in `recoveryFolder` that nothing
// uses any more.
LeftoverSweep removeSaveLeftovers(const std::vector<std::string>& documents, const QString& recoveryFolder,
                                  const std::function<bool()>& batchRunning = &batchCommandRunning);

// "" when nothing was removed, else what the status bar says about it.
QString leftoverSweepText(const LeftoverSweep& sweep);

}  // namespace quorlan
