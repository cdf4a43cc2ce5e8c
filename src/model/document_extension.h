// The document's extension block: named values after the last of the 39 record
// groups, for settings the records have no place for. Readers that predate the
// block ignore it, as they ignore every byte after the last record.
//
// Layout, every record in the file's own forms:
//   text     "QUORLAN extension"
//   integer  the version, 1
//   integer  N
//   N pairs of text records: a name, then its value
// Values are written in the file's number formats: integers and yes/no choices
// (0 or 1) as "%10d\n", reals as "%20.7e\n"; a list is its values separated by
// commas, as --set takes them ("%.7e" reals, "%d" integers, then "\n"). The
// given pathline starts are one list of x, z and 0 (forward) or 1 (backward) per
// start. The results' fingerprint is 16 hexadecimal digits and "\n", kept only
// with analysis settings that ask for something. A name is written only when its
// value differs from its start value, and the block only when one is, so a
// document without such settings is byte for byte what it was before the block
// existed.
//
// Reading: every field of the table takes its start value (a file without the
// block has them all), then each name of the block in turn. Unknown names are
// skipped, so later versions can add names. A known name given twice, or with a
// value it cannot take, fails the whole document.
//
// A new setting is one line in the table of document_extension.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/problem_state.h"

namespace quorlan {

inline constexpr const char* kExtensionTag = "QUORLAN extension";
inline constexpr int32_t kExtensionVersion = 1;
// More names than any version will know; a larger count is a damaged file.
inline constexpr int32_t kMaxExtensionEntries = 10000;

struct ExtensionEntry {
  std::string name;
  std::string value;
  bool operator==(const ExtensionEntry&) const = default;
};

// The entries whose value differs from its start value, in table order; empty
// when the block is not to be written.
std::vector<ExtensionEntry> extensionEntries(const ProblemState& state);

// Every field the block can hold back to its start value.
void resetExtensionFields(ProblemState& state);

// Stores the entries read from a block; false when a known name appears twice or
// holds a value it cannot take (the state is then partly changed: read into a copy).
bool applyExtensionEntries(const std::vector<ExtensionEntry>& entries, ProblemState& state);

// The name of the first entry of extensionEntries(state) that reading would
// refuse (a porosity of 0, a start that is not a finite number), or nullopt: a
// document must open again once saved.
std::optional<std::string> unreadableEntry(const ProblemState& state);

// The names the block knows, in table order.
std::vector<std::string> extensionNames();

}  // namespace quorlan
