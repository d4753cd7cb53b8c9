// The garage as a player meets it: browse the cars on the turntable, buy one, fit and preview
// parts, and see what the store keeps after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/play.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "game/garage/air_suspension.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/showroom/garage_manager.h"
#include "game/garage/showroom/showroom_view.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"
#include "tests/scenario/saved_game_fixture.h"
#include "tests/support/store_faults.h"

namespace laneway {
namespace {

namespace fs = std::filesystem;

/// A garage on a store folder of its own, so a test can restart the game on the same save.
class Garage : public SavedGamePlay {
 protected:
  // Expected names, prices and ids are read from here, so those checks follow the data. Indexes
  // start at 0 while the buttons start at 1: spoilerList.at(1) is PartList/Item2.
  Catalogue catalogue = loadCatalogue();

  // Tests call start() again halfway to restart the game on the same save, so what they check
  // after it has come through the store.
  void SetUp() override { start(); }
  // Looked up at each call and not kept, because a restart in the middle of a test would leave a
  // stored reference pointing at the previous game.
  GarageManager& garage() { return *GarageManager::instance; }
  // The garage's active car is the one on show, which need not be owned: after NextCar its
  // purchased() can be false while PlayerPrefsManager::ActiveCarId() still names the car in use.
  CarProperties& shown() { return *garage().activeCarProperties(); }
  const CarData& car(std::size_t i) { return catalogue.cars.at(i); }
  void openGarage() { ASSERT_TRUE(play->press("MainMenu/Garage")); }
  // Needs the garage open on an owned car. On a car not yet bought, Modify asks to buy it first
  // and the second press would not find its list.
  void openList(const char* kind) {
    ASSERT_TRUE(play->press("CarChange/Modify"));
    ASSERT_TRUE(play->press(std::string("Modification/") + kind));
  }
};

TEST_F(Garage, BuyingTheSecondCarWithExactlyItsPriceMakesItTheActiveCarForGood) {
  // Guards the literals below: the money set, "2,000 $" and the text on the buy button all assume
  // this price.
  ASSERT_EQ(car(1).price, 2000) << "the second car is priced for a first purchase";
  ASSERT_TRUE(PlayerPrefsManager::setMoney(2000));
  openGarage();
  EXPECT_EQ(play->label("CarChange/CarName"), car(0).name);
  EXPECT_FALSE(play->active("CarChange/UseCar")) << "the active car needs no use button";
  ASSERT_TRUE(play->press("CarChange/NextCar"));
  EXPECT_EQ(play->label("CarChange/CarName"), car(1).name);
  EXPECT_EQ(play->label("CarChange/CarState"), "2,000 $");
  EXPECT_EQ(play->label("CarChange/BuyCar"), "Buy\u00a0for\u00a02,000");  // kept in one piece

  ASSERT_TRUE(play->press("CarChange/BuyCar"));
  EXPECT_EQ(play->label("Dialog/Title"), "CONGRATULATIONS");
  ASSERT_TRUE(play->press("Dialog/Yes"));
  // 2000 - 2000 = 0: having exactly the price is enough. The next test covers the other side of
  // the limit with 1999.
  EXPECT_EQ(PlayerPrefsManager::money(), 0);
  EXPECT_EQ(play->label("TopBar/Money"), "0 $");
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), car(1).carId);
  // Buying also puts the car in use, so neither button has anything left to offer.
  EXPECT_FALSE(play->active("CarChange/BuyCar"));
  EXPECT_FALSE(play->active("CarChange/UseCar"));

  start();
  EXPECT_EQ(garage().activeCar()->getId(), car(1).carId) << "the bought car is shown first after a restart";
  EXPECT_TRUE(garage().activeCar()->purchased());
  openGarage();
  EXPECT_EQ(play->label("CarChange/CarState"), "IN USE");
  ASSERT_TRUE(play->press("CarChange/PreviousCar"));
  EXPECT_TRUE(play->active("CarChange/UseCar")) << "the first car is owned and can be used again";
}

TEST_F(Garage, ACarTooDearAsksToEarnMoneyAndTakesNothing) {
  ASSERT_TRUE(PlayerPrefsManager::setMoney(1999));
  openGarage();
  ASSERT_TRUE(play->press("CarChange/NextCar"));
  ASSERT_TRUE(play->press("CarChange/BuyCar"));
  EXPECT_EQ(play->label("Dialog/Description"), "You do not have enough money. Do you want to earn some?");
  EXPECT_EQ(PlayerPrefsManager::money(), 1999);
  EXPECT_FALSE(garage().activeCar()->purchased());

  // Trying to modify the car first offers to buy it; that purchase is refused the same way.
  ASSERT_TRUE(play->press("Dialog/No"));
  ASSERT_TRUE(play->press("CarChange/Modify"));
  EXPECT_EQ(play->label("Dialog/Description"), "Buy this car first to modify it.");
  // Two dialogs follow each other under the same name. This Yes accepts the purchase, which fails
  // because 1999 is less than 2000 and opens the second question; the next Yes answers that one.
  ASSERT_TRUE(play->press("Dialog/Yes"));
  EXPECT_EQ(play->label("Dialog/Description"), "You do not have enough money. Do you want to earn some?");
  ASSERT_TRUE(play->press("Dialog/Yes"));  // yes: back to the main menu, to play
  EXPECT_TRUE(play->active("MainMenu/Play"));
  EXPECT_FALSE(play->active("GarageView"));
  EXPECT_EQ(PlayerPrefsManager::money(), 1999);
  // The second car was on show all along, but looking at it must not change which car is saved as
  // the active one.
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), car(0).carId);
}

TEST_F(Garage, ABoughtSpoilerIsWornAndStaysOnTheCarAfterARestart) {
  // The reference stays valid across the restart below because it points into the fixture's own
  // catalogue and not into the game.
  const Spoiler& bought = car(0).parts.spoilerList.at(1);
  ASSERT_TRUE(PlayerPrefsManager::setMoney(bought.price));
  openGarage();
  openList("Spoiler");
  EXPECT_TRUE(play->active("PartList/Item1/Correct")) << "the stock spoiler is worn";
  EXPECT_FALSE(play->active("PartList/BuyPart"));
  EXPECT_FALSE(play->active("PartList/UsePart"));
  ASSERT_TRUE(play->press("PartList/Item2"));
  // A preview changes only the car on show. The part is not owned yet, which is why the buy button
  // appears.
  EXPECT_TRUE(shown().active<Spoiler>()->spoiler->activeSelf()) << "previewed on the car";
  EXPECT_TRUE(play->active("PartList/BuyPart"));
  ASSERT_TRUE(play->press("PartList/BuyPart"));
  EXPECT_EQ(PlayerPrefsManager::money(), 0);
  // Buying wears the part as well: the mark moves from the first item to the second without a
  // press on UsePart.
  EXPECT_TRUE(play->active("PartList/Item2/Correct"));
  EXPECT_FALSE(play->active("PartList/Item1/Correct"));
  EXPECT_FALSE(play->active("PartList/UsePart"));
  ASSERT_TRUE(play->press("Bottom/Back"));  // leaving the list keeps a fitted part
  EXPECT_EQ(shown().active<Spoiler>()->id, bought.id);

  start();
  EXPECT_EQ(shown().active<Spoiler>()->id, bought.id);
  // activeInHierarchy() also needs every parent to be active, so this shows that the car wearing
  // the spoiler is itself on show, which activeSelf() would not.
  EXPECT_TRUE(shown().active<Spoiler>()->spoiler->activeInHierarchy());
}

TEST_F(Garage, APreviewedPaintAndEngineGoBackWhenTheListIsLeftWithoutBuying) {
  const int money = 100;
  ASSERT_TRUE(PlayerPrefsManager::setMoney(money));
  openGarage();
  // Copied by value before the preview, since the material's own colour changes as soon as an item
  // is pressed.
  const lw::vec4 fitted = shown().bodyMesh->material().colour;
  openList("Paint");
  ASSERT_TRUE(play->press("PartList/Item3"));
  EXPECT_EQ(shown().bodyMesh->material().colour, car(0).parts.paintList.at(2).color);
  EXPECT_TRUE(play->active("PartList/BuyPart"));
  ASSERT_TRUE(play->press("PartList/BuyPart"));
  EXPECT_EQ(play->label("Dialog/Description"), "You do not have enough money. Do you want to earn some?");
  ASSERT_TRUE(play->press("Dialog/No"));
  // A refused purchase does not end the preview; leaving the list does.
  EXPECT_EQ(shown().bodyMesh->material().colour, car(0).parts.paintList.at(2).color) << "the preview stays";
  ASSERT_TRUE(play->press("Bottom/Back"));
  EXPECT_EQ(shown().bodyMesh->material().colour, fitted);

  // An engine tier shows its figures on the bars while it is previewed, and goes back too.
  const std::string stockSpeed = play->label("CarFeatures/TopSpeed/Value");
  // Back from the paint list leads to the modification menu, so the engine list is opened
  // directly; openList() would press Modify first.
  ASSERT_TRUE(play->press("Modification/Engine"));
  EXPECT_TRUE(play->active("CarFeatures"));
  ASSERT_TRUE(play->press("PartList/Item3"));
  EXPECT_NE(play->label("CarFeatures/TopSpeed/Value"), stockSpeed);
  ASSERT_TRUE(play->press("Bottom/Back"));
  EXPECT_EQ(play->label("CarFeatures/TopSpeed/Value"), stockSpeed);
  // Checked as well as the label, because the bars and the fitted engine are separate and both
  // must go back.
  EXPECT_EQ(shown().active<Engine>()->id, car(0).parts.engineList.front().id);
  EXPECT_EQ(PlayerPrefsManager::money(), money);
}

TEST_F(Garage, TheAirControlsShowOnlyWhileAnAirSuspensionIsPreviewedAndMoveTheShownCar) {
  const auto& suspensions = car(0).parts.suspensionList;
  // Finds the first suspension with air. If there is none the search stops at the list's size,
  // which the next check catches before an item name is built from it. An index of 2 would press
  // Item3.
  std::size_t air = 0;
  while (air < suspensions.size() && !suspensions[air].air) ++air;
  ASSERT_LT(air, suspensions.size()) << "the first car offers an air suspension";
  openGarage();
  openList("Suspension");
  EXPECT_FALSE(play->active("AirSuspension")) << "the stock suspension has no air";
  ASSERT_TRUE(play->press("PartList/Item" + std::to_string(air + 1)));
  ASSERT_TRUE(play->active("AirSuspension/FrontDown"));
  auto& control = *play->find("AirSuspension")->getComponent<AirSuspensionManager>();
  // Compares addresses: the controls must be tied to the very car on show, not to another with
  // equal values.
  EXPECT_EQ(control.car(), &shown());
  const float front = control.frontDistance;
  // The button acts while held, so the finger goes down, stays for half a second and is then
  // lifted by its id. The distance must drop by more than 0.03 from the value copied beforehand,
  // so a tiny change does not pass.
  const int finger = play->touch("AirSuspension/FrontDown");
  play->seconds(0.5);
  play->pointerUp(finger);
  play->frames(1);
  EXPECT_LT(control.frontDistance, front - 0.03f);
  ASSERT_TRUE(play->press("Bottom/Back"));
  EXPECT_FALSE(play->active("AirSuspension"));
}

TEST_F(Garage, APurchaseTheStoreCannotSaveIsToldAndCostsNothing) {
  ASSERT_TRUE(PlayerPrefsManager::setMoney(2000));
  openGarage();
  ASSERT_TRUE(play->press("CarChange/NextCar"));
  {
    // Holds the store's write lock as another program would, until the block ends. held() is
    // asserted first, since without the lock the purchase would simply be saved and the test would
    // prove nothing.
    lw::test::WriteLockHolder otherProgram(play->store().path());
    ASSERT_TRUE(otherProgram.held());
    ASSERT_TRUE(play->press("CarChange/BuyCar"));
  }
  EXPECT_EQ(play->label("Dialog/Description"), "The game could not save, so nothing has changed. Check the free space on the disk and try again.");
  // This is a notice and not a question, so it has a single button.
  EXPECT_FALSE(play->active("Dialog/No"));
  ASSERT_TRUE(play->press("Dialog/Yes"));
  EXPECT_EQ(PlayerPrefsManager::money(), 2000);
  EXPECT_FALSE(garage().activeCar()->purchased());
  EXPECT_TRUE(play->active("CarChange/BuyCar")) << "the player can try again";

  // Wearing a part is a store write too: one that does not land is told as well.
  ASSERT_TRUE(play->press("CarChange/PreviousCar"));
  openList("Spoiler");
  ASSERT_TRUE(play->press("PartList/Item2"));
  // This purchase goes through, which shows that the store takes writes again once the lock is
  // gone. It also leaves the first spoiler owned but not worn, the state in which UsePart is
  // offered.
  ASSERT_TRUE(play->press("PartList/BuyPart"));
  ASSERT_TRUE(play->press("PartList/Item1"));
  ASSERT_TRUE(play->active("PartList/UsePart"));
  {
    lw::test::WriteLockHolder otherProgram(play->store().path());
    ASSERT_TRUE(play->press("PartList/UsePart"));
  }
  EXPECT_TRUE(play->active("Dialog/Yes"));
  EXPECT_EQ(play->label("Dialog/Description"), "The game could not save, so nothing has changed. Check the free space on the disk and try again.");
  // Asks for the saved choice by car id and not for what the shown car wears, so it tells whether
  // the failed write left the store as it was.
  EXPECT_TRUE(car(0).parts.spoilerList.at(1).used(car(0).carId)) << "the bought spoiler is still the saved one";
}

/// A screen that remembers whether the menus were drawn when it was captured.
struct CaptureProbe : lw::ScreenCapture {
  // Starts as true, so the check after sharing also fails if no capture was ever made.
  bool menusShown = true;
  lw::RgbImage captureScreen() override {
    // Looked up at the moment of capture, because the menus are hidden for the picture only. A
    // missing canvas counts as hidden.
    const lw::SceneObject* canvas = lw::World::current().find(GarageManager::kCanvasName);
    menusShown = canvas && canvas->getComponent<lw::Canvas>()->enabled();
    // A picture of 2 by 2 pixels with three bytes each needs 12 bytes.
    return lw::RgbImage{2, 2, std::vector<uint8_t>(12, 200)};
  }
};

TEST_F(Garage, TheCarIsSeenAloneTurnedByDragAndStickAndSharedWithoutTheMenus) {
  openGarage();
  auto* view = play->world().findComponent<ShowroomCamera>();
  ASSERT_NE(view, nullptr);
  const float yaw = view->yaw();
  // The drag moves 200 to the right at a constant height, so it is yaw that must change, and by
  // more than 20.
  play->drag({1400, 500}, {1600, 500});
  EXPECT_GT(view->yaw(), yaw + 20) << "a drag to the right turns the view";
  const float pitch = view->pitch();
  play->input([] {
    lw::Input::gamepadConnected(0, "pad");
    lw::Input::gamepadAxisMoved(0, lw::GamepadAxis::RightY, 1);
  });
  play->seconds(0.1);
  EXPECT_GT(view->pitch(), pitch) << "the right stick turns it too";
  // Reads the car's own rotation and not the camera's, so the view turned by drag and stick cannot
  // pass for the turntable.
  const lw::quat before = garage().activeCar()->car->transform().rotation();
  play->seconds(0.5);
  EXPECT_NE(garage().activeCar()->car->transform().rotation(), before) << "the turntable turns the car";

  ASSERT_TRUE(play->press("CarChange/SeeCar"));
  EXPECT_FALSE(play->active("CarChange"));
  EXPECT_FALSE(play->active("CarFeatures"));
  CaptureProbe screen;
  lw::ScriptedShareSheet sheet;
  lw::ScreenCaptureService::install(&screen);
  lw::ShareService::install(&sheet);
  // Points the user cache directory into the test's folder so that the shared picture is written
  // there. It stays set through the two frames after the press, in which the picture is taken and
  // shared.
  setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  ASSERT_TRUE(play->press("Bottom/Share"));
  play->frames(2);
  lw::ScreenCaptureService::uninstall(&screen);
  lw::ShareService::uninstall(&sheet);
  unsetenv("XDG_CACHE_HOME");
  EXPECT_FALSE(screen.menusShown);
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(fs::path(sheet.shared[0]).filename(), lw::kShareScreenshotName);
  EXPECT_TRUE(fs::exists(sheet.shared[0]));
  // Hiding the menus must last for the capture alone, so the canvas has to be enabled again by
  // now.
  EXPECT_TRUE(play->world().find(GarageManager::kCanvasName)->getComponent<lw::Canvas>()->enabled());

  // Going back takes two steps: this one leaves the lone car for the garage, and the next leaves
  // the garage for the main menu.
  ASSERT_TRUE(play->press("Bottom/Back"));
  EXPECT_TRUE(play->active("CarChange"));
  EXPECT_FALSE(play->active("Bottom/Share"));
  play->tapKey(lw::Key::Escape);  // Escape is the back button too
  play->frames(1);
  EXPECT_TRUE(play->active("MainMenu/Play"));
  EXPECT_FALSE(play->active("GarageView"));
}

}  // namespace
}  // namespace laneway
