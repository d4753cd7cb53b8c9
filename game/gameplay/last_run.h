#pragma once
// The last run, kept so that the player can watch it again from the level panel: every frame
// the run scene was handed from its load to the moment it was left (the recording machinery
// of engine/app/recording.h), the seed its random choices came from, the level and mode it
// ran, and a copy of the saved game as it was when the run began. Watching it plays those
// frames again on a throw-away copy of that saved game, so a replay never pays twice, and the
// player's own saved game is back as soon as the replayed run is left.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/recording.h"
#include "engine/core/component.h"

namespace lw {
class Engine;
class Prefs;
}  // namespace lw

namespace laneway {

struct Level;

/// What a run's end is compared by: every body's position and the money.
std::map<std::string, std::string> endState(lw::Engine& engine);

class LastRun : public lw::Behaviour<LastRun> {
 public:
  static inline lw::Ref<LastRun> instance;
  static constexpr const char* kFileName = "last_run.rec";  // its saved game beside it, in "<file>.store"
  static constexpr double kTolerance = 0.01;                // m, how far a replayed body may end from the run's

  /// Where the last run is kept; empty: the game's data folder, or (a game on an in-memory
  /// store) a temporary folder removed when the game ends.
  std::string folder;
  /// Where a replayed run goes when its player pressed restart, or its watcher pressed back
  /// (a replay ends in the menu).
  std::string menuScene;

  void awake() override;
  void update() override;
  void onDestroy() override;

  /// There is a last run to watch.
  bool available() const { return state_->kept != nullptr; }
  /// A replay is playing (from the level panel's button until the replayed run is left).
  bool replaying() const { return state_->mode == Mode::Replaying || state_->mode == Mode::ReplayAsked; }
  /// Sets up the level and mode the last run played and loads the run scene to replay it;
  /// false (with the reason logged) when there is nothing to replay.
  bool replay();
  /// Called by the run scene when its load begins: records the run, or replays the last one.
  void runLoading();
  /// Called by the run scene when it is left; `result` says how the run ended (compared too).
  void runLeaving(const std::map<std::string, std::string>& result);
  /// Called by the run scene when it goes without having been left (the game closing): the
  /// recording is dropped, a replay stops and the player's saved game is back.
  void runAbandoned();

  /// What the last replay reached that the run did not (empty: it ended where the run did,
  /// or its player stopped it).
  const std::vector<std::string>& differences() const { return state_->differences; }
  /// The last replay was stopped by its player (back pressed while it played).
  bool replayStopped() const { return state_->stopped; }
  /// How many replays have been played to their run's end since the game started.
  int replaysCompared() const { return state_->compared; }

 private:
  enum class Mode { Idle, Recording, ReplayAsked, Replaying };
  struct State {
    Mode mode = Mode::Idle;
    std::string folder;       // resolved
    bool ownsFolder = false;  // a temporary folder, removed at the end
    std::shared_ptr<lw::Recording> recording;   // the run being recorded
    std::shared_ptr<const lw::Recording> kept;  // the last run, to replay
    std::shared_ptr<lw::Prefs> throwAway;       // the store a replay plays on
    std::string throwAwayDir;
    lw::ReplayPlatform* replayer = nullptr;     // while it is the engine's platform
    std::vector<std::string> differences;
    int compared = 0;
    bool stopped = false;
    struct LevelChoice {  // the player's level and the replayed one's free-ride settings, put back after
      std::shared_ptr<Level> active, replayed;
      int trafficDensity = 0;
      bool earningMoney = false;
    };
    std::optional<LevelChoice> before;
  };
  std::string recordingPath() const;
  std::string storeCopyPath() const;
  void startRecording();
  void startReplay();
  void finishRecording(const std::map<std::string, std::string>& result);
  void finishReplay(const std::map<std::string, std::string>& result);
  void stopReplayer();
  void restoreStore();
  void restoreLevelChoice();
  void readKept();
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace laneway
