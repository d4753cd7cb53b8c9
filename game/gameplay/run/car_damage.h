#pragma once
// Damage and the wreck of the player car in a run. Put on the player car (beside its
// CarMovement) before it wakes; it plugs into the car's wreck hooks and its skid marks.
//
// While the health bar is shown, a collision costs health by the square of the speed the car
// hit with (10 m/s costs 5 points, about 45 m/s all 100), at most once a second; with the bar hidden
// collisions cost nothing. In the drift run every collision also breaks the drift combo, and
// every sliding wheel feeds it.
//
// Once the health bar has run down to empty (and time runs normally) the car is wrecked: the
// first wreck of a run offers one continue through the rebirth panel when a rewarded video is
// ready (watched: full health, the car upright and still, driving on); otherwise the run
// ends. A free highway ride that pays ends completed with its earnings, every other run fails
// with "CRASH_FAILED".
//
// After a granted continue the car stands upright facing where it faced, in the city; on the
// highway it faces along the road.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace laneway {

class CarMovement;

struct CarDamageSettings {
  float fullHealth = 100;               // health of a sound car
  float damagePerSquaredSpeed = 0.05f;  // health lost per (m/s)^2 of the car's speed at a hit
  float coolDown = 1;                   // s of scaled time after a damaging hit that cost nothing
};

class CarDamage : public lw::Behaviour<CarDamage> {
 public:
  static constexpr const char* kWreckLogLine = "Araç Fazla Hasar Aldı";

  CarDamageSettings settings;

  void awake() override;
  /// Notes the car's velocity before each physics step resolves its contacts.
  void fixedUpdate() override;
  void onCollision(const lw::Collision& collision) override;

  /// The displayed health and the car's health are both empty and time runs at 1.
  bool wrecked() const;
  /// Offers the continue (once a run, with a video ready) or ends the run.
  void handleWreck();
  /// The rebirth panel's answer: `watched` continues with full health, otherwise the run ends.
  void rebirth(bool watched);

 private:
  void endRun();
  void payFreeRide();
  void standUpright();
  lw::Ref<CarMovement> car_;
  lw::vec3 velocityBeforeStep_{0};  // m/s, the car's velocity as the last physics step began
};

}  // namespace laneway
