// What every command shows: its menu text with the mnemonic, its shortcuts, and
// its prompt ("status line\ntooltip"). The framework's standard commands carry
// their usual prompts; the program's own commands of the first menus have none.
#pragma once

#include <string>
#include <vector>

namespace quorlan {

struct CommandSpec {
  int id = 0;
  std::string text;                    // "&New"; the shortcut is shown from `shortcuts`
  std::vector<std::string> shortcuts;  // portable key texts, the first one shown in the menu
  std::string prompt;                  // "Create a new document\nNew", or ""
};

// Every command of the menus, the toolbar and the accelerators.
const std::vector<CommandSpec>& commandTable();
// nullptr for an unknown identifier.
const CommandSpec* findCommand(int id);

// The two lines of a prompt: what the status bar shows, and the tooltip.
std::string promptStatusLine(const std::string& prompt);
std::string promptTooltip(const std::string& prompt);

}  // namespace quorlan
