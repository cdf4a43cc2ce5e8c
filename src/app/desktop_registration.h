// The per-user desktop registration of the document type: a desktop entry that
// opens and prints ".qlf" files with the running program, the MIME type
// application/x-quorlan ("Quorla Document", the shell's "QUORLAN.Document") and
// the two icons, all under $XDG_DATA_HOME (default ~/.local/share).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorlan {

class ProcessLauncher;

inline constexpr const char* kMimeType = "application/x-quorlan";
inline constexpr const char* kDocumentTypeId = "QUORLAN.Document";
inline constexpr const char* kDocumentTypeName = "Quorla Document";

struct RegistrationFile {
  QString path;  // absolute
  QByteArray contents;
};

QString xdgDataHome();

// Quotes a program path for the Exec key of a desktop entry.
QString desktopExecQuoted(const QString& programPath);

// The files of the registration for `programPath` under `dataHome`.
std::vector<RegistrationFile> registrationFiles(const QString& dataHome, const QString& programPath);

// The desktop entry an installed package put into one of the system's data
// folders ($XDG_DATA_DIRS, default /usr/local/share and /usr/share), or "".
QString packagedDesktopEntry();

struct RegistrationResult {
  bool packaged = false;  // an installed package registers the program: nothing was written
  int filesWritten = 0;
  QStringList errors;  // files that could not be written, with the reason
};

// Writes the files that are missing or differ, then asks the desktop databases to
// refresh (update-mime-database, update-desktop-database, where they exist; not
// waited for). Changes nothing when everything is in place, and writes nothing
// when a package has registered the program, so that the package's entry is never
// shadowed by a per-user one.
RegistrationResult registerDocumentType(const QString& programPath, ProcessLauncher& launcher);

// Removes the registration's files; false when one of them stays.
bool unregisterDocumentType(ProcessLauncher& launcher);

}  // namespace quorlan
