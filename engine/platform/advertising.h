#pragma once
// The advertising service: a banner, full-screen interstitials and rewarded videos.
//
// Every call returns at once. A rewarded video's callback runs exactly once for every
// showRewardedVideo() call, whatever happens: true only when the video was watched to the
// end, false when it was closed early, could not be shown (none ready, advertisements off,
// another one in front) or the service went away while it showed. While a full-screen
// advertisement is in front the game is paused under it and does not have the input focus,
// as with a phone's advertising network.
//
// Forms: the house service of the desktop (house_advertising.h), the scripted service for
// tests (below), and the absent service that the game talks to when none is installed: it
// shows nothing, never has a video ready and answers a video request with false at once.
#include <functional>
#include <vector>

#include "engine/platform/service_slot.h"

namespace lw {

class Advertising {
 public:
  using RewardCallback = std::function<void(bool watchedToTheEnd)>;
  virtual ~Advertising() = default;

  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual bool bannerShown() const = 0;
  virtual void showInterstitial() = 0;
  virtual bool rewardedVideoReady() const = 0;
  virtual void showRewardedVideo(RewardCallback done) = 0;
  /// True while a full-screen advertisement is in front.
  virtual bool showing() const = 0;
};

/// No advertising network: nothing shows, no video is ever ready.
class AbsentAdvertising : public Advertising {
 public:
  void showBanner() override {}
  void hideBanner() override {}
  bool bannerShown() const override { return false; }
  void showInterstitial() override {}
  bool rewardedVideoReady() const override { return false; }
  /// Calls `done(false)` at once: no video can be shown.
  void showRewardedVideo(RewardCallback done) override;
  bool showing() const override { return false; }
};

/// The service the game calls (Advertising::current() is AbsentAdvertising until installed).
using AdvertisingService = ServiceSlot<Advertising, AbsentAdvertising>;

/// For tests: records what the game asked for; a test decides when and how a video ends.
class ScriptedAdvertising : public Advertising {
 public:
  bool videoReady = true;  // what rewardedVideoReady() answers
  int bannerShows = 0, bannerHides = 0, interstitials = 0, videoRequests = 0;

  void showBanner() override;
  void hideBanner() override;
  bool bannerShown() const override { return banner_; }
  void showInterstitial() override { ++interstitials; }
  bool rewardedVideoReady() const override { return videoReady; }
  /// Keeps the callback until finishVideo(); when no video is ready it answers false at once.
  void showRewardedVideo(RewardCallback done) override;
  bool showing() const override { return !pending_.empty(); }

  /// Ends the oldest video in front with this outcome; false when none was in front.
  bool finishVideo(bool watchedToTheEnd);

 private:
  bool banner_ = false;
  std::vector<RewardCallback> pending_;
};

}  // namespace lw
