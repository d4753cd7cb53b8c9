// The texts beside the garage's performance bars, and the bars' fills staying in range.
#include <gtest/gtest.h>

#include "engine/ui/graphics.h"
#include "game/garage/showroom/performance_bars.h"
#include "tests/game/catalogue_fixture.h"

namespace laneway {
namespace {

TEST(PerformanceBarTexts, ReadAsThePlayerSeesThem) {
  struct Case {
    float figure, fullScale;
    const char* text;
  } cases[] = {
      {1.2f, 2.5f, "%48"},     // a road grip of 1.2
      {200, 4000, "%05"},      // at least two digits
      {4000, 4000, "%100"},    // the full bar
      {0, 2.5f, "%00"},        // a missing part reads 0
      {8000, 7000, "%114"},    // above the bar's scale: the true number
  };
  for (const Case& c : cases) EXPECT_EQ(percentText(c.figure, c.fullScale), c.text) << c.figure;
  EXPECT_EQ(speedText(250.9f), "250 KMH") << "cut, not rounded";
  EXPECT_EQ(speedText(0), "0 KMH");
  EXPECT_EQ(speedText(512.f), "512 KMH");
}

struct FeatureBarGlide : testing::StoreWorld {};

TEST_F(FeatureBarGlide, FillsGlideToTheirTargetsAndNeverLeaveTheBar) {
  lw::SceneObject& o = world.createObject("Bar");
  auto& bar = o.addComponent<FeatureBar>();
  lw::Image& now = o.createChild("Now").addComponent<lw::Image>();
  bar.active = &now;
  bar.setMaxValue(400);
  bar.setActiveValue(500);  // above the full scale
  bar.setIncreaseValue(200);
  frame();
  EXPECT_GT(bar.activeShown(), 0.f);
  EXPECT_LT(bar.activeShown(), 400.f) << "a glide, not a jump";
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_FLOAT_EQ(bar.activeShown(), 400.f);
  EXPECT_FLOAT_EQ(now.fillAmount(), 1.f);
  EXPECT_NEAR(bar.increaseShown(), 200.f, 0.5f);
  bar.setActiveValue(-10);  // a missing part: the fill shrinks to the bar's start
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_FLOAT_EQ(bar.activeShown(), 0.f);
}

}  // namespace
}  // namespace laneway
