// Runs the built quorlan-cli as a separate process, as a user's script would.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <string>
#include <vector>

namespace quorlan::cli::testing {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `workingDirectory` empty: the test's own. `environment` edits are applied to
// the test's environment; QT_QPA_PLATFORM is removed so the command must choose
// its platform itself.
inline CliResult runCli(const std::vector<std::string>& arguments, const std::string& workingDirectory = {},
                        const std::vector<std::string>& unset = {"QT_QPA_PLATFORM"}) {
  QProcess process;
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const std::string& name : unset) environment.remove(QString::fromStdString(name));
  process.setProcessEnvironment(environment);
  if (!workingDirectory.empty()) process.setWorkingDirectory(QString::fromStdString(workingDirectory));
  process.start(QStringLiteral(QUORLAN_CLI_PATH), list);
  CliResult result;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    result.err = "did not finish";
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace quorlan::cli::testing
