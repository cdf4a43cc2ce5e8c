// The batch command under faults from outside: SIGINT and SIGTERM in the middle of
// a run, memory running out under an address-space limit, and a target that
// turns into a directory while the outputs are written. Each run is a child
// process; each must end with its exit status, one line, and no staging or
// temporary file left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quorlan::hardening {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() /
            ("quorlan-faults-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const auto& entry : fs::directory_iterator(path_)) list.push_back(entry.path().filename());
    std::sort(list.begin(), list.end());
    return list;
  }
  // Whether a name in the folder contains `part`.
  bool holds(const std::string& part) const {
    for (const std::string& name : names())
      if (name.find(part) != std::string::npos) return true;
    return false;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// quorlan-cli run in `folder`, its standard error into a file there.
class Child {
 public:
  Child(const Folder& folder, const std::vector<std::string>& arguments,
        std::optional<rlim_t> addressSpace = {})
      : errPath_(folder.path().parent_path() / (folder.path().filename().string() + ".err")) {
    // Everything the child needs is made before fork: after it, only exec.
    std::vector<std::string> all{QUORLAN_CLI_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string where = folder.path().string();
    const std::string errFile = errPath_.string();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(where.c_str()) != 0) ::_exit(120);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = ::open("/dev/null", O_WRONLY);
      if (err < 0 || null < 0) ::_exit(121);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      if (addressSpace) {
        const rlimit limit{*addressSpace, *addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(122);
      }
      ::execv(argv[0], argv.data());
      ::_exit(123);
    }
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(errPath_, ignored);
  }

  pid_t pid() const { return pid_; }
  bool running() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  // The wait status once the child has ended (two minutes at most).
  int wait() {
    for (int i = 0; i < 1200 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!status_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = status;
    }
    return *status_;
  }
  std::string err() const { return readFile(errPath_.string()); }

  // Whether the child has started to watch for SIGINT and SIGTERM (both blocked).
  bool watchingForSignals() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigBlk:")) {
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        const unsigned long long wanted = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
        return (mask & wanted) == wanted;
      }
    return false;
  }

 private:
  fs::path errPath_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Polls until `ready` holds or the child ended (a minute at most).
template <typename Ready>
bool awaitWhileRunning(Child& child, Ready&& ready) {
  for (int i = 0; i < 6000; ++i) {
    if (ready()) return true;
    if (!child.running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool isOneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

std::string exitOf(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

struct SignalCase {
  int signal;
  const char* name;
  int exitStatus;
  bool whileWriting;  // otherwise while calculating
};

class BatchSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(BatchSignals, StopTheRunRemoveEveryStagingFileAndSaySoOnce) {
  const SignalCase c = GetParam();
  Folder folder;
  // Large enough to be caught in either step, and stopped long before its end.
  const std::string size = c.whileWriting ? "1500" : "4000";
  Child child(folder, {"--set", "nx=" + size, "--set", "nz=" + size, "--grid", "g.csv", "--save", "s.qlf",
                       "--report", "r.rep"});
  if (c.whileWriting)
    ASSERT_TRUE(awaitWhileRunning(child, [&] { return folder.holds(".tmp"); })) << child.err();
  else
    ASSERT_TRUE(awaitWhileRunning(child, [&] { return child.watchingForSignals(); })) << child.err();
  ASSERT_EQ(::kill(child.pid(), c.signal), 0);
  const int status = child.wait();
  EXPECT_EQ(exitOf(status), "exit " + std::to_string(c.exitStatus)) << child.err();
  EXPECT_EQ(child.err(),
            std::string("quorlan-cli: stopped by ") + c.name + "; no output file was written or changed\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignals,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT", 130, false},
                                           SignalCase{SIGTERM, "SIGTERM", 143, false},
                                           SignalCase{SIGINT, "SIGINT", 130, true},
                                           SignalCase{SIGTERM, "SIGTERM", 143, true}),
                         [](const auto& info) {
                           return std::string(info.param.name + 3) +
                                  (info.param.whileWriting ? "WhileWriting" : "WhileCalculating");
                         });

// Realisations are stopped as a calculation is: the run ends at the next
// pathline of its threads and leaves no file.
TEST(BatchSignals, StopTheRealisationsAndLeaveNoFile) {
  Folder folder;
  Child child(folder, {"--no-calculate", "--realizations", "1000000", "--vary", "uniformVelocity=lognormal(0.02,0.3)",
                       "--isochrones", "3650", "--map-nodes", "201", "--probability-map", "p.csv",
                       "--ensemble-statistics", "s.csv"});
  ASSERT_TRUE(awaitWhileRunning(child, [&] { return child.watchingForSignals(); })) << child.err();
  ASSERT_EQ(::kill(child.pid(), SIGINT), 0);
  const int status = child.wait();
  EXPECT_EQ(exitOf(status), "exit 130") << child.err();
  EXPECT_EQ(child.err(), "quorlan-cli: stopped by SIGINT; no output file was written or changed\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

TEST(BatchOutputs, ATargetThatBecameADirectoryLeavesEveryOtherTargetAsItWas) {
  Folder folder;
  std::ofstream(folder.file("g.csv")) << "old grid\n";
  std::ofstream(folder.file("s.qlf")) << "old document\n";
  Child child(folder, {"--set", "nx=700", "--set", "nz=700", "--grid", "g.csv", "--save", "s.qlf", "--report",
                       "r.rep"});
  // Every output is staged before the first is written; the grid takes seconds.
  ASSERT_TRUE(awaitWhileRunning(child, [&] { return folder.holds(".staged.rep"); })) << child.err();
  fs::create_directory(folder.file("r.rep"));
  const int status = child.wait();
  EXPECT_EQ(exitOf(status), "exit 2");
  EXPECT_EQ(child.err(), "quorlan-cli: Could not write \"r.rep\": Is a directory.\n");
  EXPECT_EQ(readFile(folder.file("g.csv")), "old grid\n");
  EXPECT_EQ(readFile(folder.file("s.qlf")), "old document\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"g.csv", "r.rep", "s.qlf"}));
}

// AddressSanitizer reserves terabytes of address space for its shadow memory, so
// no limit on the address space lets a sanitized program start: these cases are
// left to the build without sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct MemoryCase {
  rlim_t megabytes;
  std::vector<std::string> work;  // what the run does besides writing the target
  const char* option;
  const char* target;
};

TEST(BatchMemory, RunningOutOfMemoryOnAnyThreadIsARefusalThatLeavesNoFile) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
  // The calculation fits these limits; tracing the contours on four threads,
  // drawing and writing them, or tracing the pathlines mostly do not.
  const std::vector<std::string> grid1000{"--set", "nx=1000", "--set", "nz=1000"};
  const std::vector<std::string> grid1500{"--set", "nx=1500", "--set", "nz=1500"};
  const MemoryCase cases[] = {
      {150, grid1000, "--contours", "c.geojson"},
      {150, grid1000, "--picture", "p.svg"},
      {150, grid1000, "--picture", "p.png"},
      {250, grid1500, "--contours", "c.geojson"},
      {250, grid1500, "--picture", "p.svg"},
      {150, {"--well-pathlines", "10000"}, "--analysis", "a.geojson"},
  };
  int refused = 0;
  for (const MemoryCase& c : cases) {
    Folder folder;
    std::vector<std::string> arguments{"--threads", "4"};
    arguments.insert(arguments.end(), c.work.begin(), c.work.end());
    arguments.insert(arguments.end(), {c.option, c.target});
    Child child(folder, arguments, c.megabytes << 20);
    const int status = child.wait();
    const std::string err = child.err();
    const std::string label =
        std::string(c.option) + " " + c.target + " under " + std::to_string(c.megabytes) + " MB";
    if (exitOf(status) == "exit 0") {
      EXPECT_EQ(folder.names(), std::vector<std::string>{c.target}) << label;
      continue;
    }
    ++refused;
    EXPECT_EQ(exitOf(status), "exit 2") << label << ": " << err;
    EXPECT_TRUE(isOneLine(err)) << label << ": " << err;
    EXPECT_NE(err.find("Not enough memory"), std::string::npos) << label << ": " << err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{}) << label;
  }
  EXPECT_GT(refused, 0) << "no limit was small enough to show anything";
}

}  // namespace
}  // namespace quorlan::hardening
