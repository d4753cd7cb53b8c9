// The checkpoint run: the marker moves through the level's points in order, the last one is the
// finish; the score bar shows the share of points passed.
#include "engine/core/log.h"
#include "game/audio/sound_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {
constexpr const char* kCheckpointKey = "CHECKPOINT";

void moveMarker(const lw::Ref<lw::SceneObject>& marker, lw::vec3 position, bool active) {
  if (!marker) return;
  marker->transform().setPosition(position);
  marker->setActive(active);
}
}  // namespace

lw::Sequence GameManager::CheckpointMode() {
  const std::shared_ptr<Level> level = LevelManager::instance->activeLevel;
  const CheckPoint& course = level->checkpoint;
  const std::vector<lw::vec3>& points = course.pointList;
  aiCarCount = course.traffic;
  startTimeCounter(float(course.time), localised(kCheckpointKey), levelCompleted.checkpointIco);
  if (finishPoint) finishPoint->setActive(false);
  setScoreShare(0);
  if (points.size() < 2) {
    // A content error the validator names; the run can still end on the clock.
    lw::Log::line("Checkpoint run \"" + course.id + "\": its pointList has " + std::to_string(points.size()) +
                  " points, at least two (a checkpoint and the finish) are needed");
    if (checkPoint) checkPoint->setActive(false);
    if (!points.empty()) moveMarker(finishPoint, points.back(), true);
  } else {
    moveMarker(checkPoint, points.front(), true);
  }

  const int count = static_cast<int>(points.size());
  int activePoint = 0;
  while (!runOver()) {
    const bool finishShown = finishPoint && finishPoint->activeSelf();
    if (!finishShown && reached(checkPoint)) {
      if (SoundManager::instance) SoundManager::instance->PlayCheckpoint();
      ++activePoint;
      setScoreShare(float(activePoint) / float(count));
      if (activePoint < count - 1) {
        moveMarker(checkPoint, points[activePoint], true);
      } else {
        moveMarker(finishPoint, points[activePoint], true);
        checkPoint->setActive(false);
      }
    }
    if (reached(finishPoint)) {
      completeMode(kCheckpointKey, course, levelCompleted.checkpointIco);
      co_return;
    }
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
