// The files a save leaves beside its target while it runs, which a crash or a
// kill leaves behind: the temporary file of saveFileAtomically
// (".NAME.DIGITS.tmp"), the batch command's staging file
// (".NAME.DIGITS.staged.EXT", EXT the target's own extension) and the temporary
// file of that (".<staging name>.DIGITS.tmp"). Nothing else has these names.
#pragma once

#include <string>
#include <vector>

namespace quorlan {

// Whether `fileName` (no folder) is one of those of the file named `targetName`.
bool isLeftoverOf(const std::string& fileName, const std::string& targetName);

// The paths of those beside `path` that exist now, sorted; none when the folder
// cannot be read.
std::vector<std::string> leftoverFilesBeside(const std::string& path);

}  // namespace quorlan
