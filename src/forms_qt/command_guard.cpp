#include "forms_qt/command_guard.h"

#include <exception>
#include <new>

namespace quorlan {

bool runGuarded(DialogProvider& dialogs, QWidget* parent, const std::function<void()>& work) {
  QString failure;
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    failure = QStringLiteral("Out of memory.");
  } catch (const std::exception& e) {
    failure = QStringLiteral("Command failed.\n%1").arg(QString::fromUtf8(e.what()));
  } catch (...) {
    failure = QStringLiteral("Command failed.");
  }
  try {
    dialogs.message(parent, QMessageBox::Critical, failure);
  } catch (...) {
    // Nothing more can be shown; the program goes on.
  }
  return false;
}

}  // namespace quorlan
