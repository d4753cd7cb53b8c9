// The time counter of the timed modes: the countdown image and the time bar, the time-over
// failure and its one extra time through the rebirth panel.
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/advertising.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/rebirth_panel.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {
constexpr const char* kTimeOver = "TIME_OVER";
constexpr const char* kAddTime = "ADD_TIME";
}  // namespace

lw::Sequence GameManager::TimeCounter(float value, std::string mode, lw::SpriteRef ico) {
  const float timeDefaultValue = value;
  levelModeStr = mode;
  levelModeIco = ico;
  while (value > 0) {
    value -= lw::Time::deltaTime();
    const float share = timeDefaultValue > 0 ? std::max(0.f, value) / timeDefaultValue : 0.f;
    if (timeImage) timeImage->setFillAmount(share * settings.timeImageFullShare);
    if (MinimapBarManager::instance) MinimapBarManager::instance->time.SetShare(share);
    co_await lw::nextFrame();
  }
  // A run that has already ended (a wreck or the finish while the clock ran out) keeps its
  // outcome: no offer, no second panel.
  if (runOver()) co_return;
  offerExtraTime(mode, ico);
}

void GameManager::offerExtraTime(const std::string& mode, lw::SpriteRef ico) {
  const bool offer = !rewardUsed && RebirthPanel::instance && !RebirthPanel::instance->pending() &&
                     lw::AdvertisingService::current().rewardedVideoReady();
  if (!offer) {
    failRun(localised(kTimeOver, TextTransform::UpperCase), mode, ico);
    return;
  }
  lw::Ref<GameManager> self(this);
  RebirthPanel::instance->Show(
      localisedFormat(kAddTime, {static_cast<int>(settings.rebirthExtraTime)}), [self, mode, ico](bool completed) {
        lw::Log::write("Completed: ", completed ? "True" : "False");
        if (!self) return;
        if (completed) {
          self->rewardUsed = true;
          self->startTimeCounter(self->settings.rebirthExtraTime, mode, ico);
          return;
        }
        lw::Time::setTimeScale(0);
        self->failRun(localised(kTimeOver, TextTransform::UpperCase), mode, ico);
      });
  stopTimeCounter();
}

}  // namespace laneway
