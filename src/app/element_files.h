// File > Import elements... and Export elements...: the plan's wells and elements
// read from and written to the batch command's GeoJSON (--elements,
// --write-elements). An import is one undoable step, recalculated when results
// are drawn; a file that cannot be read, or whose model is refused, changes
// nothing and its message is the batch command's. An export holds each
// element's solved discharge while results are drawn, and is written as a
// document is saved, so a failed write leaves no part of a file.
#pragma once

#include <QObject>

namespace quorlan {

class CQuorlanDoc;
class DialogProvider;
class ElementEditor;

// The filters of both file dialogs.
inline constexpr const char* kElementsFilter = "GeoJSON Files (*.geojson *.json)";

class ElementFiles : public QObject {
  Q_OBJECT

 public:
  ElementFiles(CQuorlanDoc& doc, ElementEditor& editor, DialogProvider& dialogs, QObject* parent);

  void OnImportElements();
  void OnExportElements();

 private:
  void importFrom(const QString& path);
  void exportTo(const QString& path);

  CQuorlanDoc& doc_;
  ElementEditor& editor_;
  DialogProvider& dialogs_;
};

}  // namespace quorlan
