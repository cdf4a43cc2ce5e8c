// The worked examples: classic cases as calculated documents, each with a short
// description of what to look at and what it teaches.
//
// Their parameters are kept in the source tree (examples/); the build writes each
// as a calculated document into a folder that the program and the batch command
// find relative to their own executable, so the build tree, an installed package
// and a package unpacked anywhere each find their own examples.
//
// Folder layout: "index" names the examples in menu order, one per line; NAME.qlf
// is the document and NAME.txt its description in UTF-8, whose first line is the
// one-line summary and whose remaining lines are the text shown on opening.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

struct WorkedExample {
  std::string name;          // as --example takes it: "toth-local"
  std::string summary;       // one line
  std::string description;   // the text after the summary, without its leading blank lines
  std::string documentPath;  // NAME.qlf in the folder
};

// Where the examples folder may lie, relative to the folder of the executable:
// beside an installed or unpacked one (usr/bin -> usr/share), then beside one in
// the build tree (build/src/cli -> build/share).
inline constexpr std::array<const char*, 2> kExampleFoldersFromExecutable{"../share/quorlan/examples",
                                                                          "../../share/quorlan/examples"};

// The folder of the running executable, or "" where the system does not say.
std::string runningExecutableFolder();

// The first candidate folder that holds an index, or nothing.
std::optional<std::string> findExampleFolder(const std::string& executableFolder);

// The examples of a folder in index order. Names that are not plain file names,
// whose document or description is missing, or that appear twice are left out.
std::vector<WorkedExample> readExampleCatalogue(const std::string& folder);

const WorkedExample* findExample(const std::vector<WorkedExample>& examples, std::string_view name);

}  // namespace quorlan
