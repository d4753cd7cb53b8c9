#include "game/gameplay/level_data.h"

#include <set>

#include "engine/core/resources.h"

namespace laneway {

namespace {

using data::Range;

// The span each authored number of a level may take, in its field's unit.
struct LevelRanges {
  Range time{1, 3600};               // s, a mode's countdown
  Range traffic{0, 200};             // traffic cars spawned
  Range reward{0, 1e9};              // in-game money
  Range position{-100000, 100000};   // m, each axis of a point in the world
  Range heading{-360, 360};          // deg, the start heading
  Range driftScore{1, 1e8};          // points to reach
  Range distance{1, 1000000};        // m ahead of the start
  Range closeTransition{0, 10000};   // close overtakes required
};
constexpr LevelRanges kRanges{};

// A record read without an id would keep a generated one, which changes at every start: its
// completion would be stored under a new key each time and the player's progress lost.
void readId(data::Fields& f, CompletionRecord& record) {
  if (!f.has("id")) {
    f.problems().error(f.where(), "no id: its completion could not be remembered across starts");
    f.skip("id");
    return;
  }
  f.read("id", record.id);
  if (record.id.empty()) f.problems().error(f.where() + ".id", "an id must not be empty");
}

// Each of a level's four modes is a record of its own; one left out (or misspelt) would
// be played with defaults and a generated id.
void readMode(data::Fields& f, const char* name, const std::function<void(data::Fields&)>& fill) {
  if (!f.has(name)) f.problems().error(f.where() + "." + name, "missing: every level has this mode");
  f.object(name, fill);
}

void readCommon(data::Fields& f, CompletionRecord& record, int& time, int& traffic) {
  readId(f, record);
  f.read("reward", record.reward, kRanges.reward);
  f.read("time", time, kRanges.time);
  f.read("traffic", traffic, kRanges.traffic);
}

void readCheckPoint(data::Fields& f, CheckPoint& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("pointList", r.pointList, kRanges.position);
  f.read("expanded", r.expanded);
  f.read("pointListExpanded", r.pointListExpanded);
  if (r.pointList.size() < 2) f.problems().error(f.where() + ".pointList", "needs at least two points (the last is the finish)");
}

void readDrift(data::Fields& f, Drift& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("driftScore", r.driftScore, kRanges.driftScore);
  f.read("finishPoint", r.finishPoint, kRanges.position);
  f.read("expanded", r.expanded);
}

void readPark(data::Fields& f, Park& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("pointList", r.pointList, kRanges.position);
  f.read("expanded", r.expanded);
  f.read("pointListExpanded", r.pointListExpanded);
  f.skip("parkPrefab");  // the scene builds the parking place
}

void readHighway(data::Fields& f, Highway& r) {
  readCommon(f, r, r.time, r.traffic);
  f.readEnum("directions", r.directions,
             {{"OneDirection", HighwayDirections::OneDirection}, {"DoubleDirection", HighwayDirections::DoubleDirection}});
  f.read("distance", r.distance, kRanges.distance);
  f.read("closeTransition", r.closeTransition, kRanges.closeTransition);
  f.read("expanded", r.expanded);
}

void readLevel(data::Fields& f, Level& level) {
  readId(f, level);
  readMode(f, "checkpoint", [&](data::Fields& m) { readCheckPoint(m, level.checkpoint); });
  readMode(f, "drift", [&](data::Fields& m) { readDrift(m, level.drift); });
  readMode(f, "park", [&](data::Fields& m) { readPark(m, level.park); });
  readMode(f, "highway", [&](data::Fields& m) { readHighway(m, level.highway); });
  f.read("reward", level.reward, kRanges.reward);
  f.read("playerStartPoint", level.playerStartPoint, kRanges.position);
  f.read("playerStartYAngle", level.playerStartYAngle, kRanges.heading);
  f.read("expanded", level.expanded);
  f.read("freeRideTrafficDensity", level.freeRideTrafficDensity, kRanges.traffic);
  f.read("freeRideEarningMoney", level.freeRideEarningMoney);
  f.skip("activeMode");  // set in play, never authored
}

// Every completion record is saved under its bare id, so two records sharing one would
// complete each other.
void checkUniqueIds(const std::vector<std::shared_ptr<Level>>& levels, data::Problems& problems) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const Level& l = *levels[i];
    for (const CompletionRecord* r : {static_cast<const CompletionRecord*>(&l), static_cast<const CompletionRecord*>(&l.checkpoint),
                                      static_cast<const CompletionRecord*>(&l.drift), static_cast<const CompletionRecord*>(&l.park),
                                      static_cast<const CompletionRecord*>(&l.highway)})
      if (!seen.insert(r->id).second)
        problems.error("levels[" + std::to_string(i) + "]", "id \"" + r->id + "\" is used by another record");
  }
}

}  // namespace

LevelData readLevels(std::string_view text, const std::string& path) {
  LevelData result;
  result.problems.path = path;
  nlohmann::json doc;
  if (!data::parse(text, doc, result.problems)) return result;
  {
    data::Fields top(doc, "", result.problems);
    top.list("levels", [&](data::Fields& f) {
      auto level = std::make_shared<Level>();
      readLevel(f, *level);
      result.levels.push_back(std::move(level));
    });
    if (!top.has("levels")) result.problems.error("levels", "missing");
    else if (result.levels.empty() && result.problems.ok()) result.problems.error("levels", "no level: there is nothing to play");
  }
  checkUniqueIds(result.levels, result.problems);
  if (!result.ok()) result.levels.clear();
  return result;
}

LevelData loadLevels(const std::string& resourceName) {
  lw::ResourceError error;
  auto text = lw::Resources::text(resourceName, &error);
  if (!text) {
    LevelData missing;
    missing.problems.path = resourceName;
    missing.problems.error("document", error.message);
    missing.problems.log();
    data::ShippedProblems::note(missing.problems);
    return missing;
  }
  auto path = lw::Resources::find(resourceName, {".json"}).value_or(resourceName);
  LevelData result = readLevels(*text, path);
  result.problems.log();
  data::ShippedProblems::note(result.problems);
  return result;
}

}  // namespace laneway
