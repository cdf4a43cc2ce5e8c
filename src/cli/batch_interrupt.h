// SIGINT and SIGTERM during a run of the batch command: the work stops, every
// staging file this process made (and the temporary files beside them) goes, one
// line says so, and the command exits with 128 + the signal (130, 143).
//
// The signals are taken by a thread of their own rather than a handler, so that
// the clean-up may do whatever it needs. The files are known from the staging
// files' own register (StagedOutputs holds and releases them here); renaming them
// over their targets is one step the clean-up waits for, so an interrupted run
// has replaced either no target or all of them.
#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quorlan::cli {

// Blocks SIGINT and SIGTERM in this thread and every thread started after it,
// and starts the thread that waits for them. Call first in main. Returns false
// (and leaves the signals as they were) when no thread can be started.
bool watchForInterrupts();

// Set once a signal came: the calculation's and the analysis's cancel flag.
const std::atomic<bool>* interruptFlag();

// The staging files of this process, while they exist.
void holdStagingFile(const std::string& path);
void releaseStagingFile(const std::string& path);

// Runs `renames` as one step: a signal that comes meanwhile waits for it, and
// then knows the targets in `written` were replaced.
void renameAsOneStep(const std::function<void(std::vector<std::string>& written)>& renames);

// Writes `text` to `stream` unless the run was interrupted; then the thread
// waits for the exit the signal's thread makes (so that a cancelled step's
// message is not printed beside the interruption's line).
void writeUnlessInterrupted(std::ostream& stream, const std::string& text);

// Called last in main: waits for the exit of an interrupted run, and otherwise
// keeps a signal that comes from now on from changing the exit status.
void finishUnlessInterrupted();

}  // namespace quorlan::cli
