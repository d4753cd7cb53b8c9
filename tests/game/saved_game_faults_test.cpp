// What a player's machine does to the saved game, played through the purchase and reward
// paths: a full disk, another program holding the store's lock, stored values that make no
// sense, and an active car the garage no longer has. None may be answered as success, lose
// the player's things, or leave the money display showing what is not saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/garage/car.h"
#include "game/garage/car_properties.h"
#include "game/garage/parts.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/saved_records.h"
#include "game/gameplay/level.h"
#include "tests/support/store_faults.h"

namespace laneway {
namespace {

namespace fs = std::filesystem;

// A store file of its own (a short lock wait, so the lock case stays quick) as the game's store.
struct SavedGameFaults : ::testing::Test {
  // The directory is emptied first, so a store left by an earlier run with the same process id and
  // test name cannot leak in. The store becomes current before any test body runs, because the
  // purchase code reaches it through that global and not through the fixture.
  SavedGameFaults() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<lw::Prefs>(path, lw::PrefsSettings{.busyTimeoutMs = 50});
    lw::Prefs::setCurrent(store.get());
    auto& listeners = world.createObject("PlayerPrefsListeners").addComponent<PlayerPrefsListeners>();
    listeners.moneyChanged.add([this] { displayedMoney = PlayerPrefsManager::money(); });
  }
  ~SavedGameFaults() override {
    // The global holds a raw pointer to a store this fixture owns, so it is cleared before the
    // store is destroyed.
    lw::Prefs::setCurrent(nullptr);
    store.reset();
    fs::remove_all(dir);
  }
  // The saved game as a restarted game finds it.
  void reopen() {
    // The assignment below builds the new store before it destroys the old one, so for a moment
    // both have the file open. Clearing the global first keeps it from pointing at the old store
    // as that goes away.
    lw::Prefs::setCurrent(nullptr);
    store = std::make_unique<lw::Prefs>(path);
    lw::Prefs::setCurrent(store.get());
  }
  // Each call makes a fresh object, so an answer from purchased() has to come from the store and
  // not from a brake that remembers its own purchase.
  static Brake brake(const std::string& id, int price) {
    Brake b;
    b.id = id;
    b.price = price;
    return b;
  }

  // The process id and test name keep tests running side by side apart. Members initialise in
  // declaration order, so this must stay above path, which is built from it.
  fs::path dir = fs::temp_directory_path() / ("lw_saved_faults_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string path = (dir / "prefs.sqlite").string();
  std::unique_ptr<lw::Prefs> store;
  lw::World world;  // holds the listeners the start-up makes
  // Starts at a value no test saves, so a match with the saved money proves the listener ran.
  int displayedMoney = -1;
};

TEST_F(SavedGameFaults, APurchaseOnAFullDiskAnswersSaveFailedAndTheNextOnesSave) {
  ASSERT_TRUE(PlayerPrefsManager::setMoney(10000));
  {
    // The limit lasts until the inner scope closes. The starting money is saved before it, so the
    // failures below come from the limit alone.
    lw::test::FileSizeLimit full(lw::test::FileSizeLimit::noRoomAfter(path));
    for (const char* id : {"brake-1", "brake-2", "brake-3"}) {
      EXPECT_EQ(brake(id, 1000).Buy(), PurchaseResult::SaveFailed) << id;
      EXPECT_FALSE(brake(id, 1000).purchased());
    }
    EXPECT_EQ(PlayerPrefsManager::money(), 10000) << "no money taken";
    EXPECT_EQ(displayedMoney, 10000) << "the money shown is what is saved";
    Drift drift;
    drift.id = "L1-drift";
    drift.reward = 500;
    EXPECT_FALSE(drift.completed()) << "a reward that could not be saved is not paid";
    EXPECT_EQ(drift.status(), LevelStatus::InComplete);
  }
  // Space came back: purchases save again and survive a restart.
  EXPECT_EQ(brake("brake-4", 1000).Buy(), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(brake("brake-5", 1000).Buy(), PurchaseResult::PurchaseSuccessful);
  reopen();
  EXPECT_TRUE(brake("brake-4", 1000).purchased());
  EXPECT_TRUE(brake("brake-5", 1000).purchased());
  EXPECT_FALSE(brake("brake-1", 1000).purchased());
  // Two purchases got through: 10000 - 2 * 1000 = 8000. The three refused ones cost nothing.
  EXPECT_EQ(PlayerPrefsManager::money(), 8000);
}

TEST_F(SavedGameFaults, APurchaseWhileAnotherProgramHoldsTheLockAnswersSaveFailed) {
  ASSERT_TRUE(PlayerPrefsManager::setMoney(3000));
  {
    lw::test::WriteLockHolder other(path);
    // Without the lock the purchase would simply succeed, and the test would say nothing about a
    // busy store.
    ASSERT_TRUE(other.held());
    EXPECT_EQ(brake("brake-1", 1000).Buy(), PurchaseResult::SaveFailed);
    Drift drift;
    drift.id = "L1-drift";
    drift.reward = 500;
    EXPECT_FALSE(drift.completed());
  }
  EXPECT_FALSE(brake("brake-1", 1000).purchased()) << "not owned";
  EXPECT_EQ(PlayerPrefsManager::money(), 3000) << "and not paid for";
  EXPECT_EQ(brake("brake-1", 1000).Buy(), PurchaseResult::PurchaseSuccessful) << "the lock is gone: it saves";
  EXPECT_EQ(PlayerPrefsManager::money(), 2000);
}

TEST_F(SavedGameFaults, AGarbagePurchaseRecordIsNamedAndKeptEvenWhenBoughtOver) {
  const std::string garbage = "x7Qz";
  ASSERT_TRUE(store->setString("brake-1", garbage));
  // Capture has to start before the first read, since the bad record is logged just once.
  lw::LogCapture log;
  EXPECT_FALSE(brake("brake-1", 1000).purchased());
  EXPECT_TRUE(log.contains("\"brake-1\"") && log.contains(garbage)) << "one line names the key and the value";
  EXPECT_EQ(store->getString("brake-1"), garbage) << "a read never rewrites it";
  EXPECT_FALSE(brake("brake-1", 1000).purchased());
  EXPECT_EQ(log.lines().size(), 1u) << "named once, not at every look";
  ASSERT_TRUE(PlayerPrefsManager::setMoney(1000));
  EXPECT_EQ(brake("brake-1", 1000).Buy(), PurchaseResult::PurchaseSuccessful);
  EXPECT_EQ(store->getString("brake-1#unreadable"), garbage) << "kept beside the new record for a later fix";
}

TEST_F(SavedGameFaults, NegativeMoneyReadsZeroAndItsTextIsKept) {
  // Scrambled like a real record, so the text can be decoded and it is the negative amount that
  // gets rejected. The log shows the decoded number, while the store keeps the scrambled text.
  const std::string stored = saved::scramble("-50000");
  ASSERT_TRUE(store->setString(PlayerPrefsManager::MONEY_KEY, stored));
  lw::LogCapture log;
  EXPECT_EQ(PlayerPrefsManager::money(), 0);
  EXPECT_TRUE(log.contains(PlayerPrefsManager::MONEY_KEY) && log.contains("-50000"));
  EXPECT_EQ(store->getString(PlayerPrefsManager::MONEY_KEY), stored);
  EXPECT_EQ(brake("brake-1", 10).Buy(), PurchaseResult::DeficientMoney);
}

TEST_F(SavedGameFaults, AnUnknownActiveCarShowsTheFirstBoughtCarWithoutRewritingIt) {
  std::vector<Car> garage;
  for (auto [id, price] : {std::pair{"car-a", 0}, std::pair{"car-b", 900}, std::pair{"car-c", 500}}) {
    lw::SceneObject& object = world.createObject(id);
    object.setActive(false);
    object.addComponent<CarProperties>().carId = id;
    garage.push_back(Car{price, &object});
  }
  // Exactly the price of car-c. At 900, car-b stays unbought, so the searches below have a car to
  // skip.
  ASSERT_TRUE(PlayerPrefsManager::setMoney(500));
  ASSERT_EQ(garage[2].Buy(), PurchaseResult::PurchaseSuccessful);
  ASSERT_TRUE(garage[2].Use());
  // The result points into the vector, so these address checks hold only while garage is not
  // resized.
  EXPECT_EQ(findActiveCar(garage), &garage[2]);

  ASSERT_TRUE(PlayerPrefsManager::setActiveCarId("car-retired"));
  lw::LogCapture log;
  EXPECT_EQ(findActiveCar(garage), &garage[0]) << "the first bought car (the free one)";
  EXPECT_TRUE(log.contains("ActiveCarID") && log.contains("car-retired"));
  EXPECT_EQ(store->getString("ActiveCarID"), "car-retired") << "unchanged until the player chooses";
  // Car-a counted as bought because its price was 0. At 100 it has no purchase to show, and car-b
  // was not bought either, so the search reaches index 2.
  garage[0].price = 100;  // now car-c is the first bought car
  EXPECT_EQ(findActiveCar(garage), &garage[2]);
  EXPECT_EQ(findActiveCar({}), nullptr);
}

}  // namespace
}  // namespace laneway
