// The files a save leaves beside its target while it runs, which a crash or a
// kill leaves behind: the temporary file of saveFileAtomically
// (".NAME.DIGITS.tmp"), the batch command's staging file
// (".NAME.DIGITS.staged.EXT", EXT the target's own extension) and the temporary
// file of that (".<staging name>.DIGITS.tmp"). Nothing else has these names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// A save's temporary file, or a staging file of the batch command (or the
// temporary file of one), which it reserves long before it writes it.
enum class LeftoverKind { temporary, staging };

// Which of those of the file named `targetName` `fileName` (no folder) is, if any.
std::optional<LeftoverKind> leftoverKindOf(const std::string& fileName, const std::string& targetName);

// Whether `fileName` (no folder) is one of those of the file named `targetName`.
bool isLeftoverOf(const std::string& fileName, const std::string& targetName);

// The paths of those beside `path` that exist now, sorted; none when the folder
// cannot be read.
std::vector<std::string> leftoverFilesBeside(const std::string& path);

}  // namespace quorlan
