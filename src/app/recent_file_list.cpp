/*
 * Keeps the remembered paths in a vector whose front is the newest, and shortens one path for
 * display. Adding removes any earlier copy before inserting at the front, so a path stays unique,
 * and then trims the tail to the capacity. The shortening is a free function that doesn't touch
 * the list.
 */
#include "app/recent_file_list.h"

#include <algorithm>

namespace quorlan {

void RecentFileList::add(const std::string& path) {
  if (path.empty()) return;
  remove(path);
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > capacity_) entries_.resize(capacity_);
}

void RecentFileList::remove(const std::string& path) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
}

void RecentFileList::assign(const std::vector<std::string>& paths) {
  entries_.clear();
  for (const std::string& path : paths) {
    if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end()) continue;
    if (entries_.size() == capacity_) break;
    entries_.push_back(path);
  }
}

// With a limit of 20, "/data/old/nets/deep/case.qlf" (28 characters) first tries
// "/.../old/nets/deep/case.qlf" (27), then "/.../nets/deep/case.qlf" (23), and returns
// "/.../deep/case.qlf" (18). A name too long to follow the ellipsis is returned alone, even beyond
// the limit.
std::string abbreviatePath(const std::string& path, size_t maxChars, const std::string& currentDir) {
  std::string shown = path;
  // Relative to the working folder, as the menu always showed; not to "/".
  if (!currentDir.empty() && currentDir != "/") {
    std::string prefix = currentDir;
    if (prefix.back() != '/') prefix += '/';
    if (shown.size() > prefix.size() && shown.compare(0, prefix.size(), prefix) == 0) {
      shown = shown.substr(prefix.size());
    }
  }
  if (shown.size() <= maxChars) return shown;

  const size_t lastSlash = shown.rfind('/');
  if (lastSlash == std::string::npos) return shown;
  const std::string name = shown.substr(lastSlash + 1);
  const std::string ellipsis = shown[0] == '/' ? "/..." : "...";
  if (ellipsis.size() + 1 + name.size() > maxChars) return name;

  // Drop whole folders from the left until the rest fits behind "/...".
  size_t cut = shown[0] == '/' ? 1 : 0;
  while (true) {
    const size_t next = shown.find('/', cut);
    if (next == std::string::npos) return name;
    const std::string rest = shown.substr(next);  // starts with '/'
    if (ellipsis.size() + rest.size() <= maxChars) return ellipsis + rest;
    cut = next + 1;
  }
}

}  // namespace quorlan
