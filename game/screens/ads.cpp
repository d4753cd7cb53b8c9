/*
 * Forwards the static calls to the service held by the one kept instance. Each call looks the
 * service up again through current(), so one put in or taken out during the run counts from the
 * next call.
 */
#include "game/screens/ads.h"

#include "engine/core/single_instance.h"

namespace laneway {

void Advertising::awake() {
  // Read before the claim, which may fill `instance`, so only an object that found none is kept.
  const bool first = !instance;
  if (lw::claimInstance(instance, *this) && first) lw::World::current().keepAcrossLoads(sceneObject());
}
void Advertising::onDestroy() { lw::releaseInstance(instance, *this); }

AdvertisingService* Advertising::current() { return instance ? instance->service.get() : nullptr; }

void Advertising::ShowBanner() {
  if (auto* s = current()) s->showBanner();
}
void Advertising::HideBanner() {
  if (auto* s = current()) s->hideBanner();
}
void Advertising::ShowInterstitial() {
  if (auto* s = current()) s->showInterstitial();
}
bool Advertising::RewardedVideoReady() { return current() && current()->rewardedVideoReady(); }
void Advertising::ShowRewardedVideo(std::function<void(bool)> watched) {
  if (auto* s = current()) s->showRewardedVideo(std::move(watched));
}

}  // namespace laneway
