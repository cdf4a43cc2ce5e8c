// The report window's font: one whose characters really advance alike, so the
// report's columns line up. A font's fixed-pitch flag is not enough: some
// monospaced families are reported as proportional, and some flagged fixed have
// wider glyphs.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>

namespace quorlan {

// The characters a report is written with: printable ASCII.
QString reportCharacters();

// Whether every one of `characters` has the same advance width in `font`.
bool hasEqualAdvances(const QFont& font, QStringView characters);

// The first of `candidates` whose `characters` advance alike; the first
// candidate when none does (or an empty list's default font).
QFont firstEqualAdvanceFont(const QList<QFont>& candidates, QStringView characters);

// The system's fixed font, then the fixed-pitch families the font database
// knows, at the system fixed font's size: the first whose report characters
// advance alike.
QFont equalAdvanceFont();

}  // namespace quorlan
