/*
 * Locates the examples folder from the place of the running executable and reads its index into a
 * list of examples. The folder text from runningExecutableFolder suits findExampleFolder, whose
 * result in turn suits readExampleCatalogue. A failed step gives an empty string, nothing or a
 * shorter list, and an entry that cannot be read does not stop the ones after it.
 */
#include "model/worked_examples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quorlan {

namespace {

namespace fs = std::filesystem;

// The name becomes part of a path, so slashes, dots and capitals are refused: "toth-local" passes,
// "../toth" does not.
bool isPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  const size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : line.substr(start);
}

std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The link belongs to Linux's /proc; where it cannot be read the result is "", which
// findExampleFolder answers with nothing.
std::string runningExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

std::optional<std::string> findExampleFolder(const std::string& executableFolder) {
  if (executableFolder.empty()) return std::nullopt;
  for (const char* relative : kExampleFoldersFromExecutable) {
    // The ".." is folded as text, without the disk: /usr/bin with the first candidate gives
    // /usr/share/quorlan/examples.
    const fs::path folder = (fs::path(executableFolder) / relative).lexically_normal();
    std::error_code error;
    if (fs::is_regular_file(folder / "index", error)) return folder.string();
  }
  return std::nullopt;
}

std::vector<WorkedExample> readExampleCatalogue(const std::string& folder) {
  std::vector<WorkedExample> examples;
  const std::optional<std::string> index = readText(fs::path(folder) / "index");
  if (!index) return examples;
  std::istringstream lines(*index);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = trimmed(line);
    // A blank line trims to an empty name and is dropped here as well. Duplicates are looked for
    // among the examples already kept.
    if (!isPlainName(name) || findExample(examples, name) != nullptr) continue;
    const fs::path document = fs::path(folder) / (name + ".qlf");
    std::error_code error;
    if (!fs::is_regular_file(document, error)) continue;
    const std::optional<std::string> text = readText(fs::path(folder) / (name + ".txt"));
    if (!text) continue;
    WorkedExample example;
    example.name = name;
    example.documentPath = document.string();
    const size_t lineEnd = text->find('\n');
    // Without a newline lineEnd is npos, so the whole text is the summary and the description
    // stays empty.
    example.summary = trimmed(text->substr(0, lineEnd));
    if (lineEnd != std::string::npos) {
      // Line ends are skipped but blanks are not, so the first line's indent survives.
      const size_t body = text->find_first_not_of("\r\n", lineEnd);
      if (body != std::string::npos) example.description = text->substr(body);
      while (!example.description.empty() &&
             (example.description.back() == '\n' || example.description.back() == '\r'))
        example.description.pop_back();
    }
    examples.push_back(std::move(example));
  }
  return examples;
}

const WorkedExample* findExample(const std::vector<WorkedExample>& examples, std::string_view name) {
  const auto found = std::find_if(examples.begin(), examples.end(),
                                  [name](const WorkedExample& e) { return e.name == name; });
  // Points into the caller's vector, so it is valid until that vector reallocates or goes.
  return found == examples.end() ? nullptr : &*found;
}

}  // namespace quorlan
