#pragma once
// The desktop's platform services in one place, for the composition root: the house
// advertising on a scene object kept across scene loads, push notifications started (the
// desktop only logs), the share sheet that hands files to xdg-open. Each is installed as the
// game's service (AdvertisingService, PushService, ShareService) while this object lives.
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/house_advertising.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/push_notifications.h"
#include "engine/platform/share_sheet.h"

namespace lw {

class SceneObject;

class DesktopServices {
 public:
  /// Needs a world (World::current()). `cards`: what the house advertisements show (empty:
  /// the service's own card).
  explicit DesktopServices(const PlatformSettings& settings, std::vector<HouseCard> cards = {});
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  HouseAdvertising* advertising() const { return advertising_.get(); }

 private:
  DesktopPushNotifications push_;
  DesktopShareSheet share_;
  Ref<HouseAdvertising> advertising_;
};

}  // namespace lw
