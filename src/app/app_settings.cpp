/*
 * Reads and writes the user's settings in one INI file through short-lived QSettings objects. Each
 * access opens the file by its current path and nothing is cached between calls, while the setters
 * sync before they return, so the next reader sees the new values. What is read is treated as text
 * a user may have edited: values that do not fit fall back to defaults.
 */
#include "app/app_settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace quorlan {
namespace {

const QString kRecentGroup = QStringLiteral("Recent File List");
const QString kSettingsGroup = QStringLiteral("Settings");
const QString kAnnotationsGroup = QStringLiteral("Annotations");

// The yes/no annotation settings by their keys in the settings file.
struct AnnotationKey {
  const char* key;
  // A pointer to member lets reading and writing share one table. A new yes/no setting needs only
  // a row in it.
  bool AnnotationSettings::*field;
};
constexpr AnnotationKey kAnnotationKeys[] = {
    {"ContourLabels", &AnnotationSettings::contourLabels},
    {"WellMarkers", &AnnotationSettings::wellMarkers},
    {"WaterTable", &AnnotationSettings::waterTable},
    {"HingePoints", &AnnotationSettings::hingePoints},
    {"LayerConductivities", &AnnotationSettings::layerConductivities},
    {"Legend", &AnnotationSettings::legend},
    {"ScaleBar", &AnnotationSettings::scaleBar},
    {"AxisTitles", &AnnotationSettings::axisTitles},
    {"SmoothRendering", &AnnotationSettings::smoothRendering},
};
const QString kLabelEveryKey = QStringLiteral("LabelEvery");

QSettings open() {
  // QSettings cannot be copied; returning it works because the object is constructed directly in
  // the caller's variable.
  return QSettings(AppSettings::filePath(), QSettings::IniFormat);
}

}  // namespace

QString AppSettings::filePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
         QString::fromLatin1(kOrganisationName) + '/' + QString::fromLatin1(kApplicationName) + ".conf";
}

std::vector<std::string> AppSettings::recentFiles(size_t capacity) {
  QSettings settings = open();
  settings.beginGroup(kRecentGroup);
  std::vector<std::string> paths;
  // Keys count from 1: File1 is the first path. Missing or empty keys are skipped, so File1 and
  // File3 alone give a list of two without a gap.
  for (size_t i = 1; i <= capacity; ++i) {
    const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
    if (!path.isEmpty()) paths.push_back(path.toStdString());
  }
  return paths;
}

void AppSettings::setRecentFiles(const std::vector<std::string>& paths, size_t capacity) {
  QSettings settings = open();
  settings.beginGroup(kRecentGroup);
  for (size_t i = 1; i <= capacity; ++i) {
    const QString key = QStringLiteral("File%1").arg(i);
    if (i <= paths.size()) {
      settings.setValue(key, QString::fromStdString(paths[i - 1]));
    } else {
      // Clears what a longer list left behind. With two paths and a capacity of four, File3 and
      // File4 are removed; otherwise they would come back at the next read. Paths beyond the
      // capacity are not written.
      settings.remove(key);
    }
  }
  settings.endGroup();
  settings.sync();
}

int AppSettings::previewPages() {
  QSettings settings = open();
  // Text that is not a number gives 0 as well, the same as a value never set.
  return settings.value(kSettingsGroup + QStringLiteral("/PreviewPages"), 0).toInt();
}

void AppSettings::setPreviewPages(int pages) {
  QSettings settings = open();
  settings.setValue(kSettingsGroup + QStringLiteral("/PreviewPages"), pages);
  settings.sync();
}

AnnotationSettings AppSettings::annotationDefaults() {
  QSettings settings = open();
  settings.beginGroup(kAnnotationsGroup);
  AnnotationSettings defaults;
  for (const AnnotationKey& entry : kAnnotationKeys) {
    // Compared as text instead of using toBool, which takes nearly any other word for true. Here "
    // TRUE " and "1" switch on, "false" and "0" switch off, and "yes" or a missing key leaves the
    // start value.
    const QString value = settings.value(QString::fromLatin1(entry.key)).toString().trimmed().toLower();
    if (value == "true" || value == "1") defaults.*entry.field = true;
    if (value == "false" || value == "0") defaults.*entry.field = false;
  }
  bool isNumber = false;
  const int every = settings.value(kLabelEveryKey).toString().trimmed().toInt(&isNumber);
  // A number outside the range is ignored, not clamped to the nearest limit.
  if (isNumber && every >= AnnotationSettings::kMinLabelEvery && every <= AnnotationSettings::kMaxLabelEvery)
    defaults.labelEvery = every;
  return defaults;
}

void AppSettings::setAnnotationDefaults(const AnnotationSettings& defaults) {
  QSettings settings = open();
  settings.beginGroup(kAnnotationsGroup);
  for (const AnnotationKey& entry : kAnnotationKeys)
    settings.setValue(QString::fromLatin1(entry.key), defaults.*entry.field);
  settings.setValue(kLabelEveryKey, defaults.labelEvery);
  settings.endGroup();
  settings.sync();
}

QString AppSettings::reportViewer() {
  QSettings settings = open();
  return settings.value(kSettingsGroup + QStringLiteral("/ReportViewer")).toString().trimmed();
}

bool AppSettings::removeAll() {
  QFile file(filePath());
  // A missing file counts as removed, so calling this twice succeeds both times.
  return !file.exists() || file.remove();
}

}  // namespace quorlan
