// Seeded random invocations of quorlan-cli, as scripts would type them: every
// option, valid and malformed values, unknown fields and options, hostile
// documents, odd picture sizes and thread counts. Each run either succeeds with
// complete, finite outputs, or exits with status 2, one line on standard error,
// nothing on standard output and no output file; never a crash or a hang.
//
// QUORLAN_INVOCATIONS=<n> changes the number of runs; QUORLAN_INVOCATION_ONLY=<k>
// runs one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/state_checks.h"
#include "document_corpus.h"
#include "model/document_file.h"

namespace quorlan::hardening {
namespace {

#if defined(QUORLAN_HARDENING_REDUCED)
constexpr int64_t kInvocations = 40;  // sanitized and debug builds are ten times slower
#else
constexpr int64_t kInvocations = 250;
#endif

// An unset or empty variable gives the fallback. The text is read in base 10, so "010" means 10
// and not 8.
int64_t envNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : fallback;
}

// The random choices of one run come from a single engine, so the seed fixes the whole command
// line. Each draw moves the engine on: adding, removing or reordering a draw in makeInvocation
// changes what later draws give for the same index.
class Dice {
 public:
  explicit Dice(uint64_t seed) : engine_(seed) {}
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
  // Both ends are included: integer(0, 4) can give 0 and 4.
  int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  template <typename T>
  const T& from(const std::vector<T>& list) {
    // The list must not be empty, since size() - 1 would wrap around. The result refers into the
    // list, so with a temporary vector it has to be copied within the same statement, as the
    // callers here do.
    return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(engine_)];
  }

 private:
  std::mt19937_64 engine_;
};

// The name decides the kind of value makeInvocation draws: nx and nz get integers, the two layer
// fields get triples, and the others get realText. A field added here is treated as a real number
// unless it gets a branch there.
const std::vector<std::string> kFields = {"slopeOrAmplitude",
                                          "rightHead",
                                          "sineWaveCount",
                                          "domainLength",
                                          "domainDepth",
                                          "layerThickness",
                                          "layerConductivity",
                                          "flowAngle",
                                          "uniformVelocity",
                                          "aquiferThickness",
                                          "wellDomainXMin",
                                          "wellDomainXMax",
                                          "wellDomainYMin",
                                          "wellDomainYMax",
                                          "nx",
                                          "nz",
                                          "yDisplayScale",
                                          "zDisplayScale"};
// Fields the command must refuse to set.
const std::vector<std::string> kUnsettable = {"headMin", "wellCount", "resultNz", "bogus", "", "nx "};
// The edges of float are among these: 3.4e38 still fits and 1e39 does not, while 1e-45 rounds to
// the smallest subnormal.
const std::vector<std::string> kReals = {
    "0",    "1",    "-1",  "2.5", "100", "1e3", "1e-45", "3.4e38", "1e39", "-1e39", "nan",   "inf",
    "-inf", "0x10", "1,5", "",    "abc", "1e",  " 7",    "7 ",     "+4",   "-0",    "1e-30", "99999999999"};
// Shared by nx, nz and --threads. 2147483647 is the largest signed 32-bit value and 2147483648 is
// one past it.
const std::vector<std::string> kIntegers = {"2",          "5",          "11",       "31",  "0",    "1", "-3",
                                            "2147483647", "2147483648", "20000001", "1e2", "12.5", "",  "x"};
const std::vector<std::string> kTriples = {"10,20,30", "1,1,1",    "0,10,10", "10,20", "10,20,30,40",
                                           "a,b,c",    "1e39,1,1", "nan,1,1", "",      ",,"};

// Mostly plain whole numbers, so that options made of several values often stay well formed: all
// three parts of a well are plain with a chance of 0.85 x 0.85 x 0.85, about 0.61.
std::string realText(Dice& d) {
  return d.chance(0.85) ? std::to_string(d.integer(-500, 1500)) : d.from(kReals);
}

// The command line together with what runProblem needs to judge its outcome.
struct Invocation {
  std::vector<std::string> arguments;
  std::vector<std::string> outputs;  // files the run may write
  bool summary = false;
  // Empty when the option was not drawn, and runProblem then skips the check of that file's
  // contents.
  std::string savePath, gridPath;
};

// Draws the options in a fixed order, each independently of the others, so combinations that do
// not belong together also come up, such as --well with a problem other than wells. The corpus
// must not be empty, because the index for --open is drawn up to size() - 1.
Invocation makeInvocation(Dice& d, const QStringList& corpus, const QString& folder) {
  Invocation inv;
  auto& a = inv.arguments;
  // Records the path as well as returning it. runProblem requires the recorded files after a
  // success and forbids them after status 2, so an output option that is to be checked has to take
  // its path from here.
  auto out = [&](const char* name) {
    const std::string path = QDir(folder).filePath(name).toStdString();
    inv.outputs.push_back(path);
    return path;
  };
  if (d.chance(0.15))
    a.insert(a.end(), {"--open", corpus[d.integer(0, static_cast<int>(corpus.size()) - 1)].toStdString()});
  if (d.chance(0.8))
    a.insert(a.end(),
             {"--problem", d.chance(0.9) ? d.from(std::vector<std::string>{"single", "multiple", "layered",
                                                                           "wells", "0", "1", "2", "3"})
                                         : d.from(std::vector<std::string>{"4", "-1", "Wells", ""})});
  // The same field can be drawn more than once, which puts repeated --set options on one command
  // line.
  for (int k = d.integer(0, 4); k > 0; --k) {
    const std::string field = d.chance(0.95) ? d.from(kFields) : d.from(kUnsettable);
    std::string value;
    if (field == "nx" || field == "nz")
      value = d.chance(0.85) ? std::to_string(d.integer(2, 40)) : d.from(kIntegers);
    else if (field == "layerThickness" || field == "layerConductivity")
      value = d.chance(0.7) ? std::to_string(d.integer(1, 30)) + "," + std::to_string(d.integer(1, 30)) +
                                  "," + std::to_string(d.integer(1, 30))
                            : d.from(kTriples);
    else
      value = realText(d);
    // One time in twenty the field stands without "=" and a value, for example "nx" in place of
    // "nx=12".
    a.insert(a.end(), {"--set", d.chance(0.95) ? field + "=" + value : field});
  }
  for (int k = d.chance(0.4) ? d.integer(1, 4) : 0; k > 0; --k) {
    const std::string well = d.chance(0.8)
                                 ? realText(d) + "," + realText(d) + "," + realText(d)
                                 : d.from(std::vector<std::string>{"1,2", "1,2,3,4", "a,b,c", "", ","});
    a.insert(a.end(), {"--well", well});
  }
  if (d.chance(0.1)) a.push_back("--no-wells");
  for (int k = d.chance(0.3) ? d.integer(1, 4) : 0; k > 0; --k)
    a.insert(a.end(), {"--segment", d.chance(0.8) ? realText(d) + "," + realText(d) : std::string("1")});
  if (d.chance(0.1)) a.push_back("--no-calculate");
  if (d.chance(0.2))
    a.insert(a.end(), {"--threads", d.chance(0.5) ? std::to_string(d.integer(1, 8)) : d.from(kIntegers)});
  if (d.chance(0.7)) {
    a.push_back("--summary");
    inv.summary = true;
  }
  // The assignment yields the path, so one call of out fills the argument, the list of outputs and
  // gridPath.
  if (d.chance(0.2)) a.insert(a.end(), {"--grid", inv.gridPath = out("grid.csv")});
  if (d.chance(0.15)) a.insert(a.end(), {"--save", inv.savePath = out("saved.qlf")});
  if (d.chance(0.1)) a.insert(a.end(), {"--report", out("report.txt")});
  if (d.chance(0.1)) a.insert(a.end(), {"--contours", out("contours.json")});
  if (d.chance(0.15)) {
    a.insert(a.end(),
             {"--picture",
              out(d.from(std::vector<const char*>{"p.png", "p.svg", "p.bmp", "p.emf", "p.pdf", "p.gif"}))});
    // A size is drawn only along with a picture. If the command refuses it with status 2, the
    // other outputs of that run, such as grid.csv, must be absent too.
    if (d.chance(0.5))
      a.insert(a.end(), {"--size", d.from(std::vector<std::string>{"300x200", "1x1", "0x0", "-5x10", "axb",
                                                                   "100000x100000", "65536x2", "300"})});
  }
  if (d.chance(0.05))
    a.push_back(d.from(std::vector<std::string>{"--bogus", "stray", "-x", "--set", "--well"}));
  if (d.chance(0.03))
    a.insert(a.end(), {"--grid", QDir(folder).filePath("missing folder/g.csv").toStdString()});
  return inv;
}

// The exit code means something only for a process that ended normally, so finished and crashed
// have to be looked at before status.
struct CliRun {
  int status = -1;
  bool crashed = false;
  bool finished = false;
  std::string out, err;
};

// Starts the command directly, without a shell, so empty arguments and arguments with spaces
// arrive as they are.
CliRun runCli(const std::vector<std::string>& arguments) {
  QProcess process;
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The command inherits the test's environment except for this variable, so a platform chosen for
  // the test program does not reach it.
  environment.remove("QT_QPA_PLATFORM");
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUORLAN_CLI_PATH), list);
  CliRun run;
  run.finished = process.waitForFinished(120000);
  if (!run.finished) {
    // Waiting again after the kill lets the process really end before its status and output are
    // read. The kill counts as a crash exit, but runProblem looks at finished first and reports
    // the timeout.
    process.kill();
    process.waitForFinished();
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.status = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// The quotes keep empty arguments and paths with spaces whole. The paths lie in the temporary
// folder, which is gone after the test, so a failure is best repeated by its index.
std::string shellLine(const std::vector<std::string>& arguments) {
  std::string line = "quorlan-cli";
  for (const std::string& a : arguments) line += " '" + a + "'";
  return line;
}

// What is wrong with the run, or an empty string.
std::string runProblem(const Invocation& inv, const CliRun& run) {
  if (!run.finished) return "did not finish within two minutes";
  if (run.crashed) return "crashed: " + run.err.substr(0, 400);
  if (run.status == 2) {
    // The first line break must also be the last character. "bad value\n" has 10 characters and
    // its break at 9, which passes; "a\nb\n" has its first break at 1 rather than 3 and fails.
    if (run.err.empty() || run.err.back() != '\n' || run.err.find('\n') != run.err.size() - 1)
      return "status 2 without exactly one line on standard error: \"" + run.err.substr(0, 400) + "\"";
    if (!run.out.empty()) return "status 2 with output: " + run.out.substr(0, 200);
    for (const std::string& path : inv.outputs)
      if (QFileInfo::exists(QString::fromStdString(path))) return "status 2 left " + path;
    return {};
  }
  if (run.status != 0) return "status " + std::to_string(run.status) + ": " + run.err.substr(0, 400);
  if (auto word = nonFiniteWord(run.out)) return "standard output shows \"" + *word + "\"";
  // Without --summary, standard output is only searched for non-finite words.
  if (inv.summary) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    if (!json.isObject()) return "the summary is not one JSON object: " + error.errorString().toStdString();
    // Only the calculation time is null, when nothing was calculated.
    const QJsonObject summary = json.object();
    // This loop sees the top level of the object only; nulls inside lists are searched for in the
    // text further down.
    for (auto it = summary.begin(); it != summary.end(); ++it)
      if (it.value().isNull() && it.key() != "calculateMs")
        return "the summary holds null for " + it.key().toStdString();
    // These keys may be absent. Where the text contains one, the top-level value under it must be
    // an array.
    for (const char* key : {"headLevels", "psiLevels", "psiBandEnd", "wells"})
      if (run.out.find(std::string("\"") + key + "\":") != std::string::npos && !summary.value(key).isArray())
        return std::string("the summary's ") + key + " is not a list";
    if (run.out.find("null,") != std::string::npos || run.out.find("[null") != std::string::npos)
      return "the summary holds null in a list";
  }
  for (const std::string& path : inv.outputs) {
    const QFileInfo file(QString::fromStdString(path));
    if (path.find("missing folder") != std::string::npos) return "wrote into a missing folder";
    if (!file.isFile() || file.size() == 0) return "success without the output " + path;
  }
  if (!inv.gridPath.empty()) {
    QFile grid(QString::fromStdString(inv.gridPath));
    if (!grid.open(QIODevice::ReadOnly)) return "grid unreadable";
    const std::string text = grid.readAll().toStdString();
    // rfind with position 0 tests whether the text begins with the header; more columns may follow
    // it.
    if (text.rfind("i,j,x,z,head,psi", 0) != 0) return "grid without its header";
    if (auto word = nonFiniteWord(text)) return "the grid shows \"" + *word + "\"";
  }
  // The saved file has to pass the program's own reader. What it holds is not compared with the
  // arguments.
  if (!inv.savePath.empty()) {
    ProblemState reopened;
    if (auto failure = openDocumentFile(inv.savePath, reopened))
      return "the saved document does not reopen: " + *failure;
  }
  return {};
}

TEST(BatchInvocations, SucceedCompletelyOrFailWithOneLineAndNoFile) {
  QTemporaryDir home(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/quorlan-cli-XXXXXX")
                                               : QDir::tempPath() + QStringLiteral("/quorlan-cli-XXXXXX"));
  ASSERT_TRUE(home.isValid());
  QDir().mkpath(home.filePath("corpus"));
  const QStringList corpus = writeDocumentCorpus(home.filePath("corpus"), 7);
  // makeInvocation draws an index into this list and cannot work with an empty one.
  ASSERT_FALSE(corpus.isEmpty());

  const int64_t only = envNumber("QUORLAN_INVOCATION_ONLY", -1);
  // QUORLAN_INVOCATION_ONLY=17 gives the range 17 to 18 and leaves QUORLAN_INVOCATIONS unread.
  const int64_t first = only >= 0 ? only : 0;
  const int64_t end = only >= 0 ? only + 1 : envNumber("QUORLAN_INVOCATIONS", kInvocations);
  int64_t failures = 0, succeeded = 0;
  std::map<std::string, int64_t> refusals;  // status-2 lines without their numbers
  std::string listing;
  for (int64_t index = first; index < end; ++index) {
    // The space in the name puts one into the path of each output file.
    const QString folder = home.filePath(QStringLiteral("run %1").arg(index));
    QDir().mkpath(folder);
    // The seed depends on the index alone, so a run gets the same draws by itself as in the full
    // loop. Index 2 gives 3089 + 2 x 7919 = 18927.
    Dice dice(0xc11 + static_cast<uint64_t>(index) * 7919);
    const Invocation inv = makeInvocation(dice, corpus, folder);
    const CliRun run = runCli(inv.arguments);
    succeeded += run.finished && !run.crashed && run.status == 0;
    if (run.status == 2) {
      std::string kind;
      // Digits become '#' one by one, so messages ending in 40 and 35 share a kind, while one
      // ending in 7 gets its own.
      for (const char c : run.err.substr(0, 70))
        if (c != '\n') kind += (c >= '0' && c <= '9') ? '#' : c;
      ++refusals[kind];
    }
    // The failure count goes up only when there is a problem. All failures are counted, but only
    // the first ten are listed.
    if (const std::string problem = runProblem(inv, run); !problem.empty() && ++failures <= 10)
      listing += "run " + std::to_string(index) + ": " + problem + "\n  " + shellLine(inv.arguments) + "\n";
    // Removed after each run, so output files do not pile up on what may be a memory file system.
    QDir(folder).removeRecursively();
  }
  std::printf("%lld runs, %lld succeeded\n", static_cast<long long>(end - first),
              static_cast<long long>(succeeded));
  for (const auto& [kind, n] : refusals)
    std::printf("  %4lld x %s\n", static_cast<long long>(n), kind.c_str());
  EXPECT_EQ(failures, 0) << listing;
}

}  // namespace
}  // namespace quorlan::hardening
