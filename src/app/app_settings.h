// The user's settings: "$XDG_CONFIG_HOME/KORVELIN Applications/QUORLAN.conf"
// (QSettings with organisation "KORVELIN Applications" and application "QUORLAN"
// writes the same file). The path is looked up at every access, so a changed
// XDG_CONFIG_HOME takes effect at once.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "model/annotation_settings.h"

namespace quorlan {

inline constexpr const char* kOrganisationName = "KORVELIN Applications";
inline constexpr const char* kApplicationName = "QUORLAN";

class AppSettings {
 public:
  static QString filePath();

  static std::vector<std::string> recentFiles(size_t capacity);
  static void setRecentFiles(const std::vector<std::string>& paths, size_t capacity);

  // Pages print preview shows side by side; 0 when never set.
  static int previewPages();
  static void setPreviewPages(int pages);

  // The annotations of new documents (group "Annotations"); start values for keys
  // that are missing or do not hold a value the setting takes.
  static AnnotationSettings annotationDefaults();
  static void setAnnotationDefaults(const AnnotationSettings& defaults);

  // The program that shows reports ("" for the desktop's default application).
  static QString reportViewer();

  // Removes the settings file; false when it exists and cannot be removed.
  static bool removeAll();
};

}  // namespace quorlan
