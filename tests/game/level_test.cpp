/*
 * Checks how progress through the levels is remembered and how level files are read. The LevelTest
 * cases fill a LevelManager with made-up levels; completing a record writes to the saved prefs,
 * and the statuses, the active level and the due reward follow from what is read back.
 * LevelManager::instance outlives a single test, so the fixture clears it before and after each
 * one. The LevelData cases need no manager: they load the shipped levels, or parse one sound level
 * text with pieces replaced, and look at both the levels and the reported problems.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/level_manager.h"
#include "game/garage/saved_records.h"
#include "tests/game/catalogue_fixture.h"

namespace laneway {
namespace {

// A test calls createManager first; the other helpers and the recorded scene loads build on the
// manager it makes.
struct LevelTest : testing::StoreWorld {
  LevelTest() {
    LevelManager::instance.reset();
  }
  ~LevelTest() override {
    LevelManager::instance.reset();
    // The hook is global. Left set by a test that makes it throw, it would break the completions
    // of the tests after it.
    saved::betweenWritesForTesting = nullptr;
  }

  // A manager on an inactive object, filled like the scene data, then created.
  LevelManager& createManager(int levelCount) {
    lw::SceneObject& o = world.createObject("LevelManager");
    // Activation is what sets the manager up, and it picks the active level then. The list
    // therefore has to be filled while the object is still inactive.
    o.setActive(false);
    LevelManager& m = o.addComponent<LevelManager>();
    for (int i = 0; i < levelCount; ++i) {
      auto level = std::make_shared<Level>();
      // Ids are the keys under which completion is saved, so each record needs its own, such as
      // "level2-drift". Two records sharing one would be completed together.
      const std::string n = std::to_string(i + 1);
      level->id = "level" + n;
      level->reward = 1000 * (i + 1);
      level->checkpoint.id = "level" + n + "-checkpoint";
      level->drift.id = "level" + n + "-drift";
      level->park.id = "level" + n + "-park";
      level->highway.id = "level" + n + "-highway";
      m.levels.push_back(level);
    }
    // Stands in for real scene loading: requests are only noted down, along with the mode active
    // at that moment.
    m.sceneLoader = [this](const std::string& scene, bool start, bool finish) {
      loads.emplace_back(scene, start, finish);
      modeWhenLoaded.push_back(manager().activeLevel->activeMode);
    };
    o.setActive(true);
    // Set only after activation, so the loader above, which goes through manager(), must not be
    // called before this point. A second call of createManager points it at the newer manager.
    manager_ = &m;
    return m;
  }
  LevelManager& manager() { return *manager_; }
  // Completes the four modes but leaves the level's own record alone, which several tests rely on
  // to tell the two apart.
  void completeModes(const Level& l) {
    // The list's type is spelled out because the four addresses have different types, from which a
    // plain braced list could not deduce a common one.
    for (const CompletionRecord* r : std::initializer_list<const CompletionRecord*>{&l.checkpoint, &l.drift, &l.park, &l.highway})
      ASSERT_TRUE(r->completed());
  }

  std::vector<std::tuple<std::string, bool, bool>> loads;
  std::vector<LevelType> modeWhenLoaded;
  LevelManager* manager_ = nullptr;
};

TEST_F(LevelTest, FreshInstallMakesTheFirstLevelActiveWithEveryRecordIncomplete) {
  LevelManager& m = createManager(3);
  EXPECT_EQ(LevelManager::instance.get(), &m);
  EXPECT_EQ(m.activeLevel, m.levels[0]);
  for (const auto& l : m.levels) {
    EXPECT_EQ(l->status(), LevelStatus::InComplete);
    EXPECT_EQ(l->checkpoint.status(), LevelStatus::InComplete);
    EXPECT_EQ(l->highway.status(), LevelStatus::InComplete);
    EXPECT_FALSE(l->CheckStatus());
  }
  EXPECT_FALSE(prefs.hasKey("level1")) << "reading a status writes nothing";
}

TEST_F(LevelTest, ActiveLevelIsTheFirstWhoseOwnRecordIsIncomplete) {
  LevelManager& m = createManager(4);
  ASSERT_TRUE(m.levels[0]->completed());
  ASSERT_TRUE(m.levels[1]->completed());
  // Completing a record does not move the active level by itself; it is chosen anew in this call.
  m.UpdateActiveLevel();
  EXPECT_EQ(m.activeLevel, m.levels[2]) << "level 3, although level 4 is incomplete too";
  // Numbers shown to the player start at 1, so index 2 is level 3.
  EXPECT_EQ(m.findLevelNo(*m.activeLevel), 3);

  // Four modes done but the level's own record not: it stays active.
  completeModes(*m.levels[2]);
  m.UpdateActiveLevel();
  EXPECT_EQ(m.activeLevel, m.levels[2]);
  EXPECT_TRUE(m.activeLevel->CheckStatus());

  // Every level completed: the active level stays as it was.
  ASSERT_TRUE(m.levels[2]->completed());
  ASSERT_TRUE(m.levels[3]->completed());
  // A level in the middle is set by hand, so that falling back to the first or the last level
  // would be noticed.
  m.activeLevel = m.levels[1];
  m.UpdateActiveLevel();
  EXPECT_EQ(m.activeLevel, m.levels[1]);
}

TEST_F(LevelTest, AManagerMadeWhenEveryLevelIsDoneKeepsTheLastLevelActive) {
  // The records are written before any manager exists, in the scrambled form that statuses are
  // read from; plain "Completed" would count as incomplete.
  for (int i = 1; i <= 2; ++i) prefs.setString("level" + std::to_string(i), saved::scramble("Completed"));
  LevelManager& m = createManager(2);
  EXPECT_EQ(m.activeLevel, m.levels[1]) << "not a blank level without checkpoints";
  EXPECT_FALSE(m.activeLevel->checkpoint.id.empty());
  EXPECT_TRUE(m.levelCompleted(*m.activeLevel));
}

TEST_F(LevelTest, ALevelsRewardIsDueOnceWhenItsFourModesAreDone) {
  LevelManager& m = createManager(2);
  EXPECT_FALSE(m.levelRewardDue());
  completeModes(*m.levels[0]);
  EXPECT_TRUE(m.levelRewardDue());
  EXPECT_FALSE(m.levelCompleted(*m.levels[0]));
  // Starting from 0 leaves out whatever the four modes paid, so the balance below is the level's
  // reward alone.
  setMoney(0);
  ASSERT_TRUE(m.activeLevel->completed());  // the menu pays the level's reward
  EXPECT_EQ(money(), 1000);
  // The four modes are still done; it is the level's own record that now stops the reward.
  EXPECT_FALSE(m.levelRewardDue()) << "the menu must not pay it again";
  EXPECT_TRUE(m.levelCompleted(*m.levels[0]));
  m.UpdateActiveLevel();
  EXPECT_EQ(m.activeLevel, m.levels[1]);
  // All levels done: the last stays active and nothing more is due.
  completeModes(*m.levels[1]);
  ASSERT_TRUE(m.levels[1]->completed());
  m.UpdateActiveLevel();
  // With no incomplete level left to move to, the active level stays, and its own completed record
  // keeps the reward from falling due again.
  EXPECT_EQ(m.activeLevel, m.levels[1]);
  EXPECT_FALSE(m.levelRewardDue());
}

TEST_F(LevelTest, CheckStatusNeedsAllFourModeRecords) {
  LevelManager& m = createManager(1);
  Level& l = *m.levels[0];
  const CompletionRecord* modes[] = {&l.checkpoint, &l.highway, &l.park, &l.drift};
  // Each mode left out in turn: false whichever it is.
  for (int missing = 0; missing < 4; ++missing) {
    // Wipes the round before. Otherwise round 1 would find modes 1 to 3 still completed from round
    // 0, add mode 0, and have all four.
    prefs.deleteAll();
    for (int i = 0; i < 4; ++i)
      if (i != missing) {
        ASSERT_TRUE(modes[i]->completed());
      }
    EXPECT_FALSE(l.CheckStatus()) << "mode " << missing << " incomplete";
  }
  // The last round left out mode 3, so all four are completed once more for the positive case.
  for (auto* r : modes) ASSERT_TRUE(r->completed());
  EXPECT_TRUE(l.CheckStatus());
  EXPECT_EQ(l.status(), LevelStatus::InComplete) << "the level's own record is separate";
}

TEST_F(LevelTest, CompletingTwicePaysTwiceAndStaysCompleted) {
  LevelManager& m = createManager(1);
  Drift& drift = m.levels[0]->drift;
  drift.reward = 350;
  setMoney(100);
  ASSERT_TRUE(drift.completed());
  ASSERT_TRUE(drift.completed());
  // 100 + 2 * 350 = 800: completed() does not look at whether the record is done already, so
  // paying just once is up to the caller.
  EXPECT_EQ(money(), 800);
  EXPECT_EQ(drift.status(), LevelStatus::Completed);
  EXPECT_EQ(unscrambled(drift.id), "Completed");
  EXPECT_EQ(prefs.getString(drift.id).size(), 54u) << "stored scrambled, not plain";
}

TEST_F(LevelTest, DamagedOrForeignEntriesReadAsIncomplete) {
  LevelManager& m = createManager(1);
  const Level& l = *m.levels[0];
  for (const std::string stored : {"Completed", "", "garbage", "dCompleted"}) {
    // Written straight to the prefs without scrambling, as a damaged or foreign entry would be.
    // Even the right word does not count in plain form.
    prefs.setString(l.id, stored);
    // A new capture for each value, so a message logged for an earlier one cannot satisfy the
    // check.
    lw::LogCapture log;
    EXPECT_EQ(l.status(), LevelStatus::InComplete) << '"' << stored << '"';
    EXPECT_TRUE(log.contains(l.id) && log.contains(stored)) << "named with key and value: \"" << stored << '"';
    // Reading a bad entry neither repairs nor deletes it.
    EXPECT_EQ(prefs.getString(l.id), stored) << "and kept as it is";
  }
  // Scrambled properly this time, so only the small first letter can make it fail.
  prefs.setString(l.id, saved::scramble("completed"));
  EXPECT_EQ(l.status(), LevelStatus::InComplete) << "the comparison is case-sensitive";
}

TEST_F(LevelTest, CompletionInterruptedBetweenItsWritesLeavesNeither) {
  LevelManager& m = createManager(1);
  setMoney(40);
  // completed() saves both the money and the record. The hook throws between these two writes, as
  // if the game had stopped there.
  saved::betweenWritesForTesting = [] { throw std::runtime_error("power cut"); };
  EXPECT_THROW((void)m.levels[0]->completed(), std::runtime_error);
  // Both must be undone: money without the record could be earned again, and the record without
  // the money would lose the reward.
  EXPECT_EQ(m.levels[0]->status(), LevelStatus::InComplete);
  EXPECT_EQ(money(), 40);
}

TEST_F(LevelTest, FindNewAndDeleteLevels) {
  LevelManager& m = createManager(3);
  EXPECT_EQ(m.levelCount(), 3);
  EXPECT_EQ(m.findLevelNo(*m.getLevel(0)), 1);
  EXPECT_EQ(m.findLevelNo(*m.getLevel(2)), 3);
  Level stranger;
  // 0 means that the level is not in the list; it cannot be mistaken for a place, since those
  // start at 1.
  EXPECT_EQ(m.findLevelNo(stranger), 0);
  m.newLevel();
  ASSERT_EQ(m.levelCount(), 4);
  EXPECT_FALSE(m.getLevel(3)->id.empty()) << "a new record takes a generated id";
  EXPECT_NE(m.getLevel(3)->id, m.getLevel(3)->drift.id);
  EXPECT_EQ(m.getLevel(3)->freeRideTrafficDensity, 30);
  EXPECT_EQ(m.getLevel(3)->checkpoint.traffic, 10);
  // Fetched before the deletion, because afterwards index 1 holds the level that used to be third.
  auto second = m.getLevel(1);
  m.deleteLevel(*second);
  EXPECT_EQ(m.levelCount(), 3);
  EXPECT_EQ(m.findLevelNo(*second), 0);
}

TEST_F(LevelTest, StartLevelModeLoadsTheGameplaySceneAndSetsTheMode) {
  LevelManager& m = createManager(2);
  m.StartLevelMode(LevelType::Drift);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], std::make_tuple(std::string("Scene"), true, true));
  EXPECT_EQ(m.activeLevel->getActiveMode(), LevelType::Drift) << "set before the scene is built";

  // A restart asks for the same scene with the same flags and leaves the mode as it was.
  m.RestartLevel();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1], loads[0]);
  EXPECT_EQ(m.activeLevel->getActiveMode(), LevelType::Drift);

  // Null still loads the scene, which makes it the way to start again without choosing a mode.
  m.StartLevelMode(LevelType::Null);
  EXPECT_EQ(loads.size(), 3u);
  EXPECT_EQ(m.activeLevel->getActiveMode(), LevelType::Drift) << "Null keeps the mode";
  m.StartLevelMode(LevelType::FreeTwoWay);
  EXPECT_EQ(m.activeLevel->getActiveMode(), LevelType::FreeTwoWay);
}

TEST_F(LevelTest, OneManagerKeptAcrossLoadsALaterCopyRemovesItself) {
  LevelManager& first = createManager(2);
  EXPECT_EQ(first.sceneObject().scene(), &world.persistentScene());
  // Both managers' levels use the same ids, so this record also counts for the copy made next,
  // which therefore begins at its second level.
  ASSERT_TRUE(first.levels[0]->completed());
  LevelManager& second = createManager(2);
  EXPECT_EQ(LevelManager::instance.get(), &first);
  EXPECT_EQ(second.activeLevel, second.levels[1]) << "the copy still updates its own list";
  lw::SceneObject* secondObject = &second.sceneObject();
  (void)secondObject;
  // The copy is still there when createManager returns; it is gone once a frame has run.
  frame();
  EXPECT_EQ(world.find("LevelManager"), &first.sceneObject());
  EXPECT_EQ(world.findComponents<LevelManager>(true).size(), 1u);
}

TEST(LevelData, AuthoredLevelsAreSound) {
  lw::LogCapture log;
  LevelData data = loadLevels();
  ASSERT_TRUE(data.ok()) << data.problems.summary();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(data.problems.warnings.empty()) << data.problems.warnings.front();
  ASSERT_GE(data.levels.size(), 5u);
  for (const auto& l : data.levels) {
    EXPECT_GE(l->checkpoint.pointList.size(), 2u);
    EXPECT_GT(l->checkpoint.time, 0);
    EXPECT_GT(l->drift.driftScore, 0);
    EXPECT_GT(l->highway.distance, 0);
    EXPECT_GT(l->reward, 0);
    // The mode is chosen when a level is started, so a level fresh from the file has none.
    EXPECT_EQ(l->activeMode, LevelType::Null);
  }
  // Each level asks more than the one before and pays more, mode by mode.
  for (std::size_t i = 1; i < data.levels.size(); ++i) {
    const Level &a = *data.levels[i - 1], &b = *data.levels[i];
    const std::string at = "level " + std::to_string(i + 1);
    EXPECT_GT(b.checkpoint.pointList.size(), a.checkpoint.pointList.size()) << at;
    EXPECT_GT(b.drift.driftScore, a.drift.driftScore) << at;
    EXPECT_GT(b.highway.closeTransition, a.highway.closeTransition) << at;
    EXPECT_GT(b.highway.distance, a.highway.distance) << at;
    // Parking may keep the same number of points from one level to the next; the other measures
    // must rise strictly.
    EXPECT_GE(b.park.pointList.size(), a.park.pointList.size()) << at;
    // The first entry names std::pair so that the list's type can be deduced; the rest follow it.
    for (auto [before, after] : {std::pair{a.reward, b.reward}, {a.checkpoint.reward, b.checkpoint.reward},
                                 {a.drift.reward, b.drift.reward}, {a.park.reward, b.park.reward},
                                 {a.highway.reward, b.highway.reward}})
      EXPECT_GT(after, before) << at;
  }
  EXPECT_EQ(data.levels[1]->highway.directions, HighwayDirections::DoubleDirection);
}

// One sound level; each broken case below changes one piece of it.
constexpr const char* kSoundLevel = R"({"levels": [{"id": "a", "reward": 10, "playerStartPoint": [0, 0.6, 0],
    "checkpoint": {"id": "c", "time": 60, "pointList": [[0, 0, 0], [1, 0, 1]]},
    "drift": {"id": "d", "time": 60, "driftScore": 100}, "park": {"id": "p", "time": 60},
    "highway": {"id": "h", "time": 60, "distance": 500, "directions": "OneDirection"}}]})";

// Only the first match is replaced, so a caller passes enough text to hit the right place: "time"
// alone would change the checkpoint, while the drift's id together with its time picks the drift.
std::string soundLevelWith(const std::string& from, const std::string& to) {
  std::string text = kSoundLevel;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // If the piece is missing, the check above has already failed the test, and the unchanged text
  // is returned so that the run can go on.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(LevelData, BrokenFilesAreReportedWithPathAndPlace) {
  // The unchanged text has to be accepted first; otherwise the errors below might not come from
  // the piece that was changed.
  ASSERT_TRUE(readLevels(kSoundLevel, "levels.json").ok()) << readLevels(kSoundLevel, "levels.json").problems.summary();
  struct Case {
    std::string text;
    const char* expected;  // a fragment of the first error
  };
  // Several cases differ only in the rule they meet. A checkpoint with id "a" clashes with its own
  // level, so ids are unique across levels and modes together. 1e300 does not fit a float and is
  // no position at all, while 1e9 does fit but lies outside the allowed range.
  const Case cases[] = {
      {"{\"levels\": [ {\"id\": \"a\", }", "parse error"},
      {"[1, 2]", "expected a JSON object"},
      {R"({"levels": []})", "levels: no level: there is nothing to play"},
      {soundLevelWith(R"("reward": 10)", R"("reward": "lots")"), "levels[0].reward: expected an integer"},
      {soundLevelWith(R"("id": "d", "time": 60)", R"("id": "d", "time": 1.5)"), "levels[0].drift.time: expected an integer"},
      {soundLevelWith(R"("OneDirection")", R"("Both")"), "expected one of OneDirection, DoubleDirection"},
      {soundLevelWith(R"("id": "c")", R"("id": "a")"), "id \"a\" is used by another record"},
      {soundLevelWith("[[0, 0, 0], [1, 0, 1]]", "[[0, 0, 0]]"), "at least two points"},
      {soundLevelWith("[0, 0.6, 0]", "[1, 2]"), "expected a position"},
      // Records the game could not remember or play.
      {soundLevelWith(R"("id": "a", )", ""), "levels[0]: no id"},
      {soundLevelWith(R"("id": "p", )", ""), "levels[0].park: no id"},
      {soundLevelWith(R"("checkpoint")", R"("checkpont")"), "levels[0].checkpoint: missing"},
      {soundLevelWith(R"("park": {"id": "p", "time": 60},)", ""), "levels[0].park: missing"},
      // Numbers outside what a level can be played with.
      {soundLevelWith(R"("id": "d", "time": 60)", R"("id": "d", "time": 0)"), "levels[0].drift.time: 0 is outside"},
      {soundLevelWith(R"("reward": 10)", R"("reward": -5)"), "levels[0].reward: -5 is outside"},
      {soundLevelWith("[0, 0.6, 0]", "[0, 1e300, 0]"), "levels[0].playerStartPoint: expected a position"},
      {soundLevelWith("[1, 0, 1]", "[1, 0, 1e9]"), "levels[0].checkpoint.pointList: 1e+09 is outside"},
      {soundLevelWith(R"("distance": 500)", R"("distance": -1)"), "levels[0].highway.distance: -1 is outside"},
  };
  for (const Case& c : cases) {
    LevelData data = readLevels(c.text, "/data/levels.json");
    ASSERT_FALSE(data.ok()) << c.text;
    // One error rejects the whole file: no half-read levels are handed on.
    EXPECT_TRUE(data.levels.empty());
    // The path given to readLevels begins the message, so an error can be traced to its file.
    EXPECT_NE(data.problems.summary().find("/data/levels.json: "), std::string::npos);
    EXPECT_NE(data.problems.summary().find(c.expected), std::string::npos) << data.problems.summary();
  }
}

TEST(LevelData, FieldsAreReadByNameAndMisspeltOnesReported) {
  // Here the start point is an object with x, y and z in place of the array used above; both forms
  // are read. The misspelt "rewrad" is extra to a valid reward, so it brings only a warning,
  // whereas the misspelt "checkpont" above is an error because a required part is then missing.
  LevelData data = readLevels(soundLevelWith(R"("reward": 10, "playerStartPoint": [0, 0.6, 0],)",
                                             R"("reward": 5, "freeRideTrafficDensity": 12, "playerStartPoint": {"x": 1, "y": 2, "z": 3},
                                                "playerStartYAngle": 90, "rewrad": 7,)"),
                              "levels.json");
  ASSERT_TRUE(data.ok()) << data.problems.summary();
  const Level& l = *data.levels.at(0);
  EXPECT_EQ(l.id, "a");
  // The 7 under the misspelt name is ignored and does not replace the real reward.
  EXPECT_EQ(l.reward, 5);
  EXPECT_EQ(l.freeRideTrafficDensity, 12);
  EXPECT_EQ(l.playerStartPoint, lw::vec3(1, 2, 3));
  EXPECT_EQ(l.playerStartYAngle, 90);
  EXPECT_EQ(l.highway.distance, 500);
  EXPECT_EQ(l.highway.traffic, 10) << "absent fields keep their defaults";
  EXPECT_EQ(l.checkpoint.pointList.size(), 2u);
  ASSERT_EQ(data.problems.warnings.size(), 1u);
  EXPECT_NE(data.problems.warnings[0].find("levels[0].rewrad: unknown field"), std::string::npos) << data.problems.warnings[0];
}

}  // namespace
}  // namespace laneway
