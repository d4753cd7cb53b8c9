#include "game/gameplay/level_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "game/gameplay/last_run.h"

namespace laneway {

void LevelManager::awake() {
  const bool first = !instance;
  if (lw::claimInstance(instance, *this) && first) lw::World::current().keepAcrossLoads(sceneObject());
  UpdateActiveLevel();
}

void LevelManager::UpdateActiveLevel() {
  for (const auto& level : levels) {
    if (level && level->status() == LevelStatus::InComplete) {
      activeLevel = level;
      return;
    }
  }
  // Every level is completed. A level of the list stays active; the blank level a new
  // manager starts with gives way to the last one, shown completed, so the menu never shows
  // (or pays) a level that does not exist.
  if (!levels.empty() && findLevelNo(*activeLevel) == 0) activeLevel = levels.back();
}

bool LevelManager::levelCompleted(const Level& level) const { return level.status() == LevelStatus::Completed; }

bool LevelManager::levelRewardDue() const { return activeLevel->CheckStatus() && !levelCompleted(*activeLevel); }

void LevelManager::StartLevelMode(LevelType mode) {
  if (sceneLoader)
    sceneLoader(kGameplayScene, true, true);
  else
    lw::Log::write("LevelManager: no scene loader is set; \"", kGameplayScene, "\" was not loaded");
  if (mode != LevelType::Null) activeLevel->startingMode(mode);
}

void LevelManager::RestartLevel() {
  // A replay ends where its run was left: restarting it goes back to the menu, not into a run.
  if (LastRun::instance && LastRun::instance->replaying() && sceneLoader) return sceneLoader(LastRun::instance->menuScene, true, true);
  StartLevelMode(activeLevel->getActiveMode());
}

std::shared_ptr<Level> LevelManager::getLevel(int position) const {
  return levels.at(static_cast<std::size_t>(position));
}

void LevelManager::newLevel() { levels.push_back(std::make_shared<Level>()); }

int LevelManager::findLevelNo(const Level& level) const {
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i].get() == &level) return static_cast<int>(i) + 1;
  return 0;
}

void LevelManager::deleteLevel(const Level& level) {
  std::erase_if(levels, [&](const std::shared_ptr<Level>& l) { return l.get() == &level; });
}

}  // namespace laneway
