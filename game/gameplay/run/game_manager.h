#pragma once
// The game manager: one play-through of the gameplay scene. When the scene wakes it places the
// active car at the level's start pose, starts the sequence of the level's mode (checkpoint,
// park, drift, highway, or none for the city free ride), switches the top bars, points the
// minimap marker at the car and brings the traffic to life from the pool.
//
// It also owns what every mode shares: the markers, the result panels, the highway map, the
// time counter, the stop-and-fail sequence FinishNumerator, and the end of a run. A run has one
// outcome: the first of completion and failure wins (completeRun / failRun answer false once
// the run has ended), so a car that reaches the finish while the game slows down after a
// time-over or a wreck is not paid and then failed.
//
// The sequences live in their own files: checkpoint_mode.cpp, park_mode.cpp, drift_mode.cpp
// (DriftMode, Drift), highway_mode.cpp (HighwayMode), time_counter.cpp (TimeCounter).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/garage/car.h"
#include "game/gameplay/level.h"
#include "game/gameplay/run/highway_map.h"
#include "game/screens/level_result_panels.h"
#include "game/traffic/car_ai_system.h"

namespace laneway {

struct RunSettings {
  float finishEaseRate = 2;         // 1/s of real time: FinishNumerator lowers the time scale by this
  float parkReachDistance = 5;      // m: the parking place is tested within this of the car
  float parkHoldTime = 1;           // s of scaled time standing in the bay (strictly more)
  int parkedCarsMax = 60;           // parked cars drawn in [traffic, this)
  float rebirthExtraTime = 5;       // s a watched video adds to the clock
  float timeImageFullShare = 0.5f;  // a full count fills this share of the countdown image
};

class GameManager : public lw::Behaviour<GameManager> {
 public:
  /// The completion action of a run (the completed panel calls it once its count-up ends).
  using CompletedEvent = LevelCompleted::CompletedEvent;
  /// The failure action of a run (FinishNumerator calls it once time has stopped).
  using StartProcess = std::function<void()>;
  enum class RunOutcome { Running, Completed, Failed };

  static inline lw::Ref<GameManager> instance;

  // Scene data, set by the scene builder before the manager wakes.
  std::vector<lw::Ref<lw::SceneObject>> aiCarPrefabs;  // the traffic pool, inactive
  std::vector<Car> PlayerCars;                         // the run's player cars
  std::vector<lw::Ref<lw::SceneObject>> aiParkPoints;  // parked cars' places
  lw::Ref<lw::SceneObject> gpsPivot;                   // centre of the parking place's clamp
  int aiCarCount = 20;
  lw::Ref<lw::SceneObject> checkPoint;
  lw::Ref<lw::SceneObject> finishPoint;
  lw::Ref<lw::Text> driftScoreText;
  lw::Ref<lw::Image> timeImage;
  LevelCompleted levelCompleted;
  LevelFailed levelFailed;
  HighwayMap highwayMap;

  // Run state.
  lw::Ref<lw::SceneObject> playerCar;
  lw::SequenceHandle _timeNumerator;
  float checkpointAndFinishPointMaxDistance = 4;  // m, reached when strictly closer
  bool driftScoreCompleted = false;
  bool collided = false;
  float driftScoreCache = 0;
  float driftTime = 2;  // s
  lw::vec4 driftScoreTextStartColor{0, 0, 0, 0};
  std::string levelModeStr;
  lw::SpriteRef levelModeIco;
  bool rewardUsed = false;
  RunSettings settings;

  void awake() override;
  void onDestroy() override;

  /// The player car of `id` (none: the active car, by the garage's rule) in PlayerCars; null
  /// when no entry matches.
  const Car* getCarWithId(std::optional<std::string> id = std::nullopt) const;

  /// Eases the time scale to 0 in real time, then calls `process`.
  lw::Sequence FinishNumerator(StartProcess process);
  /// Counts `value` seconds down on the countdown image and the time bar; at 0 offers one
  /// extra time through the rebirth panel or fails the run with "TIME_OVER".
  lw::Sequence TimeCounter(float value, std::string mode, lw::SpriteRef ico);
  /// Starts a time counter and keeps it in _timeNumerator.
  void startTimeCounter(float value, const std::string& mode, lw::SpriteRef ico);
  void stopTimeCounter();

  lw::Sequence CheckpointMode();
  lw::Sequence ParkMode();
  lw::Sequence DriftMode();
  lw::Sequence HighwayMode();
  /// Drift scoring: called by the driving model while a wheel slides (false) and when the car
  /// collides (true), only in the drift mode.
  void Drift(bool collision);

  // The end of a run. Each answers false, and does nothing, once the run has its outcome.
  /// Completion: stops the time counter and starts the completed panel on this manager with
  /// the title, reward, icon and the event (which stores and pays).
  bool completeRun(const std::string& mode, int reward, lw::SpriteRef ico, CompletedEvent event,
                   bool autoHide = true);
  /// Completion of a timed mode: the title of `modeKey`, the record's reward, and an event that
  /// calls the record's completed().
  bool completeMode(const std::string& modeKey, const CompletionRecord& record, lw::SpriteRef ico);
  /// Failure: stops the time counter, plays the failed sound, and starts FinishNumerator with
  /// a process that opens the failed panel with `failureTitle` (localised), `mode`, `ico`.
  bool failRun(const std::string& failureTitle, const std::string& mode, lw::SpriteRef ico);
  RunOutcome outcome() const { return outcome_; }
  bool runOver() const { return outcome_ != RunOutcome::Running; }

  /// The player's car is closer to `marker` than the reach radius (an inactive or missing
  /// marker, or no player car: false).
  bool reached(const lw::Ref<lw::SceneObject>& marker) const;
  /// The opening of the checkpoint and park runs: `traffic` cars, the time counter of `time` s
  /// under the title of `modeKey` and `ico`, the finish hidden, the score bar empty, and the
  /// checkpoint marker on the first point when there are `markers` to walk (hidden otherwise).
  void openMarkerRun(int traffic, int time, const char* modeKey, lw::SpriteRef ico,
                     const std::vector<lw::vec3>& points, int markers);
  /// The checkpoint and park runs' marker walk: the checkpoint marker stands on `points[passed]`
  /// for the first `markers` points. Reaching it plays the checkpoint sound, counts it, moves the
  /// score bar to passed / points and the marker to the next point; answers true on the frame
  /// the last marker is passed (the marker then hides and the caller shows what comes next).
  bool passCheckpoint(const std::vector<lw::vec3>& points, int markers, int& passed);
  /// The traffic behaviour of the level's running mode.
  static TrafficMode trafficModeFor(const Level& level);

 private:
  void setUp();
  void placePlayerCar(const Level& level);
  void dispatchMode(const Level& level);
  void spawnTrafficFor(const Level& level);
  void placeParkedCars(int count);
  void offerExtraTime(const std::string& mode, lw::SpriteRef ico);
  RunOutcome outcome_ = RunOutcome::Running;
};

}  // namespace laneway
