// The command-line forms the program accepts. A flag is written after "-" or "/";
// since "/" also starts every absolute path here, a word after "/" is a flag only
// when it is one of the flag names below (in any case), otherwise it is a file name.
//
//   (nothing)                          a new untitled document
//   FILE                               open FILE
//   /p FILE                            open FILE, print it on the default printer, end
//   /pt FILE PRINTER DRIVER PORT       open FILE, print it on PRINTER, end
//   /Unregister, /Unregserver          remove the desktop registration and settings, end
#pragma once

#include <string>
#include <vector>

namespace quorlan {

struct CommandLineRequest {
  enum class Action { NewDocument, OpenDocument, Print, PrintTo, Unregister };
  Action action = Action::NewDocument;
  std::string file;
  std::string printer;
  std::string driver;
  std::string port;
  std::vector<std::string> ignored;  // flags and words the program does not know
  std::string error;                 // non-empty: the line cannot be carried out
};

// `arguments` without the program name.
CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace quorlan
