// Money and the active car in the store: defaults on an empty store, the scrambled money record,
// damaged money, and the active-car default with and without a garage.
#include "game/garage/player_prefs_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/garage/encryption.h"

namespace laneway {
namespace {

// The store on its own; the listeners the start-up makes are added by the tests that need them.
struct PlayerPrefs : ::testing::Test {
  PlayerPrefs() { lw::Prefs::setCurrent(&store); }
  ~PlayerPrefs() override { lw::Prefs::setCurrent(nullptr); }
  PlayerPrefsListeners& listeners() {
    if (!PlayerPrefsListeners::instance) world.createObject("PlayerPrefsListeners").addComponent<PlayerPrefsListeners>();
    return *PlayerPrefsListeners::instance;
  }
  lw::Prefs store{""};
  lw::World world;
};

TEST_F(PlayerPrefs, MoneyOnAnEmptyStoreIsZeroAndWritesNothing) {
  EXPECT_EQ(PlayerPrefsManager::MONEY_KEY, "875916245");
  EXPECT_EQ(PlayerPrefsManager::money(), 0);
  EXPECT_FALSE(store.hasKey("875916245"));
}

TEST_F(PlayerPrefs, MoneyIsStoredScrambledAndReadBack) {
  int displayed = 0;
  listeners().moneyChanged.add([&] { displayed = PlayerPrefsManager::money(); });
  PlayerPrefsManager::setMoney(0);
  const std::string zero = store.getString("875916245");
  EXPECT_EQ(zero.size(), 2u);
  EXPECT_EQ(zero[0], '0');
  for (int value : {2000, 0, 2147483647}) {
    PlayerPrefsManager::setMoney(value);
    EXPECT_EQ(PlayerPrefsManager::money(), value);
    EXPECT_EQ(displayed, value) << "the money display follows every write";
    EXPECT_EQ(Encryption::Decrypt(store.getString("875916245")), std::to_string(value));
    EXPECT_NE(store.getString("875916245"), std::to_string(value));
  }
}

TEST_F(PlayerPrefs, MoneyThatIsNoWholeNumberReadsZeroAndIsKept) {
  const struct {
    std::string plain;
    int money;
  } cases[] = {{"12a", 0}, {"", 0}, {"1.5", 0}, {"-", 0}, {" 12", 0}, {"99999999999999999999", 2147483647},
               // The game never saves less than 0: negative money is damage and reads as 0.
               {"-50000", 0}, {"-99999999999", 0}};
  for (const auto& c : cases) {
    const std::string damaged = Encryption::Encrypt(c.plain);
    store.setString("875916245", damaged);
    lw::LogCapture log;
    EXPECT_EQ(PlayerPrefsManager::money(), c.money) << c.plain;
    EXPECT_TRUE(log.contains("875916245")) << "the log names the key for " << c.plain;
    EXPECT_EQ(store.getString("875916245"), damaged) << "a read never rewrites the record";
  }
  store.setInt("875916245", 500);  // the right key with the wrong type
  EXPECT_EQ(PlayerPrefsManager::money(), 0);
  PlayerPrefsManager::setMoney(10);
  EXPECT_EQ(PlayerPrefsManager::money(), 10);
}

TEST_F(PlayerPrefs, ActiveCarWithoutGarageIsEmptyAndWritesNothing) {
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "");
  EXPECT_FALSE(store.hasKey("ActiveCarID"));
  listeners().firstGarageCarId = [] { return std::nullopt; };  // an empty garage
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "");
  EXPECT_FALSE(store.hasKey("ActiveCarID"));
}

TEST_F(PlayerPrefs, ActiveCarDefaultsToTheGaragesFirstCarOnce) {
  int asked = 0;
  listeners().firstGarageCarId = [&]() -> std::optional<std::string> {
    ++asked;
    return "car_first";
  };
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "car_first");
  EXPECT_EQ(store.getString("ActiveCarID"), "car_first") << "stored plain";
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "car_first");
  EXPECT_EQ(asked, 1) << "the second read comes from the store";
  PlayerPrefsManager::setActiveCarId("car_2");
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "car_2");
  EXPECT_EQ(store.getString("ActiveCarID"), "car_2");
}

TEST_F(PlayerPrefs, ActiveCarStoredWithoutGarageIsReturned) {
  store.setString("ActiveCarID", "car_7");
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), "car_7");
}

}  // namespace
}  // namespace laneway
