#pragma once
// The endless highway of the highway runs: a short stretch of road parts under one section
// root (`partGroup`) made endless. The part the player has left behind moves to the front,
// and the whole section, with the player's car, its camera rig and the traffic on it, is
// shifted back now and then so that world coordinates stay small. The map also measures the
// distance driven, keeps the close-overtake count with its counter text, works out what a
// paying free ride earns, and turns a player round who drives the wrong way too long.
//
// A plain record of the game manager: the highway sequence calls Start once and Update once
// per frame. The section's layout is shared with the traffic drivers, which read the parts in
// their current order to place and recycle their cars.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/traffic/highway_layout.h"

namespace laneway {

class CarMovement;

struct HighwayMapSettings {
  float startParts = 3;           // parts from the section's origin to where a run puts the car
  float partsBehind = 3;          // parts the car leaves behind before the rearmost one moves on
  float moveCoolDown = 0.5f;      // s of scaled time between two part moves
  float wrongWaySeconds = 1;      // s of wrong-way driving before the car is turned round
  float wrongWayFrom = 90;        // deg: headings strictly between these two are the wrong way
  float wrongWayTo = 270;
  float headingTolerance = 0.01f; // deg: a heading read back as 90.00001 still counts as 90
};

class HighwayMap {
 public:
  /// m: once the rearmost part lies further ahead than this, the section shifts back by it.
  static constexpr float resetDistance = HighwayLayout::resetDistance;
  static constexpr const char* kTrafficParentName = "AICars";

  /// The parts in driving order along world +z (children of the section root), the root, the
  /// lane width and the part length; shared with the traffic, which reads the live order.
  std::shared_ptr<HighwayLayout> section = std::make_shared<HighwayLayout>();
  float distanceOffset = 0;  // the distance reading at Start, so that Distance starts at 0
  float time = 0.5f;         // s left of the cool-down before the next part may move
  bool usable = true;        // a part may move now
  float wrongWayTime = 1;    // s left before a wrong-way driver is turned round
  HighwayMapSettings settings;

  std::vector<lw::Ref<lw::SceneObject>>& parts() const { return section->parts; }
  lw::SceneObject* partGroup() const { return section->partGroup.get(); }
  float stripWidth() const { return section->stripWidth; }
  float partLength() const { return section->partLength; }
  /// The front end of the road.
  lw::SceneObject* lastRoadPart() const { return section->parts.empty() ? nullptr : section->parts.back().get(); }
  /// The section is complete (root and every part exist).
  bool ready() const;

  /// Puts the run onto the section: the player's car (CarMovement::playerCar) and its camera
  /// rig under the root, the car startParts along facing forward, the traffic ("AICars")
  /// under the root; Distance reads 0 afterwards.
  void Start();
  /// One frame: the section shift, part recycling with its cool-down, the wrong-way check.
  void Update();

  int CloseOvertakes() const { return _CloseOvertakeCount; }
  /// Stores the count and shows it: the counter element is re-shown (its pop plays again) and
  /// its text reads "CLOSE_OVERTAKES_WITH_VALUE" with the count as "00".
  void setCloseOvertakes(int value);
  /// m along the highway from where Start put the car (negative behind it).
  float Distance() const;
  /// Money a paying free ride earns for its close overtakes and its distance, rounded to the
  /// nearest whole amount with halves to the even one; never below 0.
  int FreeRideHighwayReward() const;

 private:
  void shiftBack(CarMovement* car);
  void recycleParts(const CarMovement& car);
  void coolDown();
  void turnWrongWayDriver(CarMovement& car);
  int _CloseOvertakeCount = 0;
};

/// The reward rule on its own: CLOSE_OVERTAKE_REWARD per overtake plus DISTANCE_REWARD per
/// metre, halves to even, never below 0 (a ride that ends behind its start earns nothing).
int freeRideReward(int closeOvertakes, float distance);

}  // namespace laneway
