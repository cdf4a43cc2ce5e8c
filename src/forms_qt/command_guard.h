// Runs a piece of a command so that no exception leaves a Qt slot: a failure is
// shown in a message box and the program goes on.
#pragma once

#include <QWidget>
#include <functional>

#include "forms_qt/dialog_provider.h"

namespace quorlan {

// True when `work` ran to its end.
bool runGuarded(DialogProvider& dialogs, QWidget* parent, const std::function<void()>& work);

}  // namespace quorlan
