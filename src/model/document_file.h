// The document file (".qlf"): the whole problem state as a fixed sequence of 39
// groups of length-prefixed text records, with no header and no end marker.
//
// Record forms: a length byte (0 to 254) and that many 8-bit characters; longer
// texts use 255 + a 16-bit little-endian length, or 255 + 0xFFFF + a 32-bit
// length; 255 + 0xFFFE marks a text of 16-bit characters followed by another
// length prefix. Reals are written as "%20.7e\n" with a three-digit exponent,
// integers as "%10d\n", the two file names as they are. Settings the records
// have no place for follow in one extension block (document_extension.h),
// written only when one of them differs from its start value.
//
// Reading is all or nothing: it fills a copy and takes it over only after the
// last record, so a truncated, corrupted or hostile file leaves the open problem
// exactly as it was. Every count is checked before anything is allocated for it.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "model/problem_state.h"

namespace quorlan {

inline constexpr const char* kUnexpectedFileFormat = "Unexpected file format.";

// Writes the 39 record groups of `state`, and the extension block when it holds
// anything. Does not change the state.
void writeDocument(const ProblemState& state, std::ostream& out);

// The file's two display records of ten entries, plotShow and plotReady: the
// choices of DisplaySettings at their places, the entries no choice uses around them.
using StoredEntries = std::array<int32_t, 10>;
StoredEntries storedPlotShow(const ProblemState& state);
StoredEntries storedPlotReady(const ProblemState& state);
void setStoredPlotShow(ProblemState& state, const StoredEntries& plotShow);
void setStoredPlotReady(ProblemState& state, const StoredEntries& plotReady);

// Reads a whole document. On success the read state replaces `state` and nullopt
// is returned; the caller then asks its views to update, since the stored flow net
// is shown as it is, without a new calculation. Otherwise returns
// kUnexpectedFileFormat and `state` is untouched. An empty stream succeeds and
// changes nothing.
std::optional<std::string> readDocument(std::istream& in, ProblemState& state);

// Why `state` cannot be written as a document that reads back (a count the reader
// refuses, a real that is not finite), or nullopt. A list shorter than its count
// is no reason: its missing entries are written as 0.
std::optional<std::string> documentProblem(const ProblemState& state);

// Saves `state` to `path` atomically (see model/safe_save.h). Refuses a state for
// which documentProblem gives a reason. On failure the message names the file and
// the reason; the previous file is untouched and no temporary file is left.
std::optional<std::string> saveDocumentFile(const std::string& path, const ProblemState& state);

// Opens and reads `path` into `state`. An unreadable file gives a message with the
// path and the system's reason (for example
//   Could not open "/home/ann/a.qlf": No such file or directory.),
// bad content gives kUnexpectedFileFormat; in both cases `state` is untouched.
std::optional<std::string> openDocumentFile(const std::string& path, ProblemState& state);

}  // namespace quorlan
