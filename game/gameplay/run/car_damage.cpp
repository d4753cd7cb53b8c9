#include "game/gameplay/run/car_damage.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/advertising.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/rebirth_panel.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/skid_marks.h"

namespace laneway {
namespace {

constexpr float kLevelShare = 0.1f;  // a direction this level or more gives a heading

ImageBar* healthBar() { return MinimapBarManager::instance ? &MinimapBarManager::instance->health : nullptr; }

const Level* activeLevel() { return LevelManager::instance ? LevelManager::instance->activeLevel.get() : nullptr; }

bool inDrift() {
  const Level* level = activeLevel();
  return level && level->getActiveMode() == LevelType::Drift;
}

bool onHighway(const Level& level) {
  const LevelType mode = level.getActiveMode();
  return mode == LevelType::Highway || mode == LevelType::FreeOneWay || mode == LevelType::FreeTwoWay;
}

/// A free highway ride that pays for its distance and close overtakes.
bool payingFreeRide(const Level& level) {
  const LevelType mode = level.getActiveMode();
  return level.freeRideEarningMoney && (mode == LevelType::FreeOneWay || mode == LevelType::FreeTwoWay);
}

void reportDrift(bool collision) {
  if (GameManager::instance && inDrift()) GameManager::instance->Drift(collision);
}

}  // namespace

void CarDamage::awake() {
  car_ = getComponent<CarMovement>();
  CarMovement* car = car_.get();
  if (!car) return;
  lw::Ref<CarDamage> self = this;
  car->hooks.wreckCondition = [self](CarMovement&) { return self && self->wrecked(); };
  car->hooks.wreckHandling = [self](CarMovement&) {
    if (self) self->handleWreck();
  };
  // Every wheel that slides feeds the drift combo, with or without skid lines drawn.
  if (SkidMarks* skids = getComponent<SkidMarks>()) skids->sliding = [] { reportDrift(false); };
}

void CarDamage::fixedUpdate() {
  if (const CarMovement* car = car_.get(); car && car->carRb) velocityBeforeStep_ = car->carRb->velocity();
}

void CarDamage::onCollision(const lw::Collision&) {
  CarMovement* car = car_.get();
  if (!car) return;
  ImageBar* health = healthBar();
  if (health && health->Activated() && car->collisionTime <= 0) {
    car->collisionTime = settings.coolDown;
    // The speed the car hit with: by the time the hit is reported the contact has already
    // stopped the car, and its velocity then would cost next to nothing.
    const lw::vec3 v = velocityBeforeStep_;
    car->carHealth -= settings.damagePerSquaredSpeed * glm::dot(v, v);
    health->SetValue(car->carHealth / settings.fullHealth * health->maxValue);
  }
  reportDrift(true);  // hidden bar or not, a hit breaks the drift combo
}

bool CarDamage::wrecked() const {
  const CarMovement* car = car_.get();
  const ImageBar* health = healthBar();
  return car && health && health->getValue() <= 0 && car->carHealth <= 0 && lw::Time::timeScale() == 1.f;
}

void CarDamage::handleWreck() {
  CarMovement* car = car_.get();
  if (!car) return;
  RebirthPanel* panel = RebirthPanel::instance.get();
  if (!car->rewardUsed && panel && lw::AdvertisingService::current().rewardedVideoReady()) {
    // Asked again every frame until the offer stops time; the panel ignores the repeats.
    lw::Ref<CarDamage> self = this;
    panel->Show(localised("REPAIR_CAR"), [self](bool watched) {
      if (self) self->rebirth(watched);
    });
    return;
  }
  endRun();
}

void CarDamage::endRun() {
  GameManager* manager = GameManager::instance.get();
  if (!manager || manager->runOver()) return;
  lw::Log::line(kWreckLogLine);
  const Level* level = activeLevel();
  if (level && payingFreeRide(*level)) {
    payFreeRide();
    return;
  }
  manager->failRun(localised("CRASH_FAILED"), manager->levelModeStr, manager->levelModeIco);
}

void CarDamage::payFreeRide() {
  GameManager* manager = GameManager::instance.get();
  lw::Ref<GameManager> gm = manager;
  manager->startSequence(manager->FinishNumerator([gm] {
    GameManager* m = gm.get();
    if (!m || m->runOver()) return;
    const int reward = m->highwayMap.FreeRideHighwayReward();
    PlayerPrefsManager::setMoney(PlayerPrefsManager::money() + reward);
    m->completeRun(localised("HIGHWAY"), reward, m->levelCompleted.highwayIco, {}, false);
  }));
}

void CarDamage::rebirth(bool watched) {
  CarMovement* car = car_.get();
  if (!car) return;
  if (!watched) {
    endRun();
    return;
  }
  car->rewardUsed = true;
  lw::Time::setTimeScale(1);
  car->carHealth = settings.fullHealth;
  if (ImageBar* health = healthBar()) health->SetValue(health->maxValue);
  standUpright();
}

void CarDamage::standUpright() {
  CarMovement* car = car_.get();
  lw::Transform& t = car->transform();
  // The heading the car keeps: its own in the city, the road's on the highway.
  lw::vec3 forward = t.forward();
  const Level* level = activeLevel();
  const GameManager* manager = GameManager::instance.get();
  if (level && onHighway(*level) && manager)
    if (const lw::SceneObject* road = manager->highwayMap.partGroup()) forward = road->transform().forward();
  // A car standing on its nose or tail has no forward heading; its right side still has one.
  const lw::vec3 right = t.right();
  const float heading = std::hypot(forward.x, forward.z) >= kLevelShare
                            ? std::atan2(forward.x, forward.z) * lw::kRad2Deg
                            : std::atan2(-right.z, right.x) * lw::kRad2Deg;
  t.setRotation(lw::angleAxis(heading, lw::kUp));
  if (lw::RigidBody* body = car->carRb.get()) {
    body->setVelocity(lw::vec3(0));
    body->setAngularVelocity(lw::vec3(0));
  }
}

}  // namespace laneway
