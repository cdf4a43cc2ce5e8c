/*
 * Writes a problem state, and on request its analysis, plan budget and probe values, as one JSON
 * object on a single line. ObjectWriter streams the top-level keys in the order of the calls and
 * places the commas between them. The nested analysis, budget and probe values are first built as
 * strings by the text helpers and handed over through raw. Real numbers pass through realText, so
 * they share one format and one treatment of values JSON cannot hold.
 */
#include "cli/summary_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "model/problem_kind.h"

namespace quorlan::cli {

namespace {

std::string realText(double value, bool single) {
  if (!std::isfinite(value)) return "null";  // JSON has no infinity or NaN
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // and its error code needs no test.
  char buffer[64];
  // Both forms give the fewest digits that read back as the same value. The narrowing matters: a
  // float 0.1 prints as 0.1, but widened to double it would print as 0.10000000149011612.
  const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                             : std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

// The constructor writes the opening brace and finish the closing one, so finish must be called
// once, after the last key. Keys are written as they stand, without escaping, and must not repeat.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::ostream& out) : out_(out) { out_ << '{'; }
  void finish() { out_ << "}\n"; }

  void integer(const char* key, int64_t value) { name(key) << value; }
  void real(const char* key, float value) { name(key) << realText(value, true); }
  void milliseconds(const char* key, std::optional<double> value) {
    name(key) << (value ? realText(*value, false) : std::string("null"));
  }
  template <typename T>
  void list(const char* key, const std::vector<T>& values, int64_t count) {
    std::ostream& out = name(key);
    out << '[';
    // The caller's count decides how many values are written, not the vector's size. Clamping
    // keeps the index in range: a count of 12 over 10 values writes 10, and a negative count
    // writes an empty list.
    const size_t n = static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(values.size())));
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) out << ',';
      if constexpr (std::is_floating_point_v<T>)
        out << realText(values[i], true);
      else
        out << values[i];
    }
    out << ']';
  }
  // A value written by the caller as JSON text.
  void raw(const char* key, const std::string& text) { name(key) << text; }

  void wells(const char* key, const ProblemState& s) {
    std::ostream& out = name(key);
    out << '[';
    for (size_t i = 0; i < s.problem.wells.size(); ++i) {
      const Well& well = s.problem.wells[i];
      if (i > 0) out << ',';
      out << "{\"x\":" << realText(well.x, true) << ",\"y\":" << realText(well.y, true)
          << ",\"rate\":" << realText(well.rate, true) << '}';
    }
    out << ']';
  }

 private:
  // Writes the separating comma, the key and the colon, and returns the stream for the value. The
  // caller must write exactly one value before the next key, or the object is no longer valid
  // JSON.
  std::ostream& name(const char* key) {
    if (!first_) out_ << ',';
    first_ = false;
    return out_ << '"' << key << "\":";
  }
  std::ostream& out_;
  bool first_ = true;
};

std::string real(float value) {
  return realText(value, true);
}

// Used for intervals and points alike. A coordinate that is not finite becomes null inside the
// pair, so the array still has two entries.
std::string pair(float a, float b) {
  return "[" + real(a) + "," + real(b) + "]";
}

// A negative index means that no well belongs to the item; it is written as null so that readers
// do not take it for a position.
std::string wellIndex(int index) {
  return index < 0 ? std::string("null") : std::to_string(index);
}

// The callback must return a std::string, because the separator in front of it is a plain literal
// and two literals cannot be added. No items give [].
template <typename T, typename F>
std::string array(const std::vector<T>& items, F text) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i > 0 ? "," : "") + text(items[i]);
  return out + "]";
}

std::string budgetText(const analysis::SectionBudget& b) {
  const auto interval = [](const analysis::Interval& i) { return pair(i.x0, i.x1); };
  std::string out = "{\"recharge\":" + real(b.recharge) + ",\"discharge\":" + real(b.discharge);
  out += ",\"rechargeAreas\":" + array(b.rechargeAreas, interval);
  out += ",\"dischargeAreas\":" + array(b.dischargeAreas, interval);
  out += ",\"hingePoints\":" + array(b.hingePoints, real);
  // The flow systems reuse the interval format of the areas above, so each end of a system is an
  // [x0,x1] pair.
  out += ",\"flowSystems\":" + array(b.flowSystems, [&](const analysis::FlowSystem& f) {
           return "{\"recharge\":" + interval(f.recharge) + ",\"discharge\":" + interval(f.discharge) +
                  ",\"flux\":" + real(f.flux) + ",\"kind\":\"" + analysis::flowSystemKindName(f.kind) + "\"}";
         });
  out += ",\"mergedFlowSystems\":" + std::to_string(b.mergedFlowSystems);
  out += ",\"droppedFlowSystems\":" + std::to_string(b.droppedFlowSystems);
  return out + "}";
}

// Returns the members without braces, so that the caller can put them in an object of their own,
// as for the whole section, or append them to the keys of a flow system. The values are narrowed
// to float and so print with at most nine significant digits.
std::string statisticsText(const analysis::TransitTimeStatistics& t) {
  return "\"mean\":" + real(static_cast<float>(t.mean)) + ",\"median\":" + real(static_cast<float>(t.median)) +
         ",\"p05\":" + real(static_cast<float>(t.p05)) + ",\"p95\":" + real(static_cast<float>(t.p95)) +
         ",\"discharge\":" + real(static_cast<float>(t.discharge)) + ",\"samples\":" + std::to_string(t.samples) +
         ",\"stagnant\":" + std::to_string(t.stagnant);
}

// Days throughout; a system that no sampled streamtube reached has samples 0.
std::string transitTimesText(const analysis::WaterAges& ages) {
  const auto interval = [](const analysis::Interval& i) { return pair(i.x0, i.x1); };
  std::string out = "{\"whole\":{" + statisticsText(ages.transitTimes.whole) + "},\"flowSystems\":[";
  // Statistics and flow systems are matched by index, so both lists must keep the same order. The
  // loop ends with the shorter one.
  for (size_t k = 0; k < ages.transitTimes.systems.size() && k < ages.flowSystems.size(); ++k) {
    const analysis::FlowSystem& f = ages.flowSystems[k];
    out += (k > 0 ? ",{" : "{");
    out += "\"kind\":\"" + std::string(analysis::flowSystemKindName(f.kind)) + "\",\"recharge\":" +
           interval(f.recharge) + ",\"dischargeArea\":" + interval(f.discharge) + "," +
           statisticsText(ages.transitTimes.systems[k]) + "}";
  }
  return out + "]}";
}

std::string ageFieldText(const analysis::AgeField& f) {
  int stagnant = 0;
  float oldest = 0.0f;
  // Stagnant nodes are counted by adding their flags and take no part in the oldest age, whatever
  // their age entry holds. Ages 5, 80 and 30 with the second node stagnant give a count of 1 and
  // an oldest age of 30; if every node is stagnant, the oldest age is 0.
  for (size_t n = 0; n < f.age.size(); ++n) {
    stagnant += f.stagnant[n];
    if (!f.stagnant[n]) oldest = std::max(oldest, f.age[n]);
  }
  return "{\"columns\":" + std::to_string(f.xs.size()) + ",\"rows\":" + std::to_string(f.zs.size()) +
         ",\"stagnantNodes\":" + std::to_string(stagnant) + ",\"oldest\":" + real(oldest) + "}";
}

void writeAnalysis(ObjectWriter& json, const ProblemState& s, const analysis::AnalysisResult& a) {
  json.real("porosity", s.problem.porosity);
  json.real("hydraulicConductivity", s.problem.hydraulicConductivity);
  json.raw("pathlines", array(a.pathlines, [](const analysis::Pathline& p) {
             return "{\"start\":" + pair(static_cast<float>(p.start.x), static_cast<float>(p.start.z)) +
                    ",\"direction\":\"" + analysis::directionName(p.start.direction) +
                    "\",\"endPoint\":" + pair(p.end().x, p.end().z) + ",\"endReason\":\"" +
                    analysis::endReasonName(p.endReason) + "\",\"travelTime\":" + real(p.travelTime()) +
                    ",\"well\":" + wellIndex(p.well) + "}";
           }));
  json.raw("stagnationPoints",
           array(a.stagnationPoints, [](const analysis::StagnationPoint& p) { return pair(p.x, p.z); }));
  // The problem type decides which keys appear: a plan gets capture zones and line fluxes, a
  // section gets its budget if one was computed. Readers must therefore expect keys to be absent.
  if (isPlanProblem(s.problem.problemType)) {
    json.raw("captureZones", array(a.captureZones, [](const analysis::CaptureZone& z) {
               // A zone without a time writes null, and wholeSteadyZone is written only when true,
               // so its absence means false.
               return "{\"well\":" + wellIndex(z.well) + ",\"time\":" + (z.time ? real(*z.time) : "null") +
                      ",\"area\":" + real(z.area) + (z.wholeSteadyZone ? ",\"wholeSteadyZone\":true" : "") +
                      "}";
             }));
    // Unlike captureZones, which a plan writes even as an empty list, this key is left out when
    // there are no reach zones.
    if (!a.reachZones.empty())
      json.raw("reachZones", array(a.reachZones, [](const analysis::ReachZone& r) {
                 const analysis::CaptureZone& z = r.zone;
                 return "{\"line\":" + std::to_string(r.reach.line) + ",\"segments\":[" +
                        std::to_string(r.reach.first) + "," + std::to_string(r.reach.last) +
                        "],\"time\":" + (z.time ? real(*z.time) : "null") + ",\"area\":" + real(z.area) +
                        (z.wholeSteadyZone ? ",\"wholeSteadyZone\":true" : "") + "}";
               }));
    json.raw("lineFluxes", array(a.lineDischarges, real));
  } else if (a.budget) {
    json.raw("budget", budgetText(*a.budget));
  }
  if (a.ages) {
    json.raw("ageField", ageFieldText(a.ages->field));
    json.raw("transitTimes", transitTimesText(*a.ages));
  }
}

// Doubles with the fewest digits that read back as the same double.
std::string probesText(const std::vector<analysis::ProbeValues>& probes, bool plan) {
  const auto value = [](double v) { return realText(v, false); };
  return array(probes, [&](const analysis::ProbeValues& p) {
    // The probe's second coordinate and flow component are stored as y and qy for both problem
    // kinds; only the key names change, to z and qz in a section. A probe without a head writes
    // null there but still has its other values.
    return "{\"x\":" + value(p.x) + (plan ? ",\"y\":" : ",\"z\":") + value(p.y) +
           ",\"head\":" + (p.head ? value(*p.head) : std::string("null")) + ",\"potential\":" + value(p.potential) +
           ",\"qx\":" + value(p.qx) + (plan ? ",\"qy\":" : ",\"qz\":") + value(p.qy) + "}";
  });
}

std::string quotedText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // below. As unsigned values they are copied unchanged, which keeps UTF-8 text whole.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Adds two top-level keys: the list of single elements, and planBudget with the totals and edge
// flows. These values keep double precision, unlike those of the analysis.
void writeElements(ObjectWriter& json, const analysis::PlanBudget& b) {
  const auto value = [](double v) { return realText(v, false); };
  json.raw("elements", array(b.elements, [&](const analysis::ElementDischarge& d) {
             return "{\"element\":" + quotedText(d.element) + ",\"name\":" + quotedText(d.name) +
                    ",\"discharge\":" + value(d.discharge) + "}";
           }));
  std::string totals = "{";
  // The element text serves as the key here, so each total needs a different one.
  for (size_t k = 0; k < b.totals.size(); ++k)
    totals += (k > 0 ? "," : "") + quotedText(b.totals[k].element) + ":" + value(b.totals[k].discharge);
  totals += "}";
  const std::string edges = array(b.edges, [&](const analysis::PlanEdgeFlow& e) {
    return "{\"name\":" + quotedText(e.name) + ",\"outflow\":" + value(e.outflow) + "}";
  });
  json.raw("planBudget", "{\"totals\":" + totals + ",\"elementsInside\":" + value(b.elementsInside) +
                             ",\"edgeInflow\":" + value(b.edgeInflow) + ",\"edges\":" + edges +
                             ",\"imbalance\":" + value(b.imbalance) + ",\"everyElementInside\":" +
                             (b.everyElementInside ? "true" : "false") + "}");
}

}  // namespace

// The optional blocks are left out entirely when their pointer is null, whereas calculateMs is
// always written, as null when no time is given.
void writeSummaryJson(const ProblemState& s, std::optional<double> calculateMs, std::ostream& out,
                      const analysis::AnalysisResult* analysis, const std::vector<analysis::ProbeValues>* probes,
                      const analysis::PlanBudget* elements) {
  ObjectWriter json(out);
  json.integer("problemType", s.problem.problemType);
  json.integer("nx", s.problem.nx);
  json.integer("nz", s.problem.nz);
  json.integer("resultNx", s.result.resultNx);
  json.integer("resultNz", s.result.resultNz);
  json.real("headMin", s.result.headMin);
  json.real("headMax", s.result.headMax);
  json.real("psiMin", s.result.psiMin);
  json.real("psiMax", s.result.psiMax);
  json.real("headInterval", s.levels.headInterval);
  json.real("psiInterval", s.levels.psiInterval);
  json.integer("headLevelCount", s.levels.headLevelCount);
  json.integer("psiLevelCount", s.levels.psiLevelCount);
  json.integer("levelCount", s.levels.levelCount);
  // The level lists are cut to their own counts, so entries beyond the count do not reach the
  // output.
  json.list("headLevels", s.levels.headLevels, s.levels.headLevelCount);
  json.list("psiLevels", s.levels.psiLevels, s.levels.psiLevelCount);
  json.real("headContourMin", s.levels.headContourMin);
  json.real("headContourMax", s.levels.headContourMax);
  json.real("psiContourMin", s.levels.psiContourMin);
  json.real("psiContourMax", s.levels.psiContourMax);
  json.integer("psiBandCount", s.result.psiBandCount);
  json.list("psiBandEnd", s.result.psiBandEnd, s.result.psiBandCount);
  json.wells("wells", s);
  if (analysis != nullptr) writeAnalysis(json, s, *analysis);
  if (elements != nullptr) writeElements(json, *elements);
  if (probes != nullptr) json.raw("probes", probesText(*probes, isPlanProblem(s.problem.problemType)));
  json.milliseconds("calculateMs", calculateMs);
  json.finish();
}

}  // namespace quorlan::cli
