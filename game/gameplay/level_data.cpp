#include "game/gameplay/level_data.h"

#include <set>

#include "engine/core/resources.h"

namespace laneway {

namespace {

// A record read without an id keeps a generated one, which changes at every start: its
// completion would be forgotten, so the author is told.
void readId(data::Fields& f, CompletionRecord& record) {
  if (!f.has("id")) {
    f.problems().warning(f.where(), "no id: completion will not be remembered across starts");
    f.skip("id");
    return;
  }
  f.read("id", record.id);
  if (record.id.empty()) f.problems().error(f.where() + ".id", "an id must not be empty");
}

void readCommon(data::Fields& f, CompletionRecord& record, int& time, int& traffic) {
  readId(f, record);
  f.read("reward", record.reward);
  f.read("time", time);
  f.read("traffic", traffic);
  if (record.reward < 0) f.problems().error(f.where() + ".reward", "a reward must not be negative");
  if (time < 0) f.problems().error(f.where() + ".time", "a time must not be negative");
}

void readCheckPoint(data::Fields& f, CheckPoint& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("pointList", r.pointList);
  f.read("expanded", r.expanded);
  f.read("pointListExpanded", r.pointListExpanded);
  if (r.pointList.size() < 2) f.problems().error(f.where() + ".pointList", "needs at least two points (the last is the finish)");
}

void readDrift(data::Fields& f, Drift& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("driftScore", r.driftScore);
  f.read("finishPoint", r.finishPoint);
  f.read("expanded", r.expanded);
}

void readPark(data::Fields& f, Park& r) {
  readCommon(f, r, r.time, r.traffic);
  f.read("pointList", r.pointList);
  f.read("expanded", r.expanded);
  f.read("pointListExpanded", r.pointListExpanded);
  f.skip("parkPrefab");  // the scene builds the parking place
}

void readHighway(data::Fields& f, Highway& r) {
  readCommon(f, r, r.time, r.traffic);
  f.readEnum("directions", r.directions,
             {{"OneDirection", HighwayDirections::OneDirection}, {"DoubleDirection", HighwayDirections::DoubleDirection}});
  f.read("distance", r.distance);
  f.read("closeTransition", r.closeTransition);
  f.read("expanded", r.expanded);
}

void readLevel(data::Fields& f, Level& level) {
  readId(f, level);
  f.object("checkpoint", [&](data::Fields& m) { readCheckPoint(m, level.checkpoint); });
  f.object("drift", [&](data::Fields& m) { readDrift(m, level.drift); });
  f.object("park", [&](data::Fields& m) { readPark(m, level.park); });
  f.object("highway", [&](data::Fields& m) { readHighway(m, level.highway); });
  f.read("reward", level.reward);
  f.read("playerStartPoint", level.playerStartPoint);
  f.read("playerStartYAngle", level.playerStartYAngle);
  f.read("expanded", level.expanded);
  f.read("freeRideTrafficDensity", level.freeRideTrafficDensity);
  f.read("freeRideEarningMoney", level.freeRideEarningMoney);
  f.skip("activeMode");  // set in play, never authored
  if (level.reward < 0) f.problems().error(f.where() + ".reward", "a reward must not be negative");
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
    return missing;
  }
  auto path = lw::Resources::find(resourceName, {".json"}).value_or(resourceName);
  LevelData result = readLevels(*text, path);
  result.problems.log();
  return result;
}

}  // namespace laneway
