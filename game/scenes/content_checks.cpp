/*
 * Checks the game's shipped data and collects what it finds in a Report as errors, warnings and
 * notes. checkAssets is the entry that drives the rest: it reads the levels and the garage, takes
 * over their readers' problems, then runs the checks that compare records, and finally looks at
 * languages, icons and waypoints. A failed check adds a line and lets later ones go on, so one run
 * can list many problems. The file paths gathered in SavedRecordFiles must be filled in before the
 * checks that use them, since they begin the messages.
 */
#include "game/scenes/content_checks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/localisation/language_data_manager.h"
#include "game/screens/level_result_panels.h"
#include "game/vehicle/car_body.h"

namespace laneway::content {

namespace {

// The language whose entries are the keys the game asks for; every other one is held to it.
constexpr const char* kReferenceLanguage = "en";
constexpr const char* kLevelsResource = "data/levels";
constexpr const char* kCarsResource = "data/cars";
constexpr const char* kPartsResource = "data/parts";
constexpr const char* kWaypointsResource = "WaypointSystem/waypoints";

// One saved record: its id and where it is written ("levels.json: levels[0].drift.id").
using IdPlaces = std::multimap<std::string, std::string>;

// Fills two outputs in step: places, which maps an id to where it is written, and ids, the plain
// list that checkSavedIds passes on to the duplicate search. Repeated ids are kept in both, as a
// clash could not be found or located otherwise.
void addLevelIds(const LevelData& levels, const std::string& file, IdPlaces& places, std::vector<std::string>& ids) {
  for (std::size_t i = 0; i < levels.levels.size(); ++i) {
    const Level& l = *levels.levels[i];
    const std::string record = file + ": levels[" + std::to_string(i) + "]";
    // A level is a completion record itself and holds one more per mode, so one level gives five
    // ids. The level's own suffix is empty: its place reads "levels[0].id", that of its drift mode
    // "levels[0].drift.id".
    const std::pair<const CompletionRecord*, const char*> records[] = {
        {&l, ""}, {&l.checkpoint, ".checkpoint"}, {&l.drift, ".drift"}, {&l.park, ".park"}, {&l.highway, ".highway"}};
    for (const auto& [r, mode] : records) {
      places.emplace(r->id, record + mode + ".id");
      ids.push_back(r->id);
    }
  }
}

template <class R>
void addPartIds(const std::vector<R>& list, const std::string& where, IdPlaces& places) {
  for (std::size_t i = 0; i < list.size(); ++i) places.emplace(list[i].id, where + "[" + std::to_string(i) + "].id");
}

// Cars are placed by index in the cars file, but their parts under the car's id in the parts file,
// as in "cars.<carId>.rimList[2].id". A new kind of part needs its own line here, or a clash on
// its ids has no place to report.
void addCatalogueIds(const Catalogue& catalogue, const SavedRecordFiles& files, IdPlaces& places) {
  for (std::size_t i = 0; i < catalogue.cars.size(); ++i) {
    const CarData& car = catalogue.cars[i];
    places.emplace(car.carId, files.cars + ": cars[" + std::to_string(i) + "].carId");
    const std::string where = files.parts + ": cars." + car.carId + ".";
    const CarPartLists& p = car.parts;
    addPartIds(p.paintList, where + "paintList", places);
    addPartIds(p.spoilerList, where + "spoilerList", places);
    addPartIds(p.roofList, where + "roofList", places);
    addPartIds(p.rimList, where + "rimList", places);
    addPartIds(p.engineList, where + "engineList", places);
    addPartIds(p.brakeList, where + "brakeList", places);
    addPartIds(p.handlingList, where + "handlingList", places);
    addPartIds(p.suspensionList, where + "suspensionList", places);
  }
}

// Keeps child elements only, so comments and text between them are not taken for languages or
// keys. A null parent has no children and gives an empty list, which lets callers pass the result
// of child() unchecked.
std::vector<pugi::xml_node> elements(pugi::xml_node parent) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element) out.push_back(child);
  return out;
}

// The keys the game asks for: the reference language's entries, then the key catalogue's.
std::vector<std::string> requiredKeys(pugi::xml_node root, const std::string& path, Report& report) {
  std::vector<std::string> keys;
  std::set<std::string> seen;
  const pugi::xml_node reference = root.child("Languages").child(kReferenceLanguage);
  // The set drops repeated names while the vector keeps document order, so later messages follow
  // the order of the file.
  for (pugi::xml_node entry : elements(reference.child("translates")))
    if (seen.insert(entry.name()).second) keys.push_back(entry.name());
  // Copied before the catalogue's keys join the set; taken later, it would hold those too, and the
  // loop below could no longer tell which keys come from the reference language.
  const std::set<std::string> translated = seen;
  std::set<std::string> catalogued;
  for (pugi::xml_node key : elements(root.child("Keys"))) {
    catalogued.insert(key.name());
    if (seen.insert(key.name()).second) keys.push_back(key.name());
  }
  for (const std::string& key : translated)
    if (!catalogued.count(key))
      report.warnings.push_back(path + ": Keys/" + key + ": translated in " + kReferenceLanguage + " but not in the key catalogue");
  return keys;
}

// The reference language goes through here as well. That matters for keys found only in the
// catalogue: they are required of it too and are reported as missing there.
void checkLanguage(pugi::xml_node lang, const std::vector<std::string>& keys, const std::string& path, Report& report) {
  const std::string where = path + ": Languages/" + lang.name();
  if (elementText(lang.child("name")).empty()) report.errors.push_back(where + "/name: missing or empty (the language menu shows it)");
  const pugi::xml_node translates = lang.child("translates");
  for (const std::string& key : keys) {
    // Without a translates element this lookup yields a null node for each key, so the language
    // gets one "missing" error per key.
    const pugi::xml_node entry = translates.child(key.c_str());
    if (!entry)
      report.errors.push_back(where + "/translates/" + key + ": missing");
    else if (elementText(entry).empty())
      report.errors.push_back(where + "/translates/" + key + ": empty");
  }
}

// The resource's text and file path; an error (naming the path looked for) when absent.
std::optional<std::pair<std::string, std::string>> readResource(const char* name, const std::vector<std::string>& extensions,
                                                                Report& report) {
  lw::ResourceError error;
  auto text = lw::Resources::text(name, &error);
  if (!text) {
    report.errors.push_back(error.message);
    return std::nullopt;
  }
  // The path serves messages only, so if the search finds no file, the resource name stands in for
  // it.
  return std::make_pair(std::move(*text), lw::Resources::find(name, extensions).value_or(name));
}

}  // namespace

// Appends to what the report already holds, so it can be called once per file read. The path is
// put before each line unless it is empty, which would leave a bare ": " at the front.
void Report::take(const data::Problems& problems) {
  const std::string prefix = problems.path.empty() ? std::string() : problems.path + ": ";
  for (const auto& e : problems.errors) errors.push_back(prefix + e);
  for (const auto& w : problems.warnings) warnings.push_back(prefix + w);
}

std::vector<std::string> Report::lines() const {
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back("error: " + e);
  for (const auto& w : warnings) out.push_back("warning: " + w);
  for (const auto& n : notes) out.push_back("note: " + n);
  return out;
}

std::string Report::summary() const {
  return std::to_string(errors.size()) + " errors, " + std::to_string(warnings.size()) + " warnings, " +
         std::to_string(notes.size()) + " notes";
}

// An id must name one saved record across levels, modes, cars and parts together, so both sources
// go into the same multimap before any lookup.
void checkSavedIds(const LevelData& levels, const Catalogue& catalogue, const SavedRecordFiles& files, Report& report) {
  IdPlaces places;
  std::vector<std::string> levelIds;
  addLevelIds(levels, files.levels, places, levelIds);
  addCatalogueIds(catalogue, files, places);
  // Which ids clash is the garage's own rule; the places only name them.
  for (const std::string& id : duplicateSavedIds(catalogue.cars, levelIds)) {
    // Equal keys in a multimap stay in insertion order, so the first place is a level's if one has
    // the id. For an id at levels[0].drift.id and levels[2].id, the line opens with the former and
    // lists the latter after "also at".
    auto [first, last] = places.equal_range(id);
    // An id with no recorded place gives an empty range, and first must not be dereferenced then.
    if (first == last) continue;
    std::string line = first->second + ": id \"" + id + "\" names more than one saved record; also at ";
    bool more = false;
    for (auto it = std::next(first); it != last; ++it, more = true) line += (more ? ", " : "") + it->second;
    report.errors.push_back(line);
  }
}

std::vector<std::string> checkLanguages(std::string_view text, const std::string& path, Report& report) {
  pugi::xml_document doc;
  std::string why;
  // The parser tells its reason through the log, so a listener catches it for the report. Each
  // line overwrites the one before, leaving the last one logged. The listener refers to the local
  // variable and has to be removed before this function returns.
  const int listener = lw::Log::addListener([&](std::string_view line) { why = line; });
  const bool read = LanguageDataManager::parseDocument(text, path, doc);
  lw::Log::removeListener(listener);
  if (!read) {
    report.errors.push_back(path + ": document: " + why);
    return {};
  }
  // The nodes belong to doc, which ends with this function; the codes returned are copied strings
  // and outlive it.
  return checkLanguages(doc.document_element(), path, report);
}

// Returns the codes even when errors were found, so the icons can still be checked. If the
// reference language is missing, the keys required come from the key catalogue alone.
std::vector<std::string> checkLanguages(pugi::xml_node root, const std::string& path, Report& report) {
  const pugi::xml_node languages = root.child("Languages");
  std::vector<std::string> codes;
  for (pugi::xml_node lang : elements(languages)) codes.push_back(lang.name());
  if (codes.empty()) report.errors.push_back(path + ": Languages: no language");
  if (!languages.child(kReferenceLanguage))
    report.errors.push_back(path + ": Languages/" + kReferenceLanguage + ": missing (its entries are the keys every language translates)");
  const std::vector<std::string> keys = requiredKeys(root, path, report);
  for (pugi::xml_node lang : elements(languages)) checkLanguage(lang, keys, path, report);
  const std::string defaultLang = elementText(root.child("DefaultLang"));
  if (!languages.child(defaultLang.c_str()) || defaultLang.empty())
    report.errors.push_back(path + ": DefaultLang: \"" + defaultLang + "\" is not a language of the document");
  return codes;
}

void checkLanguageIcons(const std::vector<std::string>& langCodes, Report& report) {
  for (const std::string& code : langCodes) {
    lw::ResourceError error;
    if (!LanguageDataManager::instance().GetLanguageTexture(code, &error))
      report.errors.push_back(error.message + ": no icon for language \"" + code + "\"");
  }
}

void checkModeIcons(Report& report) {
  for (const char* name : kModeIconNames) {
    lw::ResourceError error;
    if (!lw::Resources::image(std::string(kModeIconFolder) + name, &error))
      report.errors.push_back(error.message + ": no icon for the " + name + " mode on the result panels");
  }
}

// An absent file is only a note, while one that is there but cannot be read or parsed is an error.
// Beyond that only a null document is noticed; the network's contents are not looked at.
void checkWaypoints(Report& report) {
  const auto path = lw::Resources::find(kWaypointsResource, {".json"});
  if (!path) {
    report.notes.push_back(lw::Resources::root() + "/" + kWaypointsResource + ".json: absent, no waypoint network to check");
    return;
  }
  lw::ResourceError error;
  const auto text = lw::Resources::readFile(*path, &error);
  if (!text) {
    report.errors.push_back(error.message);
    return;
  }
  try {
    const nlohmann::json network = nlohmann::json::parse(*text);
    if (network.is_null()) report.warnings.push_back(*path + ": document: null, no waypoint network");
  } catch (const nlohmann::json::exception& e) {
    report.errors.push_back(*path + ": document: not JSON: " + e.what());
  }
}

namespace {

// Falling short of these two minimums gives warnings, not errors.
constexpr std::size_t kLeastCars = 5;
constexpr std::size_t kLeastPartsPerKind = 3;

void checkPartLists(const CarData& car, const std::string& where, Report& report) {
  // The lists hold different record types, so the lambda is generic and takes the kind's name from
  // the record type. The reference and const must be stripped before value_type can be named.
  forEachPartList(car.parts, [&](const auto& list) {
    using R = typename std::decay_t<decltype(list)>::value_type;
    const std::string kind = where + R::kKind + "List";
    if (list.size() < kLeastPartsPerKind)
      report.warnings.push_back(kind + ": " + std::to_string(list.size()) + " records, fewer than " +
                                std::to_string(kLeastPartsPerKind) + " to choose from");
    // The first record of a list is the stock part, so its price should be 0.
    if (!list.empty() && list.front().price != 0)
      report.warnings.push_back(kind + ": the stock part " + list.front().id + " costs " +
                                std::to_string(list.front().price) + "; a car wears it before it is bought");
  });
  bool air = false;
  for (const Suspension& s : car.parts.suspensionList) air = air || s.air;
  if (!air) report.warnings.push_back(where + "suspensionList: no air suspension to raise and lower");
}

}  // namespace

void checkGarage(const Catalogue& catalogue, const SavedRecordFiles& files, Report& report) {
  if (catalogue.cars.size() < kLeastCars)
    report.warnings.push_back(files.cars + ": " + std::to_string(catalogue.cars.size()) + " cars, fewer than " +
                              std::to_string(kLeastCars));
  // emplace leaves an existing entry alone, so with three cars of one body the second and the
  // third are both compared with the first.
  std::map<std::string, std::string> bodies, prices;  // -> the first car with it
  for (std::size_t i = 0; i < catalogue.cars.size(); ++i) {
    const CarData& car = catalogue.cars[i];
    const std::string record = files.cars + ": cars[" + std::to_string(i) + "]";
    if (!bodyStyleNamed(car.model))
      report.errors.push_back(record + ".model: \"" + car.model + "\" is no body style");
    if (auto [at, added] = bodies.emplace(car.model, car.carId); !added)
      report.warnings.push_back(record + ".model: " + car.carId + " has the body of " + at->second);
    if (auto [at, added] = prices.emplace(std::to_string(car.price), car.carId); !added)
      report.warnings.push_back(record + ".price: " + car.carId + " costs as much as " + at->second);
    checkPartLists(car, files.parts + ": cars." + car.carId + ".", report);
  }
}

// Compares the worst-paid mode of the first level with the first car's cheapest upgrade. With
// rewards of 100, 150, 120 and 200 a run counts as 100 and the limit is 300: an upgrade at 300
// passes, one at 350 is warned about.
void checkFirstUpgrade(const LevelData& levels, const Catalogue& catalogue, const SavedRecordFiles& files,
                       Report& report) {
  constexpr int kRunsToFirstUpgrade = 3;
  if (levels.levels.empty() || catalogue.cars.empty()) return;
  const Level& first = *levels.levels.front();
  const int run = std::min({first.checkpoint.reward, first.drift.reward, first.park.reward, first.highway.reward});
  const CarData& car = catalogue.cars.front();
  std::optional<int> cheapest;
  auto upgrades = [&](const auto& list) {
    // Starts at 1 to skip the stock part. The first price seen seeds the minimum; if no list has a
    // second record, cheapest stays unset and nothing is reported.
    for (std::size_t i = 1; i < list.size(); ++i) cheapest = std::min(cheapest.value_or(list[i].price), list[i].price);
  };
  upgrades(car.parts.engineList);
  upgrades(car.parts.brakeList);
  upgrades(car.parts.handlingList);
  if (cheapest && *cheapest > kRunsToFirstUpgrade * run)
    report.warnings.push_back(files.parts + ": cars." + car.carId + ": the cheapest engine, brake or handling upgrade costs " +
                              std::to_string(*cheapest) + ", more than " + std::to_string(kRunsToFirstUpgrade) +
                              " runs of " + files.levels + "'s first level (" + std::to_string(run) + " each)");
}

Report checkAssets() {
  Report report;
  SavedRecordFiles files;
  LevelData levels;
  Catalogue catalogue;
  if (auto r = readResource(kLevelsResource, {".json"}, report)) {
    files.levels = r->second;
    levels = readLevels(r->first, files.levels);
    report.take(levels.problems);
  }
  // Both files are read before either is tested, so if both are absent one run reports both.
  auto cars = readResource(kCarsResource, {".json"}, report);
  auto parts = readResource(kPartsResource, {".json"}, report);
  if (cars && parts) {
    files.cars = cars->second;
    files.parts = parts->second;
    catalogue = readCatalogue(cars->first, files.cars, parts->first, files.parts);
    report.take(catalogue.problems);
  }
  if (catalogue.ok() && !catalogue.builtInStandIn) checkGarage(catalogue, files, report);
  // The comparisons need both sides, with at least one level and one car.
  if (levels.ok() && catalogue.ok() && !levels.levels.empty() && !catalogue.cars.empty()) {
    checkSavedIds(levels, catalogue, files, report);
    checkFirstUpgrade(levels, catalogue, files, report);
  } else {
    report.notes.push_back("ids across the levels and the garage not compared: a file above did not read");
  }
  const char* languages = LanguageDataManager::EditorLanguagesFileName;
  // The inner call runs first and its codes feed the icon check. A document that does not parse
  // gives no codes, so no icon is looked for.
  if (auto r = readResource(languages, {".xml", ".json", ".txt"}, report))
    checkLanguageIcons(checkLanguages(r->first, r->second, report), report);
  checkModeIcons(report);
  checkWaypoints(report);
  return report;
}

}  // namespace laneway::content
