/*
 * Holds the texts and shortcuts of the commands in one constant table and looks rows up by
 * identifier. A caller takes the whole table or finds one row with findCommand, then splits its
 * prompt with promptStatusLine and promptTooltip. The rows are tied to command_ids.h only through
 * the identifier, so a new command needs an entry in both places. Nothing here carries out a
 * command or knows whether it is enabled.
 */
#include "app/command_table.h"

#include <algorithm>

#include "app/command_ids.h"

namespace quorlan {

// The table is built on the first call and never changes afterwards, so the reference, and
// pointers to its rows, remain valid for the rest of the run. The initialisation of a local static
// is also guarded by the language against two threads making the first call together.
const std::vector<CommandSpec>& commandTable() {
  using namespace command;
  // Each row fills CommandSpec by position: identifier, menu text, shortcuts, prompt. Text and
  // prompt are both strings, so swapping them would still compile. An ampersand marks the letter
  // after it as the mnemonic, as in "Cu&t" for T, and two entries of the same menu should not
  // share a letter. An empty shortcut list means the command has no key. The recent files have a
  // single row, under kFileMruFirst; the other identifiers up to kFileMruLast have none.
  static const std::vector<CommandSpec> kTable = {
      {kFileNew, "&New", {"Ctrl+N"}, "Create a new document\nNew"},
      {kFileOpen, "&Open...", {"Ctrl+O"}, "Open an existing document\nOpen"},
      {kFileSave, "&Save", {"Ctrl+S"}, "Save the active document\nSave"},
      {kFileSaveAs, "Save &As...", {}, "Save the active document with a new name\nSave As"},
      {kExportBmp, "BMP file", {}, ""},
      {kExportMetafile, "Metafile file", {}, ""},
      {kExportSvg, "SVG file", {}, ""},
      {kExportPdf, "PDF file", {}, ""},
      {kExportPng, "PNG file", {}, ""},
      {kImportElements,
       "&Import elements...",
       {},
       "Take the plan's wells and elements from a GeoJSON file\nImport elements"},
      {kExportElements,
       "Export e&lements...",
       {},
       "Write the plan's wells and elements to a GeoJSON file\nExport elements"},
      {kFilePrint, "&Print...", {"Ctrl+P"}, "Print the active document\nPrint"},
      {kFilePrintPreview, "Print Pre&view", {}, "Display full pages\nPrint Preview"},
      {kFilePrintSetup, "P&rint Setup...", {}, "Change the printer and printing options\nPrint Setup"},
      {kFileMruFirst, "Recent File", {}, "Open this document"},
      {kAppExit, "E&xit", {}, "Quit the application; prompts to save documents\nExit"},
      {kEditUndo, "&Undo", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last action\nUndo"},
      {kEditRedo, "&Redo", {"Ctrl+Shift+Z", "Ctrl+Y"}, "Redo the previously undone action\nRedo"},
      {kEditCut, "Cu&t", {"Ctrl+X", "Shift+Del"}, "Cut the selection and put it on the Clipboard\nCut"},
      {kEditCopy, "&Copy", {"Ctrl+C", "Ctrl+Ins"}, "Copy the selection and put it on the Clipboard\nCopy"},
      {kCopyBmp, "BMP", {}, ""},
      {kCopyMetafile, "Metafile", {}, ""},
      {kEditPaste, "&Paste", {"Ctrl+V", "Shift+Ins"}, "Insert Clipboard contents\nPaste"},
      {kViewToolbar, "&Toolbar", {}, "Show or hide the toolbar\nToggle ToolBar"},
      {kViewStatusBar, "&Status Bar", {}, "Show or hide the status bar\nToggle StatusBar"},
      {kScale, "Scale", {}, ""},
      {kDisplay, "Display", {}, ""},
      {kContours, "Contours", {}, ""},
      {kEditWells, "Edit &Wells", {}, "Add, move and delete wells with the mouse\nEdit Wells"},
      {kAnnotations,
       "Annotations...",
       {},
       "Choose the values and markers written on the picture\nAnnotations"},
      {kShowAnalysis,
       "Show &analysis",
       {},
       "Show or hide the pathlines, capture zones and stagnation points\nShow analysis"},
      {kElementSelect, "&Select", {}, "Pick, move and delete the plan's elements\nSelect"},
      {kElementWell, "&Well", {}, "Add a well of given rate with a click\nWell"},
      {kElementHeadWell, "&Head well", {}, "Add a well of given head with a click\nHead well"},
      {kElementRiver, "&River", {}, "Draw a river, a click per vertex\nRiver"},
      {kElementDrain, "&Drain", {}, "Draw a drain, a click per vertex\nDrain"},
      {kElementWall, "W&all", {}, "Draw an impermeable wall, a click per vertex\nWall"},
      {kElementLeakyWall, "&Leaky wall", {}, "Draw a leaky wall, a click per vertex\nLeaky wall"},
      {kElementRecharge, "Re&charge area", {}, "Draw a recharge area, a click per corner\nRecharge area"},
      {kElementInhomogeneity, "&Inhomogeneity", {}, "Draw an area of its own conductivity\nInhomogeneity"},
      {kElementReference, "Re&ference point", {}, "Put the point of given head\nReference point"},
      {kElementBoundary, "&Boundary line", {}, "Draw a straight boundary through two points\nBoundary line"},
      {kElementsWindow, "Elements &window", {}, "Show or hide the table of the plan's elements\nElements window"},
      {kZoomToFit, "&Zoom to fit", {"Ctrl+0"}, "Show the whole domain\nZoom to fit"},
      {kZoomIn, "Zoom &in", {"Ctrl++", "Ctrl+="}, "Look closer at the middle of the picture\nZoom in"},
      {kZoomOut, "Zoom &out", {"Ctrl+-"}, "Show more of the domain\nZoom out"},
      {kFillFrame,
       "&Fill the frame",
       {},
       "Set the display scale so that the section fills the frame\nFill the frame"},
      {kTrueProportions,
       "&True proportions",
       {},
       "Draw the picture with a metre as long across as up, in part of the window\nTrue proportions"},
      {kOptions, "Options", {}, ""},
      {kInput, "Input", {}, ""},
      {kCalculate, "calculate", {"F5"}, ""},
      {kReport, "Report", {}, ""},
      {kPathlines,
       "Pathlines...",
       {},
       "Start pathlines and choose their time markers and time limit\nPathlines"},
      {kCaptureZones,
       "Capture zones...",
       {},
       "Outline the area each extracting well draws its water from\nCapture zones"},
      {kFlowBudget,
       "Flow budget",
       {},
       "Show where the section takes in and gives off water, and its flow systems\nFlow budget"},
      {kAges,
       "Ages...",
       {},
       "Show how long the water leaving the section has travelled, per flow system\nAges"},
      {kUncertainty,
       "Uncertainty...",
       {},
       "Map the probability that the wells take the water, over realisations with drawn parameters\nUncertainty"},
      {kHelpFinder, "&Help Topics", {}, "List Help topics\nHelp Topics"},
      {kAppAbout,
       "&About QUORLAN...",
       {},
       "Display program information, version number and copyright\nAbout"},
      {kHelp, "Help", {"F1"}, "List Help topics\nHelp Topics"},
      {kContextHelp, "Help", {"Shift+F1"}, "Display help for clicked on buttons, menus and windows\nHelp"},
      {kNextPane, "Next Pane", {"F6"}, ""},
      {kPrevPane, "Previous Pane", {"Shift+F6"}, ""},
  };
  return kTable;
}

// Searches the rows in order and returns the first match, so a second row with the same identifier
// would never be found. Looking up 57617, the second recent file, gives nullptr, because only
// 57616 has a row; callers have to allow for that.
const CommandSpec* findCommand(int id) {
  // Bound by reference on purpose: a copy of the vector would die with this function and leave the
  // returned pointer dangling.
  const auto& table = commandTable();
  auto it = std::find_if(table.begin(), table.end(), [id](const CommandSpec& c) { return c.id == id; });
  return it == table.end() ? nullptr : &*it;
}

// A prompt without a line break is a status line as a whole: find then returns npos, and substr
// takes everything up to the end. "Open this document" comes back unchanged, "Quit the
// application; prompts to save documents\nExit" loses its "\nExit", and an empty prompt stays
// empty.
std::string promptStatusLine(const std::string& prompt) {
  return prompt.substr(0, prompt.find('\n'));
}

std::string promptTooltip(const std::string& prompt) {
  const size_t lineBreak = prompt.find('\n');
  // The test for npos is needed because npos + 1 wraps round to 0, and substr(0) would return the
  // whole status line as the tooltip. With "Draw a river, a click per vertex\nRiver" the result is
  // "River"; with "Open this document" it is empty.
  return lineBreak == std::string::npos ? std::string() : prompt.substr(lineBreak + 1);
}

}  // namespace quorlan
