// A small corpus of document files for the command sequences, written into a
// folder: calculated documents of every problem type, documents whose fields are
// legal but hostile (band ends beyond the grid, grids of one node, no levels,
// display scales of 0, inverted extents, unknown problem types), and damaged
// ones (truncated, bytes changed, records replaced by non-numbers or huge counts,
// files that are no document at all).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace quorlan::hardening {

// Writes the corpus into `folder` (which must exist) and returns every path.
QStringList writeDocumentCorpus(const QString& folder, uint64_t seed);

}  // namespace quorlan::hardening
