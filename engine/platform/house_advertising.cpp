/*
 * Runs house advertisements as a small state machine around `card_`. A show call builds the UI if
 * needed, refreshes the cards and brings the banner or a full-screen card up; update() then
 * animates the card and runs the rewarded countdown. Every way a full-screen card ends goes
 * through finish(), which restores time and input focus and queues the reward outcome. Queued
 * outcomes are handed out at the start of a later update(), or at once when the component is
 * destroyed.
 */
#include "engine/platform/house_advertising.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

namespace lw {
namespace {

constexpr Color kShade{0.02f, 0.03f, 0.05f, 0.92f};  // behind a full-screen card
constexpr Color kBannerColour{0.08f, 0.1f, 0.14f, 0.95f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBarColour{1.f, 0.78f, 0.2f, 1};
constexpr vec2 kCardSize{1100, 620};      // reference pixels
constexpr vec2 kCloseSize{96, 96};        // reference pixels
constexpr float kTitleSize = 96, kBodySize = 44, kCountdownSize = 64, kBannerTextSize = 40;
constexpr float kPulseDepth = 0.025f;     // fraction the card's size breathes by
constexpr float kPulseRate = 3.f;         // rad/s of the breathing

RectTransform& element(SceneObject& o, vec2 anchorMin, vec2 anchorMax, vec2 position, vec2 size) {
  auto& rt = o.addComponent<RectTransform>();
  rt.setAnchors(anchorMin, anchorMax);
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

Image& filled(SceneObject& o, Color colour) {
  auto& image = o.addComponent<Image>();
  image.color = colour;
  return image;
}

Text& label(SceneObject& parent, const char* name, vec2 position, vec2 size, float fontSize) {
  SceneObject& o = parent.createChild(name);
  element(o, vec2{0.5f}, vec2{0.5f}, position, size);
  auto& text = o.addComponent<Text>();
  text.fontSize = fontSize;
  text.color = kWhite;
  // Text takes no pointer, so a press on the X reaches the button under it.
  text.raycastTarget = false;
  return text;
}

}  // namespace

void HouseAdvertising::awake() { AdvertisingService::install(this); }

void HouseAdvertising::onDestroy() {
  AdvertisingService::uninstall(this);
  // Order matters: finish() queues the outcome of a video still running, and deliverDue() then
  // hands it out, since no further update() will.
  if (card_ != Card::None) finish(false);
  deliverDue();  // the service goes away: every caller still hears its outcome
}

void HouseAdvertising::build() {
  // `cardObject_` is assigned last below and so marks the UI as built. Banner height and sort
  // order are read only during this one pass; changing them later has no effect.
  if (cardObject_) return;
  SceneObject& root = sceneObject().createChild("HouseAdvert");
  element(root, vec2{0}, vec2{1}, vec2{0}, vec2{0});
  root.addComponent<Canvas>().sortOrder = settings.sortOrder;

  SceneObject& banner = root.createChild("Banner");
  element(banner, vec2{0, 0}, vec2{1, 0}, vec2{0, settings.bannerHeight / 2}, vec2{0, settings.bannerHeight});
  filled(banner, kBannerColour);
  bannerText_ = &label(banner, "Line", vec2{0}, vec2{1800, settings.bannerHeight}, kBannerTextSize);
  banner.setActive(false);
  bannerObject_ = &banner;

  SceneObject& card = root.createChild("Card");
  element(card, vec2{0}, vec2{1}, vec2{0}, vec2{0});
  filled(card, kShade);  // catches every pointer: nothing under the card is pressed
  SceneObject& panel = card.createChild("Panel");
  element(panel, vec2{0.5f}, vec2{0.5f}, vec2{0}, kCardSize);
  cardPanel_ = &filled(panel, settings.cards.empty() ? HouseCard{}.colour : settings.cards.front().colour);
  title_ = &label(panel, "Title", vec2{0, 170}, vec2{kCardSize.x, 130}, kTitleSize);
  title_->bold = true;
  body_ = &label(panel, "Text", vec2{0, 20}, vec2{kCardSize.x - 80, 120}, kBodySize);
  countdown_ = &label(panel, "Countdown", vec2{0, -150}, vec2{300, 90}, kCountdownSize);
  SceneObject& bar = panel.createChild("Bar");
  element(bar, vec2{0, 0}, vec2{1, 0}, vec2{0, 20}, vec2{-80, 24});
  bar_ = &filled(bar, kBarColour);
  bar_->type = ImageType::Filled;
  bar_->raycastTarget = false;

  SceneObject& closeButton = card.createChild("Close");
  element(closeButton, vec2{1}, vec2{1}, vec2{-kCloseSize.x, -kCloseSize.y}, kCloseSize);
  filled(closeButton, vec4{0, 0, 0, 0.6f});
  closeButton.addComponent<Button>().onClick.add([this] { close(); });
  label(closeButton, "X", vec2{0}, kCloseSize, kBodySize);
  closeObject_ = &closeButton;
  card.setActive(false);
  cardObject_ = &card;
}

void HouseAdvertising::showBanner() {
  if (settings.advertisementsOff) return;
  build();
  refreshCards();
  banner_ = true;
  // The line is set only here, so a banner already up keeps its text until showBanner() is called
  // again. The default card reads "LANEWAY  -  Drive. Earn. Upgrade."
  if (!settings.cards.empty())
    bannerText_->setText(settings.cards.front().title + "  -  " + settings.cards.front().text);
  bannerObject_->setActive(true);
}

void HouseAdvertising::hideBanner() {
  banner_ = false;
  if (bannerObject_) bannerObject_->setActive(false);
}

void HouseAdvertising::showInterstitial() {
  if (settings.advertisementsOff || card_ != Card::None) return;
  open(Card::Interstitial);
}

bool HouseAdvertising::rewardedVideoReady() const {
  // The component must be active because the countdown advances only in update().
  return !settings.advertisementsOff && card_ == Card::None && isActiveAndEnabled();
}

// Each call ends in one of three ways: an inactive component answers false at once, a video that
// is not ready answers false on the next update(), and otherwise the callback waits in `pending_`
// until the card closes.
void HouseAdvertising::showRewardedVideo(RewardCallback done) {
  if (!isActiveAndEnabled()) {  // no frame of ours would answer it
    if (done) done(false);
    return;
  }
  if (!rewardedVideoReady()) {
    due_.push_back({std::move(done), false});  // answered on the next frame
    return;
  }
  pending_ = std::move(done);
  // A length of 0 or less still opens the card; the next update() finds nothing left and counts it
  // as watched.
  left_ = std::max(0.f, settings.videoSeconds);
  open(Card::Rewarded);
}

void HouseAdvertising::open(Card card) {
  build();
  refreshCards();
  card_ = card;
  shownFor_ = 0;
  // Saved before the scale becomes 0. Callers open a card only when none is in front; a second
  // open would save 0 here and leave the game frozen after closing.
  timeScaleBefore_ = Time::timeScale();
  Time::setTimeScale(0);
  Time::setApplicationFocused(false);
  showCardContent(0);
  const bool rewarded = card == Card::Rewarded;
  countdown_->sceneObject().setActive(rewarded);
  bar_->sceneObject().setActive(rewarded);
  if (rewarded) bar_->setFillAmount(1);
  cardObject_->setActive(true);
}

void HouseAdvertising::close() {
  if (card_ != Card::None) finish(false);
}

void HouseAdvertising::finish(bool watched) {
  // The outcome is queued, not called, so the callback runs after the time scale and focus below
  // are restored. An interstitial has no outcome to report.
  if (card_ == Card::Rewarded) due_.push_back({std::move(pending_), watched});
  // Leaves the slot empty whatever state the move left it in.
  pending_ = nullptr;
  card_ = Card::None;
  if (cardObject_) cardObject_->setActive(false);
  Time::setTimeScale(timeScaleBefore_);
  Time::setApplicationFocused(true);
}

// Rounds up, so 4.2 s left shows 5, and 0 appears only when the time has run out.
int HouseAdvertising::secondsShown() const { return static_cast<int>(std::ceil(std::max(0.0, left_))); }

void HouseAdvertising::refreshCards() {
  if (!settings.makeCards) return;
  std::vector<HouseCard> made = settings.makeCards();
  if (!made.empty()) settings.cards = std::move(made);
}

void HouseAdvertising::showCardContent(std::size_t index) {
  if (settings.cards.empty()) return;
  // The index wraps: with two cards, index 2 shows the first again.
  const HouseCard& c = settings.cards[index % settings.cards.size()];
  title_->setText(c.title);
  body_->setText(c.text);
  cardPanel_->color = c.colour;
}

void HouseAdvertising::deliverDue() {
  // The list is moved out first because a callback may ask for another video and so append to
  // `due_`. Such an entry waits for the next update() instead of disturbing this loop.
  std::vector<Due> due = std::move(due_);
  due_.clear();
  for (Due& d : due)
    if (d.done) d.done(d.watched);
}

void HouseAdvertising::update() {
  deliverDue();
  if (card_ == Card::None) return;
  // Real time, because the scaled clock stands still while a card is in front.
  const double dt = Time::unscaledDeltaTime();
  shownFor_ += dt;
  // The scale swings between 0.975 and 1.025, once in about 2.1 s.
  const float pulse = 1 + kPulseDepth * static_cast<float>(std::sin(kPulseRate * shownFor_));
  cardPanel_->transform().setLocalScale(vec3{pulse, pulse, 1});
  // Checked before the countdown, so a video that would run out in this same frame counts as not
  // watched.
  if (Time::quitRequested()) {
    Log::line("Advertising: the game is closing; the card in front counts as closed");
    finish(false);
    return;
  }
  // An interstitial has no countdown and stays until it is closed.
  if (card_ != Card::Rewarded) return;
  // With 1.7 s a card, 3.5 s shown gives index 2. A value of 0 or less keeps the first card up and
  // avoids the division.
  if (settings.cardSeconds > 0)
    showCardContent(static_cast<std::size_t>(shownFor_ / settings.cardSeconds));
  left_ = std::max(0.0, left_ - dt);
  countdown_->setText(std::to_string(secondsShown()));
  // 2.5 s left of 5 fills half the bar.
  bar_->setFillAmount(settings.videoSeconds > 0 ? static_cast<float>(left_ / settings.videoSeconds) : 0.f);
  if (left_ <= 0) finish(true);
}

}  // namespace lw
