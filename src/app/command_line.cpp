/*
 * Turns the program's arguments into one request. A single pass separates flags from plain words,
 * so their relative order does not matter; then one action is chosen, with unregistering ahead of
 * /pt, /pt ahead of /p, and /p ahead of opening a file.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>

namespace quorlan {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// of non-ASCII file names can have.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isKnownFlag(const std::string& name) {
  static const char* const kFlags[] = {"p",   "pt",         "unregister", "unregserver",
                                       "dde", "automation", "embedding"};
  return std::any_of(std::begin(kFlags), std::end(kFlags), [&](const char* f) { return name == f; });
}

// The flag name of an argument, or "" when the argument is a file name.
std::string flagName(const std::string& argument) {
  if (argument.size() < 2) return {};
  // "-P" and "--p" both give "p". An unknown dash flag keeps its name and ends up in ignored,
  // whereas "/home/a.qlf" matches no known flag and stays a file name.
  if (argument[0] == '-') return lowered(argument.substr(argument[1] == '-' ? 2 : 1));
  if (argument[0] == '/') {
    std::string name = lowered(argument.substr(1));
    if (isKnownFlag(name)) return name;
  }
  return {};
}

}  // namespace

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments) {
  using Action = CommandLineRequest::Action;
  CommandLineRequest request;
  bool printFlag = false;
  bool printToFlag = false;
  bool unregister = false;
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    const std::string flag = flagName(argument);
    if (flag.empty()) {
      words.push_back(argument);
    } else if (flag == "p") {
      printFlag = true;
    } else if (flag == "pt") {
      printToFlag = true;
    } else if (flag == "unregister" || flag == "unregserver") {
      unregister = true;
    } else {
      request.ignored.push_back(argument);
    }
  }

  if (unregister) {
    request.action = Action::Unregister;
    return request;
  }
  if (printToFlag) {
    request.action = Action::PrintTo;
    // The action remains PrintTo beside the error, so a caller has to look at error before acting.
    if (words.size() < 4) {
      request.error = "/pt needs a file, a printer, a driver and a port";
      return request;
    }
    request.file = words[0];
    request.printer = words[1];
    request.driver = words[2];
    request.port = words[3];
    request.ignored.insert(request.ignored.end(), words.begin() + 4, words.end());
    return request;
  }
  if (printFlag) {
    request.action = Action::Print;
    if (words.empty()) {
      request.error = "/p needs a file to print";
      return request;
    }
  } else if (!words.empty()) {
    request.action = Action::OpenDocument;
  }
  if (!words.empty()) {
    request.file = words[0];
    // Only one document is taken: "a.qlf b.qlf" opens a.qlf and lists b.qlf as ignored.
    request.ignored.insert(request.ignored.end(), words.begin() + 1, words.end());
  }
  return request;
}

}  // namespace quorlan
