/*
 * Links the calculation's refusal messages to the places in the form they concern, and reads
 * profile files for it. sectionRefusal produces the text, and refusedCell and refusedField search
 * it for a table cell or a single field. Both depend on the exact wording of the messages, so a
 * changed message must be matched here too.
 */
#include "kinds/general/forms/general_section_form.h"

#include <array>
#include <cctype>
#include <fstream>

#include "kinds/general/model/general_fields.h"
#include "model/problem_kind.h"
#include "solvers/solution_kinds.h"

namespace quorlan::kinds::general {

namespace {

// The number written just after `from` in `text`, or -1.
int numberAfter(std::string_view text, size_t from) {
  // Stays -1 until a digit is seen, which tells a missing number from a written 0. For "12]" it
  // goes from -1 to 1 to 12.
  int value = -1;
  while (from < text.size() && std::isdigit(static_cast<unsigned char>(text[from]))) {
    value = (value < 0 ? 0 : value * 10) + (text[from] - '0');
    if (value > 1'000'000'000) return -1;
    ++from;
  }
  return value;
}

}  // namespace

std::optional<std::string> sectionRefusal(const ProblemDefinition& problem) {
  const SolutionKind* kind = solutionKind(storedType(ProblemKind::general));
  return kind->refusal(problem);
}

SectionCell refusedCell(std::string_view refusal) {
  // The calculation names a layer's value by its field, "layers[J].NAME".
  if (const size_t at = refusal.find("(layers["); at != std::string_view::npos) {
    // 8 is the length of "(layers[", so index lies on the first digit of the row.
    const size_t index = at + 8;
    const int row = numberAfter(refusal, index);
    const size_t close = refusal.find("].", index);
    if (row >= 0 && close != std::string_view::npos)
      for (size_t c = 0; c < kLayerColumns.size(); ++c) {
        const std::string_view name = kLayerColumns[c].field;
        // The name is compared as a prefix, and a following "[" rules the column out. The
        // character after the name is looked at only once the name has matched, which keeps the
        // second substr within the text.
        if (refusal.substr(close + 2, name.size()) == name && refusal.substr(close + 2 + name.size(), 1) != "[")
          return {SectionTable::layers, row, static_cast<int>(c)};
      }
  }
  // "x of point K of the water table", "h of point K ...".
  if (const size_t at = refusal.find(" of point "); at != std::string_view::npos && at >= 1) {
    // Messages count points from 1 and the table counts rows from 0: "h of point 3" gives row 2,
    // column 1.
    const int point = numberAfter(refusal, at + 10);
    const char column = refusal[at - 1];
    if (point >= 1 && (column == 'x' || column == 'h'))
      return {SectionTable::points, point - 1, column == 'x' ? 0 : 1};
  }
  // "The amplitude of sine K", "The number of waves of sine K".
  if (const size_t at = refusal.find(" of sine "); at != std::string_view::npos) {
    const int sine = numberAfter(refusal, at + 9);
    // Anything not ending in "waves" before the sine's number is taken as the amplitude, column 0.
    if (sine >= 1) return {SectionTable::sines, sine - 1, refusal.substr(0, at).ends_with("waves") ? 1 : 0};
  }
  return {};
}

std::string refusedField(std::string_view refusal, WaterTableForm form) {
  // The parentheses make the match exact, so a longer name that contains this one isn't mistaken
  // for it.
  const auto names = [&](std::string_view name) {
    return refusal.find("(" + std::string(name) + ")") != std::string_view::npos;
  };
  for (std::string_view name : {kSmoothingField.field, kSlopeField.field, std::string_view("domainLength")})
    if (names(name)) return std::string(name);
  // With the multiple form, "(rightHead)" becomes "multiple.rightHead"; for forms other than
  // single and multiple these three names are not looked for.
  const char* page = form == WaterTableForm::single ? "single." : form == WaterTableForm::multiple ? "multiple." : "";
  if (*page != '\0')
    for (std::string_view name : {"slopeOrAmplitude", "rightHead", "sineWaveCount"})
      if (names(name)) return page + std::string(name);
  return {};
}

ProfileReading readProfileFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ProfileReading read;
  // A file that can't be opened is reported through the error text, as a faulty one is, so callers
  // have one place to check.
  if (!in) {
    read.error = "'" + path + "': the file cannot be read";
    return read;
  }
  read = readProfile(in);
  if (!read.error.empty()) read.error = "'" + path + "': " + read.error;
  return read;
}

}  // namespace quorlan::kinds::general
