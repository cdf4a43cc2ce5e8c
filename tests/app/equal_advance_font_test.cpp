// The report window's font choice: advances measured, not a flag believed.
#include "app/equal_advance_font.h"

#include <gtest/gtest.h>

#include <optional>

#include <QFontDatabase>
#include <QFontMetrics>

namespace quorlan {
namespace {

// A font whose 'i' and 'W' differ, when this machine has one.
std::optional<QFont> proportionalFont() {
  // Tries the system's general font first and then "sans", and takes the first one that gives 'i'
  // and 'W' different widths. Both may be fixed-width on some machines, hence the empty result.
  for (const QFont& font : {QFontDatabase::systemFont(QFontDatabase::GeneralFont), QFont(QStringLiteral("sans"))}) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(QLatin1Char('i')) != metrics.horizontalAdvance(QLatin1Char('W'))) return font;
  }
  return std::nullopt;
}

TEST(EqualAdvanceFontTest, TheChosenFontAdvancesEveryReportCharacterAlike) {
  const QFontMetrics metrics(equalAdvanceFont());
  // The space serves as the yardstick for the other characters. It must be above 0, or a font
  // without any measurable advances would pass the loop.
  const int advance = metrics.horizontalAdvance(QLatin1Char(' '));
  EXPECT_GT(advance, 0);
  for (const QChar c : reportCharacters()) EXPECT_EQ(metrics.horizontalAdvance(c), advance) << "character " << int{c.unicode()};
  EXPECT_EQ(reportCharacters().size(), 95);
}

TEST(EqualAdvanceFontTest, AProportionalCandidateIsPassedOverAndTheFirstIsTheLastResort) {
  const auto proportional = proportionalFont();
  if (!proportional) GTEST_SKIP() << "no proportional font on this machine";
  const QFont fixed = equalAdvanceFont();
  const QString characters = reportCharacters();
  EXPECT_FALSE(hasEqualAdvances(*proportional, characters));
  // The same font passes when the text repeats one character, which shows that the answer depends
  // on the characters asked about and not on a property of the font.
  EXPECT_TRUE(hasEqualAdvances(*proportional, u"iii"));
  EXPECT_EQ(firstEqualAdvanceFont({*proportional, fixed}, characters), fixed);
  EXPECT_EQ(firstEqualAdvanceFont({fixed, *proportional}, characters), fixed);
  // With no equal-advance font among the candidates, the first one is returned, so the caller
  // still gets a font.
  EXPECT_EQ(firstEqualAdvanceFont({*proportional}, characters), *proportional);
}

}  // namespace
}  // namespace quorlan
