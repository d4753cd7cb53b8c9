#pragma once
// What the screens ask of the advertising service: the banner while loading or paused, an
// interstitial on the failed panel, and a rewarded video for the rebirth offer. Every call
// returns at once and does nothing while no service is installed (the service is absent).
#include <functional>
#include <memory>

#include "engine/core/component.h"

namespace laneway {

class AdvertisingService {
 public:
  virtual ~AdvertisingService() = default;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void showInterstitial() = 0;
  virtual bool rewardedVideoReady() = 0;
  /// `watched` is called once: true when the video played to its end.
  virtual void showRewardedVideo(std::function<void(bool watched)> watched) = 0;
};

/// Holds the installed service for the whole run; one instance, kept across scene loads.
class Advertising : public lw::Behaviour<Advertising> {
 public:
  static inline lw::Ref<Advertising> instance;
  std::shared_ptr<AdvertisingService> service;

  void awake() override;
  void onDestroy() override;

  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial();
  static bool RewardedVideoReady();
  /// With no service the callback is never called (no video could be shown).
  static void ShowRewardedVideo(std::function<void(bool watched)> watched);

 private:
  static AdvertisingService* current();
};

}  // namespace laneway
