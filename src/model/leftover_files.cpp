/*
 * Recognises by name alone the files an interrupted save can leave beside its target, and lists
 * those in the target's folder. The matchers peel known pieces off the front of a string view
 * until only a fixed ending remains. The directory scan passes each entry's name through the same
 * classification, so a new name pattern belongs in leftoverKindOf.
 */
#include "model/leftover_files.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "model/safe_save.h"

namespace quorlan {

namespace {

// Strips `prefix` from the front of `text`; false when it is not there.
bool take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Strips the random number the names carry, one digit at least.
bool takeDigits(std::string_view& text) {
  // The whole run of digits goes, so whatever follows must begin with a non-digit.
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  text.remove_prefix(digits);
  return digits > 0;
}

std::string extensionOf(const std::string& fileName) {
  // A dot in first place marks a hidden file, not an extension: "a.txt" gives ".txt", ".profile"
  // gives nothing.
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
}

// ".NAME.DIGITS" followed by exactly `ending`.
bool isNumberedBeside(std::string_view fileName, const std::string& name, std::string_view ending) {
  // The view is a by-value copy, so a match that fails halfway leaves the caller's name untouched.
  return take(fileName, ".") && take(fileName, name) && take(fileName, ".") && takeDigits(fileName) &&
         fileName == ending;
}

bool isStagingOf(std::string_view fileName, const std::string& name) {
  return isNumberedBeside(fileName, name, ".staged" + extensionOf(name));
}

}  // namespace

std::optional<LeftoverKind> leftoverKindOf(const std::string& fileName, const std::string& targetName) {
  if (targetName.empty()) return std::nullopt;
  if (isNumberedBeside(fileName, targetName, ".tmp")) return LeftoverKind::temporary;
  if (isStagingOf(fileName, targetName)) return LeftoverKind::staging;
  // The temporary file of a staging file: ".<staging name>.DIGITS.tmp".
  std::string_view rest = fileName;
  if (!rest.ends_with(".tmp") || !take(rest, ".")) return std::nullopt;
  rest.remove_suffix(4);
  // The last dot parts the staging name from the number: for target "a.txt",
  // "..a.txt.12.staged.txt.7.tmp" is by now ".a.txt.12.staged.txt.7", which splits into
  // ".a.txt.12.staged.txt" and "7".
  const size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view digits = rest.substr(dot + 1);
  if (!takeDigits(digits) || !digits.empty()) return std::nullopt;
  if (isStagingOf(rest.substr(0, dot), targetName)) return LeftoverKind::staging;
  return std::nullopt;
}

bool isLeftoverOf(const std::string& fileName, const std::string& targetName) {
  return leftoverKindOf(fileName, targetName).has_value();
}

std::vector<std::string> leftoverFilesBeside(const std::string& path) {
  std::vector<std::string> found;
  const std::string name = fileNameOf(path);
  std::error_code error;
  std::filesystem::directory_iterator entries(folderOf(path), error);
  // A folder that fails to open skips the loop; a failure midway ends it and keeps the names found
  // so far.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
    if (isLeftoverOf(entries->path().filename().string(), name))
      found.push_back((std::filesystem::path(folderOf(path)) / entries->path().filename()).string());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace quorlan
