/*
 * Writes and removes the per-user files that make the desktop know the program and its document
 * type: a desktop entry, a MIME description and two icons. registrationFiles lists paths and
 * contents for both directions, so a file added there is also removed on unregistering.
 * Registration gives way to an installed package and rewrites only files whose contents differ.
 * The desktop's databases are refreshed only after something has really changed on disk.
 */
#include "app/desktop_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/app_seams.h"

namespace quorlan {
namespace {

QByteArray resourceBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray desktopEntry(const QString& programPath) {
  const QString exec = desktopExecQuoted(programPath);
  QString text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=QUORLAN\n";
  text += "GenericName=Groundwater flow nets\n";
  text += "Comment=Compute and draw flow nets of steady groundwater flow\n";
  text += "Exec=" + exec + " %f\n";
  // A name without folder or extension, looked up in the icon theme; it has to match the
  // quorlan.svg that registrationFiles puts under apps.
  text += "Icon=quorlan\n";
  text += "Terminal=false\n";
  text += "MimeType=" + QString::fromLatin1(kMimeType) + ";\n";
  text += "Categories=Science;Geology;\n";
  text += "Actions=Print;\n";
  text += "\n[Desktop Action Print]\n";
  text += "Name=Print\n";
  // The "/p" reaches parseCommandLine as the print flag, followed by the file the desktop puts in
  // place of %f.
  text += "Exec=" + exec + " /p %f\n";
  return text.toUtf8();
}

QByteArray mimeInfo() {
  QString text;
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  text += "  <!-- " + QString::fromLatin1(kDocumentTypeId) + " -->\n";
  text += "  <mime-type type=\"" + QString::fromLatin1(kMimeType) + "\">\n";
  text += "    <comment>" + QString::fromLatin1(kDocumentTypeName) + "</comment>\n";
  // Must match the file name of the icon written under mimetypes.
  text += "    <icon name=\"application-x-quorlan\"/>\n";
  text += "    <glob pattern=\"*.qlf\"/>\n";
  text += "  </mime-type>\n";
  text += "</mime-info>\n";
  return text.toUtf8();
}

void refreshDatabases(const QString& dataHome, ProcessLauncher& launcher) {
  // The refresh tools are optional: one that is not found is skipped, and registration still
  // counts as done.
  const QString mime = launcher.findExecutable(QStringLiteral("update-mime-database"));
  if (!mime.isEmpty()) launcher.startDetached(mime, {dataHome + "/mime"}, nullptr);
  const QString desktop = launcher.findExecutable(QStringLiteral("update-desktop-database"));
  if (!desktop.isEmpty()) launcher.startDetached(desktop, {dataHome + "/applications"}, nullptr);
}

}  // namespace

QString xdgDataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString desktopExecQuoted(const QString& programPath) {
  // Inside the quotes of an Exec key, " ` $ and \ take a backslash, and every
  // backslash of the value is doubled again as the key's string escape; a literal
  // % is written %%.
  QString quoted;
  // For example, /opt/a$b 5% becomes "/opt/a\\$b 5%%", with the quotes included. A single
  // backslash in the path becomes four: doubled once for the quoting and once more for the string
  // escape.
  for (QChar c : programPath) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  return '"' + quoted + '"';
}

std::vector<RegistrationFile> registrationFiles(const QString& dataHome, const QString& programPath) {
  return {
      {dataHome + "/applications/quorlan.desktop", desktopEntry(programPath)},
      {dataHome + "/mime/packages/quorlan.xml", mimeInfo()},
      {dataHome + "/icons/hicolor/scalable/apps/quorlan.svg", resourceBytes(":/quorlan/icons/quorlan.svg")},
      {dataHome + "/icons/hicolor/scalable/mimetypes/application-x-quorlan.svg",
       resourceBytes(":/quorlan/icons/quorlan-document.svg")},
  };
}

QString packagedDesktopEntry() {
  const QString dataHome = QDir::cleanPath(xdgDataHome());
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    // The user's own folder is among the standard locations. Without this skip, an entry written
    // by an earlier registration would pass for a package, and it would never be updated again.
    // Both paths are cleaned so that a trailing slash does not hide the match.
    if (QDir::cleanPath(folder) == dataHome) continue;
    const QString entry = folder + "/applications/quorlan.desktop";
    if (QFileInfo(entry).isFile()) return entry;
  }
  return QString();
}

RegistrationResult registerDocumentType(const QString& programPath, ProcessLauncher& launcher) {
  RegistrationResult result;
  // An entry in the user's folder would take precedence over the packaged one, so nothing is
  // written beside a package.
  if (!packagedDesktopEntry().isEmpty()) {
    result.packaged = true;
    return result;
  }
  const QString dataHome = xdgDataHome();
  if (dataHome.isEmpty()) {
    result.errors << QStringLiteral("no folder for desktop data");
    return result;
  }
  for (const RegistrationFile& file : registrationFiles(dataHome, programPath)) {
    QFile existing(file.path);
    // Identical files are left alone, which lets this run repeatedly without touching the disk or
    // starting the refresh tools. A program that has moved gets a different Exec line, so its
    // desktop entry is rewritten.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == file.contents) continue;
    existing.close();
    QDir().mkpath(QFileInfo(file.path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
    // short write leaves the previous file intact.
    QSaveFile out(file.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.contents) != file.contents.size() ||
        !out.commit()) {
      result.errors << file.path + ": " + out.errorString();
      // One failure does not stop the others; the result can hold errors and written files
      // together.
      continue;
    }
    ++result.filesWritten;
  }
  if (result.filesWritten > 0) refreshDatabases(dataHome, launcher);
  return result;
}

bool unregisterDocumentType(ProcessLauncher& launcher) {
  const QString dataHome = xdgDataHome();
  if (dataHome.isEmpty()) return true;
  bool allRemoved = true;
  bool anyRemoved = false;
  // Only the paths are used here, so the empty program path in the generated entry does no harm.
  for (const RegistrationFile& file : registrationFiles(dataHome, QString())) {
    QFile existing(file.path);
    // A file that is already gone is no failure: false is returned only when an existing file
    // could not be removed.
    if (!existing.exists()) continue;
    if (existing.remove()) {
      anyRemoved = true;
    } else {
      allRemoved = false;
    }
  }
  if (anyRemoved) refreshDatabases(dataHome, launcher);
  return allRemoved;
}

}  // namespace quorlan
