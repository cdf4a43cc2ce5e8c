/*
 * Turns an exception thrown by a command into an error box, so the caller gets false instead of
 * the exception.
 */
#include "forms_qt/command_guard.h"

#include <new>
#include <stdexcept>

#include "forms_qt/dialog_provider.h"

namespace quorlan {

QString commandFailureText(const std::exception_ptr& failure) {
  try {
    // Rethrowing lets the handlers sort the failure by type; bad_alloc comes first because it is
    // itself a std::exception. A runtime_error("disk full") gives "Command failed: disk full".
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory.");
  } catch (const std::exception& e) {
    const QString what = QString::fromLocal8Bit(e.what());
    return what.isEmpty() ? QStringLiteral("Command failed.") : QStringLiteral("Command failed: ") + what;
  } catch (...) {
    return QStringLiteral("Command failed.");
  }
}

bool guardCommand(DialogProvider& dialogs, QWidget* parent, const std::function<void()>& command) {
  std::exception_ptr failure;
  try {
    command();
    return true;
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    dialogs.message(parent, QMessageBox::Critical, commandFailureText(failure));
  } catch (...) {
    // Nothing more can be shown; the program goes on.
  }
  return false;
}

}  // namespace quorlan
