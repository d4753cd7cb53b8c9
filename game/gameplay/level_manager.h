#pragma once
// The level manager: the ordered levels, the active one (the first not yet completed) and
// starting a mode of it by loading the gameplay scene. One instance, kept across scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/gameplay/level.h"

namespace laneway {

class LevelManager : public lw::Behaviour<LevelManager> {
 public:
  /// Loads a scene by name with its start and finish animations; the start-up wiring hands
  /// the manager the loader's.
  using SceneLoader = std::function<void(const std::string& scene, bool startAnimation, bool finishAnimation)>;
  /// The scene the timed modes and free rides run in.
  static constexpr const char* kGameplayScene = "Scene";

  static inline lw::Ref<LevelManager> instance;
  SceneLoader sceneLoader;

  /// The level being played. Never empty: until a level is found it is a default level.
  std::shared_ptr<Level> activeLevel = std::make_shared<Level>();
  std::vector<std::shared_ptr<Level>> levels;  // in play order

  LevelManager() = default;
  /// Copies share the level records (they are authored data).
  LevelManager(const LevelManager&) = default;

  void awake() override;

  /// Makes the first level whose own record is not completed the active one; when every
  /// level is completed the active level stays as it was if it is one of `levels`, and is
  /// the last level otherwise (a new manager's blank level is never left active).
  void UpdateActiveLevel();
  /// Whether `level`'s own record (not its four modes) is stored as completed: its reward
  /// has been paid.
  bool levelCompleted(const Level& level) const;
  /// Whether the active level's four modes are completed and its own reward not yet paid:
  /// the menu shows the level-completed panel and pays only then, so a level pays once.
  bool levelRewardDue() const;
  /// Loads the gameplay scene and, unless `mode` is Null, sets the active level's mode. The
  /// load is asynchronous, so the mode is set before the gameplay scene reads it.
  void StartLevelMode(LevelType mode);
  /// Starts the active level's current mode again.
  void RestartLevel();

  int levelCount() const { return static_cast<int>(levels.size()); }
  /// The level at 0-based `position`; the caller keeps it within [0, levelCount - 1].
  std::shared_ptr<Level> getLevel(int position) const;
  void newLevel();
  /// 1-based position of `level` in the list; 0 when it is not in it.
  int findLevelNo(const Level& level) const;
  void deleteLevel(const Level& level);
};

}  // namespace laneway
