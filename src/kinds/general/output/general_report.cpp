// The general section's lines of the report.
#include "output/report_text.h"

namespace quorlan::kinds::general {

using namespace report_text;

namespace {

// The switch has no default, which lets a compiler warn when a new form is added without a name.
const char* formName(WaterTableForm form) {
  switch (form) {
    case WaterTableForm::points:
      return "points joined by straight lines";
    case WaterTableForm::profile:
      return "a profile read from a file";
    case WaterTableForm::sines:
      return "a slope plus a sum of sines";
    case WaterTableForm::single:
      return "the single flow system's slope";
    case WaterTableForm::multiple:
      return "the multiple flow systems' rise and sine";
    case WaterTableForm::layered:
      return "the three layers' segments";
  }
  // Reached when the stored integer matches no enumerator, so the report still gets a valid
  // string.
  return "unknown";
}

}  // namespace

// Writes the section's size, its layers and its water table in that order, from the problem's
// inputs alone; no computed result is read.
void writeReportLines(const ProblemState& s, std::ostream& out) {
  const GeneralSection& g = s.problem.general;
  writeSectionHeading(out);
  out << "General Section: Layered, Anisotropic and Decaying Conductivity (Toth; Jiang et al.) \n\n";
  out << "Depth of flow domain: " << f(g.depth(), 2) << ' ' << kMeters << " \n\n";
  out << "Length of flow domain: " << f(s.problem.domainLength, 2) << ' ' << kMeters << " \n\n";
  out << "Number of layers: " << d(static_cast<int64_t>(g.layers.size())) << " \n\n";
  for (size_t j = 0; j < g.layers.size(); ++j) {
    const GeneralLayer& layer = g.layers[j];
    // Layers are numbered from 1, top layer first, though the index starts at 0. A layer porosity
    // of 0 means the section's value, so that value is printed: 0 in the layer and 0.3 in the
    // section gives 0.3.
    out << "Layer " << j + 1 << ": thickness " << f(layer.thickness, 2) << ' ' << kMeters << ", Kx "
        << text::formatG(layer.kx, 6) << " m/d, Kz " << text::formatG(layer.kz, 6) << " m/d, decay "
        << text::formatG(layer.decay, 6) << " 1/m, porosity "
        << text::formatG(layer.porosity > 0.0f ? layer.porosity : s.problem.porosity, 6) << " \n\n";
  }
  out << "Water table: " << formName(g.waterTable) << " \n\n";
  switch (g.waterTable) {
    case WaterTableForm::points:
    case WaterTableForm::profile:
      out << "Number of water table points: " << d(static_cast<int64_t>(g.points.size())) << " \n\n";
      // No line appears for a smoothing of 0, which means the points are taken as they are.
      if (g.smoothing > 0.0f) out << "Smoothing length: " << f(g.smoothing, 2) << ' ' << kMeters << " \n\n";
      break;
    case WaterTableForm::sines:
      out << "Slope of the water table: " << text::formatG(g.slope, 6) << " \n\n";
      for (size_t k = 0; k < g.sines.size(); ++k)
        out << "Sine " << k + 1 << ": amplitude " << f(g.sines[k].amplitude, 2) << ' ' << kMeters << ", "
            << text::formatG(g.sines[k].waves, 6) << " waves \n\n";
      break;
    // The single, multiple and layered forms take their numbers from the problem's own fields
    // rather than from GeneralSection, so only the form's name is written here.
    default:
      break;
  }
}

// The layers' conductivities stand in the lines above, with the section.
void writeAnalysisLines(const ProblemState&, std::ostream&) {}

}  // namespace quorlan::kinds::general
