// The checkpoint run: the marker moves through the level's points in order, the last one is the
// finish; the score bar shows the share of points passed.
#include "engine/core/log.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"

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
  // Every point but the last is a checkpoint; the last is the finish.
  const int checkpoints = static_cast<int>(points.size()) - 1;
  openMarkerRun(course.traffic, course.time, kCheckpointKey, levelCompleted.checkpointIco, points, checkpoints);
  if (checkpoints < 1) {
    // A content error the validator names; the run can still end on the clock.
    lw::Log::line("Checkpoint run \"" + course.id + "\": its pointList has " + std::to_string(points.size()) +
                  " points, at least two (a checkpoint and the finish) are needed");
    if (!points.empty()) moveMarker(finishPoint, points.back(), true);
  }
  int passed = 0;
  while (!runOver()) {
    if (passCheckpoint(points, checkpoints, passed)) moveMarker(finishPoint, points.back(), true);
    if (reached(finishPoint)) {
      completeMode(kCheckpointKey, course, levelCompleted.checkpointIco);
      co_return;
    }
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
