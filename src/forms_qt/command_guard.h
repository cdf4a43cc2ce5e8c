// The edge of every command: whatever a command throws is shown in a message box
// and the program goes on, so no exception leaves a Qt slot.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace quorlan {

class DialogProvider;

// The message shown for a failure that escaped a command.
QString commandFailureText(const std::exception_ptr& failure);

// Runs `command`; returns false when it threw (the failure has been shown).
bool guardCommand(DialogProvider& dialogs, QWidget* parent, const std::function<void()>& command);

}  // namespace quorlan
