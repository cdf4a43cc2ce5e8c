// The core as the page's worker sees it (embind): plain values and JS objects in,
// plain values, texts and typed arrays out. Every method is one WebSession call.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "declarations_json.h"
#include "model/plan_elements_geojson.h"
#include "web_session.h"

namespace quorlan::web {

namespace {

using emscripten::val;

// Object.keys gives the object's own keys, inherited ones left out, and each becomes an entry of
// texts. The values must already be JS strings: embind's conversion to std::string does not format
// a number, so the page passes "3", not 3. An empty object gives an empty FieldTexts.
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

// The way back from textsOf: one JS property per entry, under the entry's own name, so texts the
// page leaves alone return to the session unchanged.
val objectOf(const FieldTexts& texts) {
  val object = val::object();
  for (const auto& [name, text] : texts) object.set(name, text);
  return object;
}

// Null means the session refused nothing. confirmForm, confirmCount, confirmSettings and
// storeProperties all answer through here, so the page can test each of them for null alike.
val refusalOf(const std::optional<FieldRefusal>& refusal) {
  if (!refusal) return val::null();
  val object = val::object();
  object.set("field", refusal->field);
  object.set("message", refusal->message);
  return object;
}

// Only the exact text "slopes" picks the slopes table; every other name, "wells" included, gives
// the wells table.
TableKind tableOf(const std::string& name) {
  return name == "slopes" ? TableKind::Slopes : TableKind::Wells;
}

// The view's size travels with the point because this layer keeps none: the page sends its current
// width and height with the pixel they belong to.
ViewPoint pointOf(double x, double y, int width, int height) {
  return {x, y, width, height};
}

// An element hit as {kind, index, vertex (-1: the whole element), title}, or null.
val hitOf(const std::optional<ElementHit>& hit, const WebSession& session) {
  if (!hit) return val::null();
  val object = val::object();
  object.set("kind", static_cast<int>(hit->element.kind));
  object.set("index", hit->element.index);
  // Vertex 0 is a real one, so a hit without a vertex needs a number outside the indexes; hitFrom
  // turns -1 back into an unset vertex.
  object.set("vertex", hit->vertex.value_or(-1));
  object.set("title", session.elementTitleOf(hit->element));
  return object;
}

// Reads back an object hitOf gave the page; the title is not read. The kind must be a number that
// came from hitOf, as the cast does not compare it with the enumerators.
ElementHit hitFrom(const val& object) {
  ElementHit hit;
  hit.element.kind = static_cast<ElementKind>(object["kind"].as<int>());
  hit.element.index = object["index"].as<int>();
  const int vertex = object["vertex"].as<int>();
  if (vertex >= 0) hit.vertex = vertex;
  return hit;
}

// The page reads these names in the "type" of properties(), so a name changed here must change
// there too. With no default in the switch, the compiler can warn when a new PropertyType has no
// case.
const char* propertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::real:
      return "real";
    case PropertyType::text:
      return "text";
    case PropertyType::heads:
      return "heads";
    case PropertyType::condition:
      return "condition";
  }
  // Reached only by a value that matches no case.
  return "real";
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
    // The cells go out as one flat array in the session's order, the same shape storeTable takes
    // back.
    val list = val::array();
    for (const std::string& text : session_.tableTexts(tableOf(kind))) list.call<void>("push", text);
    return list;
  }
  int storeTable(const std::string& kind, val cells) {
    std::vector<std::string> texts;
    const int count = cells["length"].as<int>();
    for (int i = 0; i < count; ++i) texts.push_back(cells[i].as<std::string>());
    const std::optional<size_t> refused = session_.storeTable(tableOf(kind), texts);
    // Position 0 is a valid answer, so "none refused" has to be a negative number: a refusal at
    // the first cell gives 0, no refusal gives -1.
    return refused ? static_cast<int>(*refused) : -1;
  }
  val countTexts(const std::string& kind) const { return objectOf(session_.countTexts(tableOf(kind))); }
  val confirmCount(const std::string& kind, val texts) {
    return refusalOf(session_.confirmCount(tableOf(kind), textsOf(texts)));
  }
  // An optional text does not cross to the page as such, so no text from the session becomes "".
  std::string calculate() { return session_.calculate().value_or(""); }
  std::string analysisMessage() const { return session_.analysisMessage(); }

  // {ops: Int32Array, texts: string[]}, the arrays copied out of the module's memory.
  val picture(int width, int height) {
    // Must stay a named local while the view below is in use: typed_memory_view points into its
    // ops and copies nothing.
    const OpList surface = session_.picture(width, height);
    val result = val::object();
    const std::vector<int32_t>& ops = surface.ops;
    val view = val(emscripten::typed_memory_view(ops.size(), ops.data()));
    // Constructing an Int32Array from the view copies the numbers into a JS buffer. Without that
    // the page would hold memory that is freed with surface and that a growing module heap
    // detaches. The copy comes before the texts are pushed, as those calls may allocate.
    result.set("ops", val::global("Int32Array").new_(view));
    val texts = val::array();
    // The order must be kept: a text op names its text by the index in this array.
    for (const std::string& text : surface.texts) texts.call<void>("push", text);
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
  // The entries are fresh JS objects holding numbers, so changing one on the page leaves the
  // session's well as it was; changes go through moveWell and setWellRate.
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
    // The session fills bytes through the reference and returns a text only when it refuses; the
    // result then carries "error" and no "bytes", so the page can tell the two apart by which key
    // is present.
    if (auto refusal = session_.documentBytes(bytes, withResults)) {
      result.set("error", *refusal);
      return result;
    }
    // Viewed as uint8_t so that a byte 0xFF reads as 255, where a signed char would read as -1.
    // The view points into the local string, so the Uint8Array below must be built from it before
    // this method returns.
    val view = val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data())));
    result.set("bytes", val::global("Uint8Array").new_(view));
    return result;
  }
  std::string openDocument(val bytes) {
    const std::vector<uint8_t> data = emscripten::convertJSArrayToNumberVector<uint8_t>(bytes);
    // Built from the iterator pair rather than a C string, so zero bytes inside the document are
    // kept and do not cut it short. An empty answer means the session returned no text.
    return session_.openDocument(std::string(data.begin(), data.end())).value_or("");
  }
  std::string report() const { return session_.report(); }

  val settingsTexts(const std::string& form) const { return objectOf(session_.settingsTexts(form)); }
  // The form names are those settingsJson publishes as keys: annotations, scale, display, contours
  // and pathlines.
  val confirmSettings(const std::string& form, val texts) {
    return refusalOf(session_.confirmSettings(form, textsOf(texts)));
  }

  val elementAt(double x, double y, int width, int height) {
    return hitOf(session_.elementAt(pointOf(x, y, width, height)), session_);
  }
  // `tool` is the tool's place in elementTools(); `points` [x0, y0, x1, y1, ...] in pixels.
  std::string addElement(int tool, val points, int width, int height) {
    const std::vector<double> xy = emscripten::convertJSArrayToNumberVector<double>(points);
    const std::vector<ElementTool>& tools = elementTools();
    // toolsJson lists the same elementTools() in the same order, so a place counted in the
    // declarations is a valid index here. The range is tested before the list is indexed.
    if (tool < 0 || static_cast<size_t>(tool) >= tools.size()) return "No such tool.";
    std::vector<ViewPoint> clicks;
    // The test on k + 1 drops a last x that has no y: five numbers give two points, and an empty
    // array gives none.
    for (size_t k = 0; k + 1 < xy.size(); k += 2) clicks.push_back(pointOf(xy[k], xy[k + 1], width, height));
    return session_.addElementAt(tools[static_cast<size_t>(tool)], clicks);
  }
  // The hit comes in as hitOf made it and the answer has the same form, or is null when the
  // session gives no hit for the move.
  val moveVertex(val hit, double x, double y, int width, int height, bool recalculate) {
    return hitOf(session_.moveVertexTo(hitFrom(hit), pointOf(x, y, width, height), recalculate), session_);
  }
  void endDrag() { session_.endDrag(); }
  // Only the element counts here; a vertex in the hit is ignored.
  std::string removeElement(val hit) { return session_.removeElementOf(hitFrom(hit).element); }
  // [{name, label, unit, help, type, text}] of the element's form.
  val properties(val hit) const {
    const ElementRef element = hitFrom(hit).element;
    // The declarations and the current texts come from two calls and are joined by property name
    // below. A property with no entry in texts is still listed, with an empty text, so the form
    // shows it.
    const FieldTexts texts = session_.propertyTexts(element);
    val list = val::array();
    for (const ElementProperty& property : session_.propertiesOf(element)) {
      val entry = val::object();
      entry.set("name", property.name);
      entry.set("label", property.label);
      entry.set("unit", property.unit);
      entry.set("help", property.help);
      entry.set("type", std::string(propertyTypeName(property.type)));
      const auto text = texts.find(property.name);
      entry.set("text", text == texts.end() ? std::string() : text->second);
      list.call<void>("push", entry);
    }
    return list;
  }
  val storeProperties(val hit, val texts) {
    return refusalOf(session_.storeProperties(hitFrom(hit).element, textsOf(texts)));
  }
  // [x0, y0, x1, y1, ...]: the element's vertices in pixels.
  val vertexPixels(val hit, int width, int height) {
    val list = val::array();
    // The points are flattened in the order the session gives them: point k fills places 2k and 2k
    // + 1, so point 3 is at 6 and 7. addElement reads its clicks in the same layout.
    for (const PixelPoint& p : session_.vertexPixels(hitFrom(hit).element, width, height)) {
      list.call<void>("push", p.x);
      list.call<void>("push", p.y);
    }
    return list;
  }

  std::string elementsGeoJson() const {
    // The qualified name is needed: inside the class, plain elementsGeoJson would find this
    // method, which takes no arguments.
    return quorlan::elementsGeoJson(session_.state().problem.wells, session_.state().problem.elements);
  }

  bool undo() { return session_.undo(); }
  bool redo() { return session_.redo(); }
  std::string undoText() const { return session_.undoText(); }
  std::string redoText() const { return session_.redoText(); }

 private:
  // All that the wrapper holds, so each Session made by the page has its own WebSession. It lives
  // until the page calls delete() on the JS object, as embind does not tie C++ lifetime to a
  // dropped reference.
  WebSession session_;
};

}  // namespace

}  // namespace quorlan::web

// Session sits in an unnamed namespace and can be named only within this source, so its
// registration has to stay here too.
EMSCRIPTEN_BINDINGS(quorlan) {
  using quorlan::web::Session;
  // A free function, so the declarations can be read without creating a Session.
  emscripten::function("declarations", &quorlan::web::declarationsJson);
  // The strings are the names the page calls. Renaming one still compiles and fails only when the
  // page makes the call, and a new method stays out of the page's reach until it is listed here.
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
      .function("report", &Session::report)
      .function("settingsTexts", &Session::settingsTexts)
      .function("confirmSettings", &Session::confirmSettings)
      .function("elementAt", &Session::elementAt)
      .function("addElement", &Session::addElement)
      .function("moveVertex", &Session::moveVertex)
      .function("endDrag", &Session::endDrag)
      .function("removeElement", &Session::removeElement)
      .function("properties", &Session::properties)
      .function("storeProperties", &Session::storeProperties)
      .function("vertexPixels", &Session::vertexPixels)
      .function("elementsGeoJson", &Session::elementsGeoJson)
      .function("undo", &Session::undo)
      .function("redo", &Session::redo)
      .function("undoText", &Session::undoText)
      .function("redoText", &Session::redoText);
}
