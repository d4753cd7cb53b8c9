// Right of way where chains cross, worked out from the network alone: which chains of a
// grid's middle crossing conflict, and who may go first.
#include <gtest/gtest.h>

#include "tests/game/traffic_fixture.h"

namespace laneway {
namespace {

using test::chainNamed;

/// The middle crossing B2 of the street grid: turns named by where they come from and go.
struct MiddleCrossing : ::testing::Test {
  Waypoints net = test::streetGridNetwork();
  Crossings crossings;
  void SetUp() override { crossings.build(net, 3.1f); }
  int turn(const std::string& from, const std::string& onto) const {
    const WaypointRef c = chainNamed(net, "turn " + from + " to B2 onto B2 to " + onto);
    EXPECT_TRUE(c) << from << " onto " << onto;
    return c ? c->id : -1;
  }
  int westStraight() const { return turn("A2", "C2"); }
  int eastStraight() const { return turn("C2", "A2"); }
  int southStraight() const { return turn("B1", "B3"); }
  int westLeft() const { return turn("A2", "B3"); }
  int westRight() const { return turn("A2", "B1"); }
  int eastLeft() const { return turn("C2", "B1"); }
  int southRight() const { return turn("B1", "C2"); }
  bool conflict(int a, int b) const {
    const auto& list = crossings.conflictsOf(a);
    return std::find(list.begin(), list.end(), b) != list.end();
  }
};

TEST_F(MiddleCrossing, TurnsThatCrossOrMeetConflictAndOnlyTurnsAreGuarded) {
  EXPECT_FALSE(crossings.guarded(chainNamed(net, "A2 to B2")->id)) << "a street between crossings";
  EXPECT_TRUE(crossings.guarded(westStraight()));
  struct Case {
    const char* what;
    int a, b;
    bool conflict;
  };
  const Case cases[] = {
      {"straight across each other", westStraight(), southStraight(), true},
      {"a left turn across the oncoming straight", eastLeft(), westStraight(), true},
      {"two ways into one street", westRight(), eastLeft(), true},
      {"a straight and a right turn into the same street", westStraight(), southRight(), true},
      {"oncoming straights pass side by side", westStraight(), eastStraight(), false},
      {"ways out of one queue", westStraight(), westLeft(), false},
      {"right turns at opposite corners", westRight(), turn("C2", "B3"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(conflict(c.a, c.b), c.conflict);
    EXPECT_EQ(conflict(c.b, c.a), c.conflict) << "both ways round";
  }
  EXPECT_FALSE(conflict(westStraight(), westStraight()));
}

TEST_F(MiddleCrossing, TheFirstToAskGoesTheOthersWaitTheirTurnAndALapsedWaitIsForgotten) {
  int west = 0, south = 0, east = 0, westBehind = 0, eastTurning = 0, stuckInside = 0;  // the cars
  EXPECT_TRUE(crossings.request(westStraight(), &west, 0.0));
  EXPECT_TRUE(crossings.request(eastStraight(), &east, 0.05)) << "the oncoming way goes along";
  EXPECT_FALSE(crossings.request(southStraight(), &south, 0.1)) << "across a held way";
  EXPECT_FALSE(crossings.request(westStraight(), &westBehind, 0.2)) << "the south car has waited longer";
  crossings.release(westStraight(), &west);
  EXPECT_FALSE(crossings.request(southStraight(), &south, 0.3)) << "the oncoming car is still across it";
  crossings.release(eastStraight(), &east);
  EXPECT_TRUE(crossings.request(southStraight(), &south, 0.4)) << "its turn at last";
  EXPECT_FALSE(crossings.request(westStraight(), &westBehind, 0.4));

  // A car that asked once and went elsewhere holds nobody up for long.
  crossings.releaseAll(&south);
  EXPECT_TRUE(crossings.request(westStraight(), &westBehind, 0.5));
  EXPECT_FALSE(crossings.request(eastLeft(), &eastTurning, 0.6)) << "across the held way";
  crossings.release(westStraight(), &westBehind);
  int late = 0;
  EXPECT_FALSE(crossings.request(southStraight(), &late, 0.7)) << "the turning car asked first";
  EXPECT_TRUE(crossings.request(southStraight(), &late, 1.15)) << "its wait lapsed";

  // A car already inside holds its way without asking; the others yield to it.
  crossings.releaseAll(&late);
  crossings.claim(eastLeft(), &stuckInside);
  EXPECT_EQ(crossings.holders(eastLeft()), 1);
  EXPECT_FALSE(crossings.request(westStraight(), &west, 1.3));
}

}  // namespace
}  // namespace laneway
