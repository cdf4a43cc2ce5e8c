// The list of recently opened or saved documents: full paths, most recent first,
// at most `capacity` entries, each path once. Menu texts abbreviate long paths.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorlan {

class RecentFileList {
 public:
  explicit RecentFileList(size_t capacity = 4) : capacity_(capacity) {}

  // Moves `path` to the top, dropping the oldest entry when the list is full.
  void add(const std::string& path);
  void remove(const std::string& path);
  void clear() { entries_.clear(); }
  // Replaces the list, keeping the order, skipping empty and repeated entries.
  void assign(const std::vector<std::string>& paths);

  const std::vector<std::string>& entries() const { return entries_; }
  size_t capacity() const { return capacity_; }

 private:
  size_t capacity_;
  std::vector<std::string> entries_;
};

// A path shortened for a menu to at most `maxChars` characters: relative to
// `currentDir` when it lies there, else the leading folders replaced by "..."
// ("/.../deep/case.qlf"); the file name itself is never cut.
std::string abbreviatePath(const std::string& path, size_t maxChars, const std::string& currentDir);

}  // namespace quorlan
