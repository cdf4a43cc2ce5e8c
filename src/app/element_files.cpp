/*
 * Carries out the import and export of a plan's elements. Each slot asks for a path inside
 * guardCommand, and a cancelled dialog, which gives an empty path, ends the command without a
 * message. The private half then does the file work. An import is built on a copy of the
 * document's state and reaches the document through the editor's commitState only after every step
 * has succeeded. An export only reads the state.
 */
#include "app/element_files.h"

#include <QDir>
#include <QFileInfo>

#include "app/document_files.h"
#include "app/element_editor.h"
#include "app/quorlan_doc.h"
#include "forms/element_files.h"
#include "forms_qt/command_guard.h"
#include "forms_qt/dialog_provider.h"
#include "model/safe_save.h"

namespace quorlan {

namespace {

// The folder the dialogs start in: the document's, else the current one.
QString startFolder(const CQuorlanDoc& doc) {
  // A document at /data/site/plan.doc gives /data/site; a document not yet saved has an empty path
  // and so no folder of its own.
  return doc.path().isEmpty() ? QDir::currentPath() : QFileInfo(doc.path()).absolutePath();
}

}  // namespace

ElementFiles::ElementFiles(CQuorlanDoc& doc, ElementEditor& editor, DialogProvider& dialogs, QObject* parent)
    : QObject(parent), doc_(doc), editor_(editor), dialogs_(dialogs) {}

void ElementFiles::OnImportElements() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    OpenFileRequest request;
    request.caption = QStringLiteral("Import elements");
    request.directory = startFolder(doc_);
    request.filters = {QString::fromLatin1(kElementsFilter), QString::fromLatin1(kAllFilesFilter)};
    const QString chosen = dialogs_.getOpenFileName(doc_.dialogParent(), request);
    if (!chosen.isEmpty()) importFrom(chosen);
  });
}

void ElementFiles::importFrom(const QString& path) {
  auto read = readElementsGeoJsonFile(path.toStdString());
  // The result holds either an error text or the elements; the std::get further down relies on
  // this early return.
  if (const auto* error = std::get_if<std::string>(&read)) {
    doc_.showMessage(QString::fromStdString(*error));
    return;
  }
  // importElements works on this copy, so a refusal part of the way through leaves the document as
  // it was.
  ProblemState next = doc_.state();
  if (const auto refusal = importElements(next, std::get<ElementsFile>(read))) {
    doc_.showMessage(QString::fromStdString(*refusal));
    return;
  }
  editor_.commitState(std::move(next), QStringLiteral("Import elements"));
}

void ElementFiles::OnExportElements() {
  guardCommand(dialogs_, doc_.dialogParent(), [this] {
    SaveFileRequest request;
    request.caption = QStringLiteral("Export elements");
    // completeBaseName drops only the last suffix: plan.v2.doc proposes plan.v2.geojson. Without a
    // path the document's title stands in.
    const QString name = doc_.path().isEmpty() ? doc_.title() : QFileInfo(doc_.path()).completeBaseName();
    request.proposedName = QDir(startFolder(doc_)).filePath(name + QStringLiteral(".geojson"));
    request.filters = {QString::fromLatin1(kElementsFilter), QString::fromLatin1(kAllFilesFilter)};
    request.defaultSuffix = QStringLiteral("geojson");
    const QString chosen = dialogs_.getSaveFileName(doc_.dialogParent(), request);
    if (!chosen.isEmpty()) exportTo(chosen);
  });
}

void ElementFiles::exportTo(const QString& path) {
  const ElementsExport exported = exportedElements(doc_.state());
  // Tested before the target is touched, so a refused export leaves a file already at that path
  // alone.
  if (exported.refusal) {
    doc_.showMessage(QStringLiteral("Failed to export the elements.\n\n") +
                     QString::fromStdString(*exported.refusal));
    return;
  }
  // The writer returns the stream's state after the output, which is how a failed write is made
  // known to saveFileAtomically.
  const auto problem = saveFileAtomically(path.toStdString(), [&exported](std::ostream& out) {
    out << exported.geoJson;
    return static_cast<bool>(out);
  });
  if (problem)
    doc_.showMessage(QStringLiteral("Failed to export the elements.\n\n") + QString::fromStdString(*problem));
}

}  // namespace quorlan
