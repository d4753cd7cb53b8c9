// The drift run: the player collects drift points in combos. A combo grows while the car's
// wheels slide (Drift(false), from the skid marks) and closes two seconds after the last slide;
// a closed combo is banked, unless the car hit something during it (Drift(true)), which greys
// the combo text and banks nothing. Once the banked points reach the level's target the
// finish marker shows, and reaching it completes the run.
#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {
constexpr const char* kDriftKey = "DRIFT";
constexpr float kComboOpenTime = 2;        // s of scaled time a combo stays open after a slide
constexpr float kPointsPerWheelSecond = 50;  // points per sliding wheel per second of scaled time
constexpr float kClosingPause = 0.5f;      // s the closed combo's text stays before it hides
constexpr const char* kComboPattern = "0000";
const lw::Color kForfeitGrey{0.5f, 0.5f, 0.5f, 1};  // a combo text in exactly this colour is forfeited

void setScore(float banked, int target) {
  if (!MinimapBarManager::instance) return;
  ImageBar& bar = MinimapBarManager::instance->score;
  // A target of 0 is reached at once; the bar shows it full.
  bar.SetValue(bar.maxValue * (target > 0 ? banked / float(target) : 1.f));
}
}  // namespace

void GameManager::Drift(bool collision) {
  lw::Text* text = driftScoreText.get();
  const bool forfeited = text && text->color == kForfeitGrey;
  if (!driftScoreCompleted && !collision && !forfeited) {
    driftTime = kComboOpenTime;
    driftScoreCache += lw::Time::deltaTime() * kPointsPerWheelSecond;
    if (text) {
      text->sceneObject().setActive(true);
      text->setText("+" + lw::formatNumber(double(driftScoreCache), kComboPattern));
    }
    return;
  }
  if (collision) collided = true;
  driftTime = 0;  // the running combo closes at the drift run's next step
}

lw::Sequence GameManager::DriftMode() {
  const std::shared_ptr<Level> level = LevelManager::instance->activeLevel;
  const struct Drift& course = level->drift;
  float driftScore = 0;  // banked points of this run
  if (driftScoreText) driftScoreTextStartColor = driftScoreText->color;
  aiCarCount = course.traffic;
  startTimeCounter(float(course.time), localised(kDriftKey), levelCompleted.driftIco);
  if (checkPoint) checkPoint->setActive(false);
  if (finishPoint) {
    finishPoint->transform().setPosition(course.finishPoint);
    finishPoint->setActive(false);
  }
  setScore(driftScore, course.driftScore);

  while (!runOver()) {
    if (finishPoint && finishPoint->activeSelf()) {
      // The target is reached: only the finish counts now.
      if (reached(finishPoint)) {
        completeMode(kDriftKey, course, levelCompleted.driftIco);
        co_return;
      }
      co_await lw::nextFrame();
      continue;
    }
    if (!driftScoreCompleted) {
      if (driftTime > 0) {
        driftTime -= lw::Time::deltaTime();
      } else if (driftScoreText && driftScoreText->sceneObject().activeSelf()) {
        // A combo has just closed: banked, or forfeited by a collision.
        if (collided) {
          driftScoreText->color = kForfeitGrey;
        } else {
          driftScore += driftScoreCache;
          setScore(driftScore, course.driftScore);
        }
        // Slides during the pause still add to the cache; those points are dropped below.
        float waitTime = kClosingPause - lw::Time::deltaTime();
        co_await lw::nextFrame();
        while (waitTime > 0) {
          waitTime -= lw::Time::deltaTime();
          co_await lw::nextFrame();
        }
        if (runOver()) co_return;
        driftScoreText->sceneObject().setActive(false);
        driftScoreText->color = driftScoreTextStartColor;
        driftScoreCache = 0;
        collided = false;
      }
    }
    if (!driftScoreCompleted && driftScore >= float(course.driftScore)) {
      driftScoreCompleted = true;
      if (finishPoint) finishPoint->setActive(true);
    }
    co_await lw::nextFrame();
  }
}

}  // namespace laneway
