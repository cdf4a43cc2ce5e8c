// The table of parameter values every front is tested with
// (tests/kinds/parameter_cases.tsv): the same value refused with the same words,
// or taken, by the forms, --set, the Python module and the document reader.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan::testing {

struct ParameterCase {
  std::string field;   // "domainLength", "layerThickness[1]"
  std::string value;   // as typed
  std::string broken;  // the rule's words, "" when taken

  std::string base() const { return field.substr(0, field.find('[')); }
  int layer() const { return field.find('[') == std::string::npos ? -1 : field[field.find('[') + 1] - '0'; }
};

inline std::vector<ParameterCase> parameterCases() {
  const std::string path = std::string(QUORLAN_SOURCE_DIR) + "/tests/kinds/parameter_cases.tsv";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<ParameterCase> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream columns(line);
    ParameterCase c;
    std::getline(columns, c.field, '\t');
    std::getline(columns, c.value, '\t');
    std::getline(columns, c.broken, '\t');
    cases.push_back(c);
  }
  return cases;
}

inline std::string parameterCaseName(const ParameterCase& c, size_t index) {
  std::string name = std::to_string(index) + "_";
  for (const char ch : c.field)
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
}

}  // namespace quorlan::testing
