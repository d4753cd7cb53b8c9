/*
 * Answers a rewarded video request with false at once, or queues its callback until finishVideo()
 * delivers the outcome, oldest first.
 */
#include "engine/platform/advertising.h"

namespace lw {

void AbsentAdvertising::showRewardedVideo(RewardCallback done) {
  if (done) done(false);
}

void ScriptedAdvertising::showBanner() {
  ++bannerShows;
  banner_ = true;
}

void ScriptedAdvertising::hideBanner() {
  ++bannerHides;
  banner_ = false;
}

void ScriptedAdvertising::showRewardedVideo(RewardCallback done) {
  ++videoRequests;
  if (!videoReady) {
    if (done) done(false);
    return;
  }
  pending_.push_back(std::move(done));
}

bool ScriptedAdvertising::finishVideo(bool watchedToTheEnd) {
  if (pending_.empty()) return false;
  // Taken off the queue before it runs, since the callback may request another video and so grow
  // pending_, which could move its elements.
  RewardCallback done = std::move(pending_.front());
  pending_.erase(pending_.begin());
  if (done) done(watchedToTheEnd);
  return true;
}

}  // namespace lw
