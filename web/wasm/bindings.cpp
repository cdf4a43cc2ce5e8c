// The core as the page's worker sees it (embind): plain values and JS objects in,
// plain values, texts and typed arrays out. Every method is one WebSession call.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "declarations_json.h"
#include "web_session.h"

namespace quorlan::web {

namespace {

using emscripten::val;

FieldTexts textsOf(const val& object) {
  FieldTexts texts;
  const val keys = val::global("Object").call<val>("keys", object);
  const int count = keys["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const std::string key = keys[i].as<std::string>();
    texts[key] = object[key].as<std::string>();
  }
  return texts;
}

val objectOf(const FieldTexts& texts) {
  val object = val::object();
  for (const auto& [name, text] : texts) object.set(name, text);
  return object;
}

val refusalOf(const std::optional<FieldRefusal>& refusal) {
  if (!refusal) return val::null();
  val object = val::object();
  object.set("field", refusal->field);
  object.set("message", refusal->message);
  return object;
}

TableKind tableOf(const std::string& name) {
  return name == "slopes" ? TableKind::Slopes : TableKind::Wells;
}

ViewPoint pointOf(double x, double y, int width, int height) {
  return {x, y, width, height};
}

// The wrapper embind binds: each method converts and calls the session.
class Session {
 public:
  int problemType() const { return session_.state().problem.problemType; }
  bool plan() const { return session_.plan(); }
  bool resultsDrawn() const { return session_.resultsDrawn(); }
  bool zoomed() const { return session_.zoomed(); }
  void chooseProblemType(int type) { session_.chooseProblemType(type); }
  val formTexts() const { return objectOf(session_.formTexts()); }
  val confirmForm(val texts) { return refusalOf(session_.confirmForm(textsOf(texts))); }
  val tableTexts(const std::string& kind) const {
    val list = val::array();
    for (const std::string& text : session_.tableTexts(tableOf(kind))) list.call<void>("push", text);
    return list;
  }
  int storeTable(const std::string& kind, val cells) {
    std::vector<std::string> texts;
    const int count = cells["length"].as<int>();
    for (int i = 0; i < count; ++i) texts.push_back(cells[i].as<std::string>());
    const std::optional<size_t> refused = session_.storeTable(tableOf(kind), texts);
    return refused ? static_cast<int>(*refused) : -1;
  }
  val countTexts(const std::string& kind) const { return objectOf(session_.countTexts(tableOf(kind))); }
  val confirmCount(const std::string& kind, val texts) {
    return refusalOf(session_.confirmCount(tableOf(kind), textsOf(texts)));
  }
  std::string calculate() { return session_.calculate().value_or(""); }
  std::string analysisMessage() const { return session_.analysisMessage(); }

  // {ops: Int32Array, texts: string[]}, the arrays copied out of the module's memory.
  val picture(int width, int height) {
    const OpListSurface surface = session_.picture(width, height);
    val result = val::object();
    const std::vector<int32_t>& ops = surface.ops();
    val view = val(emscripten::typed_memory_view(ops.size(), ops.data()));
    result.set("ops", val::global("Int32Array").new_(view));
    val texts = val::array();
    for (const std::string& text : surface.texts()) texts.call<void>("push", text);
    result.set("texts", texts);
    return result;
  }
  std::string contoursGeoJson() { return session_.contoursGeoJson(); }
  void zoomAt(double x, double y, int width, int height, double factor) {
    session_.zoomAt(pointOf(x, y, width, height), factor);
  }
  void panBy(double x, double y, int width, int height, double dx, double dy) {
    session_.panBy(pointOf(x, y, width, height), dx, dy);
  }
  void showWholeDomain() { session_.showWholeDomain(); }
  std::string readout(double x, double y, int width, int height) {
    return session_.readout(pointOf(x, y, width, height));
  }
  std::string clickPathline(double x, double y, int width, int height, bool backward) {
    return session_.clickPathline(pointOf(x, y, width, height), backward);
  }
  void clearPathlines() { session_.clearPathlines(); }
  std::string setCaptureZones(bool steady, const std::string& isochrones) {
    return session_.setCaptureZones(steady, isochrones);
  }
  std::string budgetText() const { return session_.budgetText(); }
  int wellAt(double x, double y, int width, int height) { return session_.wellAt(pointOf(x, y, width, height)); }
  std::string addWellAt(double x, double y, int width, int height) {
    return session_.addWellAt(pointOf(x, y, width, height));
  }
  int moveWell(int index, double x, double y, int width, int height, bool recalculate) {
    return session_.moveWell(index, pointOf(x, y, width, height), recalculate);
  }
  void removeWell(int index) { session_.removeWell(index); }
  std::string setWellRate(int index, const std::string& text) { return session_.setWellRate(index, text); }
  val wells() const {
    val list = val::array();
    for (const Well& well : session_.state().problem.wells) {
      val entry = val::object();
      entry.set("x", well.x);
      entry.set("y", well.y);
      entry.set("rate", well.rate);
      list.call<void>("push", entry);
    }
    return list;
  }
  // {bytes: Uint8Array} or {error: string}.
  val documentBytes(bool withResults) const {
    std::string bytes;
    val result = val::object();
    if (auto refusal = session_.documentBytes(bytes, withResults)) {
      result.set("error", *refusal);
      return result;
    }
    val view = val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())));
    result.set("bytes", val::global("Uint8Array").new_(view));
    return result;
  }
  std::string openDocument(val bytes) {
    const std::vector<uint8_t> data = emscripten::convertJSArrayToNumberVector<uint8_t>(bytes);
    return session_.openDocument(std::string(data.begin(), data.end())).value_or("");
  }
  std::string report() const { return session_.report(); }

 private:
  WebSession session_;
};

}  // namespace

}  // namespace quorlan::web

EMSCRIPTEN_BINDINGS(quorlan) {
  using quorlan::web::Session;
  emscripten::function("declarations", &quorlan::web::declarationsJson);
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("problemType", &Session::problemType)
      .function("plan", &Session::plan)
      .function("resultsDrawn", &Session::resultsDrawn)
      .function("zoomed", &Session::zoomed)
      .function("chooseProblemType", &Session::chooseProblemType)
      .function("formTexts", &Session::formTexts)
      .function("confirmForm", &Session::confirmForm)
      .function("tableTexts", &Session::tableTexts)
      .function("storeTable", &Session::storeTable)
      .function("countTexts", &Session::countTexts)
      .function("confirmCount", &Session::confirmCount)
      .function("calculate", &Session::calculate)
      .function("analysisMessage", &Session::analysisMessage)
      .function("picture", &Session::picture)
      .function("contoursGeoJson", &Session::contoursGeoJson)
      .function("zoomAt", &Session::zoomAt)
      .function("panBy", &Session::panBy)
      .function("showWholeDomain", &Session::showWholeDomain)
      .function("readout", &Session::readout)
      .function("clickPathline", &Session::clickPathline)
      .function("clearPathlines", &Session::clearPathlines)
      .function("setCaptureZones", &Session::setCaptureZones)
      .function("budgetText", &Session::budgetText)
      .function("wellAt", &Session::wellAt)
      .function("addWellAt", &Session::addWellAt)
      .function("moveWell", &Session::moveWell)
      .function("removeWell", &Session::removeWell)
      .function("setWellRate", &Session::setWellRate)
      .function("wells", &Session::wells)
      .function("documentBytes", &Session::documentBytes)
      .function("openDocument", &Session::openDocument)
      .function("report", &Session::report);
}
