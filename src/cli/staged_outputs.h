// All-or-nothing output files. Each output is first written to a hidden file
// beside its target; only when every output was written are they renamed over
// their targets, so a run that fails anywhere leaves every target as it was.
//
// A target that is a symbolic link has its final file replaced (the link stays);
// an existing target keeps its permission bits; a directory, another non-regular
// file, a target that may not be written or a missing folder is refused before
// anything is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorlan::cli {

class StagedOutputs {
 public:
  StagedOutputs() = default;
  StagedOutputs(const StagedOutputs&) = delete;
  StagedOutputs& operator=(const StagedOutputs&) = delete;
  ~StagedOutputs();  // removes every staged file that was not committed

  // Checks `target` and reserves a staging path for it that ends in the target's
  // own extension (writers that choose a format by extension see the same one).
  // On refusal returns a message naming the target and the reason.
  std::optional<std::string> add(const std::string& target);

  // The staging path reserved for `target` by add.
  const std::string& stagingPath(const std::string& target) const;

  // Renames every staged file over its target, in the order they were added.
  std::optional<std::string> commit();

  // Replaces the staging path in a writer's message with the target's name.
  std::string explain(const std::string& target, const std::string& message) const;

 private:
  struct Entry {
    std::string target;    // as the user named it
    std::string resolved;  // after following symbolic links
    std::string staging;
    bool committed = false;
  };
  const Entry& find(const std::string& target) const;
  std::vector<Entry> entries_;
};

}  // namespace quorlan::cli
