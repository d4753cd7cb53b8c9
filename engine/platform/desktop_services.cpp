/*
 * Builds the advertising component on its own scene object and puts the push and share members
 * into their service slots, then undoes this on destruction.
 */
#include "engine/platform/desktop_services.h"

#include "engine/core/world.h"

namespace lw {

DesktopServices::DesktopServices(const PlatformSettings& settings, std::vector<HouseCard> cards) {
  World& world = World::current();
  SceneObject& o = world.createObject("AdvertisingService");
  world.keepAcrossLoads(o);
  HouseAdvertising& ads = o.addComponent<HouseAdvertising>();
  ads.settings.advertisementsOff = settings.advertisementsOff;
  // Still in time, because the component reads its cards only when an advertisement shows.
  if (!cards.empty()) ads.settings.cards = std::move(cards);
  advertising_ = &ads;
  PushService::install(&push_);
  ShareService::install(&share_);
  push_.start(settings.pushApplicationId);
}

DesktopServices::~DesktopServices() {
  // The slots hold plain pointers to members, so they are cleared before those members die.
  PushService::uninstall(&push_);
  ShareService::uninstall(&share_);
  if (advertising_ && World::exists()) World::current().destroy(advertising_->sceneObject());
}

}  // namespace lw
