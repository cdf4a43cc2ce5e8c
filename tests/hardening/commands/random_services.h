// The window's seams answered at random from a seed: every modal dialog gets
// random valid, invalid or cancelled input (fields found by object name, tables
// edited cell by cell, nested tables and count forms opened), file dialogs pick
// from the corpus and a temporary folder, and no external program is ever
// started. The printers are the tests' fake ones, answering at random.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/app_seams.h"
#include "forms_qt/dialog_provider.h"

namespace quorlan::hardening {

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
  int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(engine_); }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }
  template <typename T>
  const T& from(const std::vector<T>& list) {
    return list[pick(list.size())];
  }
  std::mt19937_64& engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

// What the dialogs did during one command.
struct DialogLog {
  std::vector<QString> dialogs;   // class names of the dialogs opened
  std::vector<QString> messages;  // texts of the message boxes
  bool progressCancelled = false;
  int progressAnswer = -1;  // what the progress dialog returned
  QString savePath;         // the last save answer ("" when none or cancelled)
  QString openPath;         // the last open answer
  int formResult = -1;      // how the outermost form ended (QDialog::Accepted or Rejected)
  // The answer to "Save changes to ...?", when it was asked.
  std::optional<QMessageBox::StandardButton> savePrompt;
  QString statusMessage;  // what a click on the view put in the status bar
  void clear() { *this = DialogLog{}; }
};

class RandomDialogs : public DialogProvider {
 public:
  RandomDialogs(Random& random, QStringList openChoices, QString saveFolder)
      : random_(random), openChoices_(std::move(openChoices)), saveFolder_(std::move(saveFolder)) {}

  int exec(QDialog& dialog) override;
  QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                      QMessageBox::StandardButtons buttons) override;
  QString getOpenFileName(QWidget* parent, const OpenFileRequest& request) override;
  QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) override;

  DialogLog log;
  // Saved files the sequence may open again.
  QStringList savedFiles;
  // The answer of the next open dialog, when set.
  QString nextOpenAnswer;

 private:
  void fillFields(QDialog& dialog);
  void editTable(QDialog& dialog);
  QString fieldText(const QString& name, const QString& current);

  Random& random_;
  QStringList openChoices_;
  QString saveFolder_;
  int depth_ = 0;
};

// Records what would have been started; starts nothing.
class NoPrograms : public ProcessLauncher {
 public:
  bool startDetached(const QString& program, const QStringList& arguments, QString* error) override;
  bool openWithDesktop(const QUrl& url) override;
  QString findExecutable(const QString& name) override;
  std::vector<QString> started;
};

class NoKeyboard : public KeyboardStateSource {
 public:
  std::optional<LockState> read() override { return std::nullopt; }
};

}  // namespace quorlan::hardening
