/*
 * Chooses a font by measuring it: equalAdvanceFont lists candidates in order of preference, and
 * the first to pass hasEqualAdvances is taken.
 */
#include "app/equal_advance_font.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace quorlan {

QString reportCharacters() {
  QString characters;
  // Runs from the space to the tilde, 95 characters, and stops before the control character 0x7f.
  for (char c = 0x20; c < 0x7f; ++c) characters += QLatin1Char(c);
  return characters;
}

bool hasEqualAdvances(const QFont& font, QStringView characters) {
  const QFontMetrics metrics(font);
  // -1 means nothing measured yet; the first width becomes the standard. A width of zero fails,
  // while an empty text passes with any font.
  int advance = -1;
  for (const QChar c : characters) {
    const int width = metrics.horizontalAdvance(c);
    if (advance < 0) advance = width;
    if (width != advance || width <= 0) return false;
  }
  return true;
}

QFont firstEqualAdvanceFont(const QList<QFont>& candidates, QStringView characters) {
  for (const QFont& font : candidates)
    if (hasEqualAdvances(font, characters)) return font;
  return candidates.isEmpty() ? QFont() : candidates.constFirst();
}

QFont equalAdvanceFont() {
  QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  system.setStyleHint(QFont::TypeWriter);
  system.setFixedPitch(true);
  QList<QFont> candidates{system};
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(family)) continue;
    // Copied from the system font to keep its size and hints; only the family changes.
    QFont font(system);
    font.setFamilies({family});
    candidates.push_back(font);
  }
  return firstEqualAdvanceFont(candidates, reportCharacters());
}

}  // namespace quorlan
