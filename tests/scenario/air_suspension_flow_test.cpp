// The air suspension as a player meets it: bought in the garage, set with the four buttons
// (one store write when a button is let go), still set after the game starts again, and the
// car of the next run rides on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/app/play.h"
#include "engine/core/prefs.h"
#include "game/garage/air_suspension.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/showroom/garage_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"
#include "game/vehicle/car_movement.h"
#include "tests/scenario/saved_game_fixture.h"

namespace laneway {
namespace {

// Plays the garage and then a run through presses and touches, with only the money set directly,
// and follows one pair of numbers all the way. The rear and front distances are read from the air
// suspension control, then the rear is compared on the car shown after a second start, and both on
// the wheels of the run's car. The part has to be bought before its buttons are active, and hold()
// counts what letting go of one writes.
class AirSuspensionFlow : public SavedGamePlay {
 protected:
  /// Holds an air button for `seconds`; answers the store writes its release made.
  int64_t hold(const std::string& button, double seconds) {
    const int finger = play->touch("AirSuspension/" + button);
    play->seconds(seconds);
    // Taken after the hold and before the finger lifts, so the difference covers the release and
    // the one frame that handles it.
    const int64_t before = play->store().writesTaken();
    play->pointerUp(finger);
    play->frames(1);
    return play->store().writesTaken() - before;
  }
  static float travel(const lw::Ref<lw::WheelCollider>& wheel) { return wheel->suspensionDistance; }
};

TEST_F(AirSuspensionFlow, SetInTheGarageSavedOnceARaiseKeptOverARestartAndDrivenOnInTheNextRun) {
  const Catalogue catalogue = loadCatalogue();
  const auto& suspensions = catalogue.cars.front().parts.suspensionList;
  std::size_t air = 0;
  while (air < suspensions.size() && !suspensions[air].air) ++air;
  // If the first car had no air part, the search would end one past the list, and the price below
  // would be read out of range.
  ASSERT_LT(air, suspensions.size());

  start();
  ASSERT_TRUE(PlayerPrefsManager::setMoney(suspensions[air].price));
  ASSERT_TRUE(play->press("MainMenu/Garage"));
  ASSERT_TRUE(play->press("CarChange/Modify"));
  ASSERT_TRUE(play->press("Modification/Suspension"));
  // The list's items are numbered from 1, the catalogue's from 0: index 2 is Item3.
  ASSERT_TRUE(play->press("PartList/Item" + std::to_string(air + 1)));
  ASSERT_TRUE(play->press("PartList/BuyPart"));
  ASSERT_TRUE(play->active("AirSuspension/RearUp"));
  const auto& control = *play->find("AirSuspension")->getComponent<AirSuspensionManager>();

  EXPECT_EQ(hold("RearDown", 1.0), 1) << "lowering the rear: one write when it is let go";
  EXPECT_EQ(hold("RearUp", 0.5), 1) << "raising the rear: one write when it is let go";
  // Copied as plain numbers, because they are compared after start() has begun the game again. The
  // last move was a raise, so a store that kept only the lowering would come back below this rear
  // value.
  const float rear = control.rearDistance, front = control.frontDistance;
  EXPECT_NEAR(rear, 0.15f, 0.01f);
  EXPECT_FLOAT_EQ(front, 0.2f);

  start();
  ASSERT_TRUE(play->press("MainMenu/Garage"));
  const CarMovement& shown = *GarageManager::instance->activeCarProperties()->getCarMovement();
  EXPECT_FLOAT_EQ(travel(shown.wheels.rearWheels.RearLeft.wheelCollider), rear) << "kept over the restart";
  ASSERT_TRUE(play->press("Bottom/Back"));

  ASSERT_TRUE(play->press("MainMenu/Play"));
  ASSERT_TRUE(play->press("LevelPanel/Checkpoint/Play"));
  ASSERT_TRUE(reach(kRunScene));
  const lw::SceneObject* player = play->find("PlayerCar");
  ASSERT_NE(player, nullptr);
  const Wheels& wheels = player->getComponent<CarMovement>()->wheels;
  EXPECT_FLOAT_EQ(travel(wheels.rearWheels.RearLeft.wheelCollider), rear) << "the run's car rides on it";
  EXPECT_FLOAT_EQ(travel(wheels.rearWheels.RearRight.wheelCollider), rear);
  EXPECT_FLOAT_EQ(travel(wheels.frontWheels.FrontLeft.wheelCollider), front);
}

}  // namespace
}  // namespace laneway
