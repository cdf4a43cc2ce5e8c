// Command identifiers of the menus, the toolbar and the accelerators. The
// framework's standard commands keep their traditional numbers; the program's own
// commands are 32773 and up.
#pragma once

namespace quorlan::command {

enum Id : int {
  kFileNew = 57600,
  kFileOpen = 57601,
  kFileSave = 57603,
  kFileSaveAs = 57604,
  kFilePrintSetup = 57606,
  kFilePrint = 57607,
  kFilePrintPreview = 57609,
  kFileMruFirst = 57616,  // "Recent File" and the list, 57616 to 57619
  kFileMruLast = 57619,
  kEditCopy = 57634,
  kEditCut = 57635,
  kEditPaste = 57637,
  kEditUndo = 57643,
  kEditRedo = 57644,
  kAppAbout = 57664,
  kAppExit = 57665,
  kHelpFinder = 57667,
  kContextHelp = 57669,
  kHelp = 57670,
  kNextPane = 57680,
  kPrevPane = 57681,
  kViewToolbar = 59392,
  kViewStatusBar = 59393,

  kCalculate = 32773,
  kReport = 32774,
  kOptions = 32775,
  kInput = 32776,
  kScale = 32779,
  kDisplay = 32780,
  kContours = 32781,
  kExportBmp = 32783,
  kExportMetafile = 32784,
  kCopyBmp = 32785,
  kCopyMetafile = 32786,
  kExportSvg = 32787,
  kExportPdf = 32788,
  kExportPng = 32789,
  kEditWells = 32790,
  kAnnotations = 32791,
  kZoomToFit = 32800,
  kZoomIn = 32801,
  kZoomOut = 32802,
  kFillFrame = 32803,
  kTrueProportions = 32804,
  kPathlines = 32810,
  kCaptureZones = 32811,
  kFlowBudget = 32812,
  kShowAnalysis = 32813,
  kAges = 32814,
  kUncertainty = 32815,
  // The element tools of the plan, in the toolbar's order (forms/element_editing.h).
  kElementSelect = 32820,
  kElementWell = 32821,
  kElementHeadWell = 32822,
  kElementRiver = 32823,
  kElementDrain = 32824,
  kElementWall = 32825,
  kElementLeakyWall = 32826,
  kElementRecharge = 32827,
  kElementInhomogeneity = 32828,
  kElementReference = 32829,
  kElementBoundary = 32830,
  kElementsWindow = 32831,
  // File > Import elements... and Export elements... (the plan only).
  kImportElements = 32832,
  kExportElements = 32833,
};

}  // namespace quorlan::command
