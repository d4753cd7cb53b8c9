#include "game/gameplay/run/highway_map.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/hud/car_camera.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {

GamePlayUIController* hud() { return GamePlayUIController::controller.get(); }

void showWrongWay(bool shown) {
  if (GamePlayUIController* ui = hud(); ui && ui->wrongWayText) ui->wrongWayText->sceneObject().setActive(shown);
}

void stop(lw::RigidBody* body) {
  if (!body) return;
  body->setVelocity(lw::vec3(0));
  body->setAngularVelocity(lw::vec3(0));
}

lw::RigidBody* bodyOf(CarMovement& car) {
  return car.carRb ? car.carRb.get() : car.getComponent<lw::RigidBody>();
}

}  // namespace

int freeRideReward(int closeOvertakes, float distance) {
  const double money = double(Constants::CLOSE_OVERTAKE_REWARD) * closeOvertakes + double(distance) * Constants::DISTANCE_REWARD;
  // Behind the start the distance is negative; a ride never takes money away.
  return static_cast<int>(lw::roundHalfEven(std::max(0.0, money)));
}

bool HighwayMap::ready() const { return section && section->usable(); }

void HighwayMap::Start() {
  CarMovement* car = CarMovement::playerCar.get();
  lw::SceneObject* group = partGroup();
  if (!car || !ready()) {
    lw::Log::line(car ? "Highway: the highway section has no road parts; the run stays where it is"
                      : "Highway: there is no player car to put on the highway");
    return;
  }
  lw::SceneObject& carObject = car->sceneObject();
  carObject.setParent(group, true);
  if (auto* cameras = carObject.getComponent<CarCameras>()) {
    if (cameras->cameraGroup) cameras->cameraGroup->setParent(group, true);
    cameras->highwaySection = group;
  }
  carObject.transform().setLocalPosition({0, 0, settings.startParts * partLength()});
  carObject.transform().setLocalEulerAngles({0, 0, 0});
  stop(bodyOf(*car));
  distanceOffset = 0;
  distanceOffset = Distance();
  if (lw::SceneObject* traffic = lw::World::current().find(kTrafficParentName, true)) traffic->setParent(group, true);
}

void HighwayMap::Update() {
  if (!ready()) return;
  CarMovement* car = CarMovement::playerCar.get();
  // The part moved ahead first, then the shift: so a move that takes the rearmost part past
  // resetDistance is shifted back in the same frame, and at the end of every frame the road
  // ends within resetDistance plus its own length.
  if (car) recycleParts(*car);
  if (parts().front()->transform().position().z > resetDistance) shiftBack(car);
  coolDown();
  if (car) turnWrongWayDriver(*car);
}

void HighwayMap::shiftBack(CarMovement* car) {
  // Everything on the section moves with its root: the car, its camera rig, the traffic, the
  // road and the finish marker. The bodies keep their velocities and are put at their new
  // places at the next physics step, so nothing jumps relative to anything else.
  const lw::vec3 back = -lw::kForward * resetDistance;
  partGroup()->transform().translate(back, true);
  if (car && car->sceneObject().isChildOf(*partGroup())) car->righting.shiftOrigin(back);
}

void HighwayMap::recycleParts(const CarMovement& car) {
  lw::SceneObject& first = *parts().front();
  const float behind = first.transform().position().z + settings.partsBehind * partLength();
  if (car.transform().position().z <= behind || !usable) return;
  usable = false;
  first.transform().translate(lw::kForward * (partLength() * float(parts().size())), true);
  lw::Ref<lw::SceneObject> moved = parts().front();
  parts().erase(parts().begin());
  parts().push_back(moved);
}

void HighwayMap::coolDown() {
  if (usable) return;
  time -= lw::Time::deltaTime();
  if (time < 0) {
    time = settings.moveCoolDown;
    usable = true;
  }
}

void HighwayMap::turnWrongWayDriver(CarMovement& car) {
  const float heading = car.transform().eulerAngles().y;
  if (!(heading > settings.wrongWayFrom + settings.headingTolerance && heading < settings.wrongWayTo - settings.headingTolerance)) {
    showWrongWay(false);
    wrongWayTime = settings.wrongWaySeconds;
    return;
  }
  showWrongWay(true);
  wrongWayTime -= lw::Time::deltaTime();
  if (wrongWayTime > 0) return;
  const lw::vec3 along = partGroup()->transform().forward();
  car.transform().setRotation(lw::lookRotation(glm::normalize(lw::vec3(along.x, 0, along.z))));
  stop(bodyOf(car));
}

void HighwayMap::setCloseOvertakes(int value) {
  GamePlayUIController* ui = hud();
  if (ui && ui->CloseOvertakeCounterUI) {
    ui->CloseOvertakeCounterUI->setActive(false);
    ui->CloseOvertakeCounterUI->setActive(true);
  }
  _CloseOvertakeCount = value;
  if (ui && ui->closeOvertakesText)
    ui->closeOvertakesText->setText(
        localisedFormat("CLOSE_OVERTAKES_WITH_VALUE", {lw::formatNumber(value, "00")}, TextTransform::UpperCase));
}

float HighwayMap::Distance() const {
  const CarMovement* car = CarMovement::playerCar.get();
  if (!car || !partGroup()) return 0;
  return car->transform().position().z - partGroup()->transform().position().z - distanceOffset;
}

int HighwayMap::FreeRideHighwayReward() const { return freeRideReward(CloseOvertakes(), Distance()); }

}  // namespace laneway
