#pragma once
// Level records: one level bundles four timed challenges (checkpoint run, drift, parking,
// highway distance run), the player's start pose and the free-ride settings. Each record
// remembers its own completion in the preferences store under its id; completing a record
// pays its reward.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace laneway {

enum class LevelType : int {
  Null = 0,
  FreeOneWay = 1,  // untimed highway ride, one-way traffic
  FreeTwoWay = 2,  // untimed highway ride, two-way traffic
  FreeRide = 3,    // untimed city ride
  Checkpoint = 4,
  Drift = 5,
  Park = 6,
  Highway = 7,
};

enum class LevelStatus : int { Completed = 0, InComplete = 1 };
enum class HighwayDirections : int { OneDirection = 0, DoubleDirection = 1 };

/// The stored name of a status ("Completed", "InComplete").
const char* statusName(LevelStatus status);
/// The enumeration value's name ("Checkpoint", "FreeOneWay", ...), for log lines.
const char* levelTypeName(LevelType type);

/// What every level and mode record shares: an id (the key of its completion record) and
/// the reward paid when it is completed.
struct CompletionRecord {
  std::string id;
  int reward = 0;  // money paid by completed()

  CompletionRecord();
  /// Completed when the stored entry under `id` unscrambles to exactly "Completed"; an entry
  /// that is neither that nor "InComplete" is named in the log once and kept.
  LevelStatus status() const;
  /// Stores the record as completed and pays `reward`, in one store transaction. Every call
  /// pays again; nothing checks an earlier completion. Answers whether the store committed
  /// both; when it did not, neither landed (the reward is not paid, the record not stored).
  bool completed() const;
};

struct CheckPoint : CompletionRecord {
  std::vector<lw::vec3> pointList;  // checkpoints in order; the last one is the finish
  int time = 0;                     // s, countdown
  int traffic = 10;                 // traffic cars spawned
  bool expanded = false;            // authoring display flag
  bool pointListExpanded = false;   // authoring display flag
};

struct Drift : CompletionRecord {
  int driftScore = 0;            // target score
  int time = 0;                  // s, countdown
  lw::vec3 finishPoint{0};
  int traffic = 10;
  bool expanded = false;
};

struct Park : CompletionRecord {
  lw::Ref<lw::SceneObject> parkPrefab;  // template of the parking place (built by the scene)
  std::vector<lw::vec3> pointList;      // waypoints passed before the parking place shows
  int time = 0;
  int traffic = 10;
  bool expanded = false;
  bool pointListExpanded = false;
};

struct Highway : CompletionRecord {
  HighwayDirections directions = HighwayDirections::OneDirection;
  int time = 0;
  int distance = 0;         // world units ahead of the start
  int closeTransition = 0;  // close overtakes required
  int traffic = 10;
  bool expanded = false;
};

struct Level : CompletionRecord {
  CheckPoint checkpoint;
  Drift drift;
  Park park;
  Highway highway;
  lw::vec3 playerStartPoint{0};      // world position of the player's car at start
  float playerStartYAngle = 0;       // deg, heading of the player's car at start
  bool expanded = false;
  int freeRideTrafficDensity = 30;   // traffic cars in the free rides
  bool freeRideEarningMoney = false; // highway free rides pay for distance and overtakes
  LevelType activeMode = LevelType::Null;

  /// True when all four mode records are completed; asks checkpoint, highway, park, drift
  /// in that order and stops at the first one that is not.
  bool CheckStatus() const;
  LevelType getActiveMode() const { return activeMode; }
  void startingMode(LevelType mode) { activeMode = mode; }
};

}  // namespace laneway
