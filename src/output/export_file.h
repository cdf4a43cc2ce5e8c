// Writing an exported picture to the file the user named.
//
// The atomic save keeps an existing file intact on any failure. A full disk is
// reported in the program's own words, "Disk full while accessing <path>.";
// every other failure with the save's message, which names the file and the
// system's reason.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "model/safe_save.h"

namespace quorlan {

// The name a save dialog gives back, with `extension` appended (after a dot)
// when the file name holds no dot at all, as a name typed without an extension.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

std::string diskFullMessage(const std::string& path);

std::optional<std::string> saveExportFile(const std::string& path,
                                          const std::function<bool(std::ostream&)>& write,
                                          const SaveSystemCalls& calls = {});

}  // namespace quorlan
