#include "cli/batch_interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "model/leftover_files.h"

namespace quorlan::cli {

namespace {

// A save that had passed its checks when the signal came may still create its
// temporary file; the clean-up looks again after this long.
constexpr auto kSecondLook = std::chrono::milliseconds(50);

struct Register {
  std::mutex mutex;
  std::vector<std::string> staging;
  std::vector<std::string> written;  // targets already replaced
  std::atomic<bool> interrupted{false};
};

// Never destroyed: the signal's thread may use it while the program exits.
Register& theRegister() {
  static Register* instance = new Register;
  return *instance;
}

sigset_t interruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// The signal's thread ends the process; whoever else finishes meanwhile waits.
[[noreturn]] void waitForTheExit() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void removeStagingFiles(const std::vector<std::string>& paths) noexcept {
  for (const std::string& path : paths) {
    ::unlink(path.c_str());
    try {
      for (const std::string& temporary : leftoverFilesBeside(path)) ::unlink(temporary.c_str());
    } catch (...) {
      // No memory left to read the folder: the staging file itself is gone.
    }
  }
}

void writeLine(std::string_view line) noexcept {
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

[[noreturn]] void stopTheRun(int signal) {
  Register& r = theRegister();
  // Held until the exit: nothing is staged, renamed or printed from now on.
  r.mutex.lock();
  r.interrupted = true;
  removeStagingFiles(r.staging);
  std::this_thread::sleep_for(kSecondLook);
  removeStagingFiles(r.staging);
  const std::string_view name = signal == SIGINT ? "SIGINT" : "SIGTERM";
  try {
    std::string line = "quorlan-cli: stopped by " + std::string(name);
    if (r.written.empty()) {
      line += "; no output file was written or changed\n";
    } else {
      line += " after writing";
      for (size_t i = 0; i < r.written.size(); ++i) line += (i == 0 ? " \"" : ", \"") + r.written[i] + "\"";
      line += "\n";
    }
    writeLine(line);
  } catch (...) {
    writeLine("quorlan-cli: stopped by ");
    writeLine(name);
    writeLine("\n");
  }
  ::_exit(128 + signal);
}

}  // namespace

bool watchForInterrupts() {
  const sigset_t set = interruptSignals();
  sigset_t previous;
  if (::pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) return false;
  try {
    std::thread([set] {
      int signal = 0;
      while (::sigwait(&set, &signal) != 0) {
      }
      stopTheRun(signal);
    }).detach();
  } catch (const std::system_error&) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return false;
  }
  return true;
}

const std::atomic<bool>* interruptFlag() {
  return &theRegister().interrupted;
}

void holdStagingFile(const std::string& path) {
  Register& r = theRegister();
  std::unique_lock lock(r.mutex);
  if (r.interrupted) {
    lock.unlock();
    waitForTheExit();
  }
  r.staging.push_back(path);
}

void releaseStagingFile(const std::string& path) {
  Register& r = theRegister();
  const std::lock_guard lock(r.mutex);
  std::erase(r.staging, path);
}

void renameAsOneStep(const std::function<void(std::vector<std::string>& written)>& renames) {
  Register& r = theRegister();
  std::unique_lock lock(r.mutex);
  if (r.interrupted) {
    lock.unlock();
    waitForTheExit();
  }
  r.written.clear();
  renames(r.written);
}

void writeUnlessInterrupted(std::ostream& stream, const std::string& text) {
  Register& r = theRegister();
  std::unique_lock lock(r.mutex);
  if (r.interrupted) {
    lock.unlock();
    waitForTheExit();
  }
  stream << text << std::flush;
}

void finishUnlessInterrupted() {
  Register& r = theRegister();
  r.mutex.lock();  // kept: a signal from now on waits for the exit
  if (r.interrupted) {
    r.mutex.unlock();
    waitForTheExit();
  }
}

}  // namespace quorlan::cli
