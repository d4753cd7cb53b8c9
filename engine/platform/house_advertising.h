#pragma once
// The desktop's advertising service: house advertisements of the game's own, drawn with the
// engine's UI over everything else.
//   banner        a strip along the bottom of the screen with one card's line;
//   interstitial  a full-screen card with a close button ("HouseAdvert/Close");
//   rewarded      a full-screen card that cycles through the cards for `videoSeconds` of real
//                 time with a countdown and a bar; it counts as watched only when the countdown
//                 reaches 0; the close button ends it early (not watched).
// While a full-screen card is in front the time scale is 0 and the application does not have
// the input focus; both come back as they were when it closes, before the reward callback runs
// (on the frame after the close). Its cards are built at the first advertisement, with the
// settings as they are then. Put it on a scene object that is kept across scene loads; it
// installs itself as the game's advertising service while it lives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/advertising.h"
#include "engine/ui/graphics.h"

namespace lw {

class Text;
class Image;

struct HouseCard {
  std::string title;  // large, at the top of the card
  std::string text;   // one or two lines below it
  Color colour{0.16f, 0.42f, 0.78f, 1};
};

struct HouseAdvertisingSettings {
  bool advertisementsOff = false;  // nothing shows and no video is ever ready
  float videoSeconds = 5;          // s of real time a rewarded video runs
  float cardSeconds = 1.7f;        // s each card stays in the rewarded video
  float bannerHeight = 96;         // reference pixels
  int sortOrder = 10000;           // above every canvas of the game
  std::vector<HouseCard> cards{{"LANEWAY", "Drive. Earn. Upgrade."}};
  /// When set, asked for the cards each time an advertisement shows (so their texts follow
  /// the game's language); an empty answer keeps the cards there were.
  std::function<std::vector<HouseCard>()> makeCards;
};

class HouseAdvertising : public Behaviour<HouseAdvertising>, public Advertising {
 public:
  enum class Card { None, Interstitial, Rewarded };

  HouseAdvertisingSettings settings;

  void showBanner() override;
  void hideBanner() override;
  bool bannerShown() const override { return banner_; }
  void showInterstitial() override;
  bool rewardedVideoReady() const override;
  void showRewardedVideo(RewardCallback done) override;
  bool showing() const override { return card_ != Card::None; }

  Card cardInFront() const { return card_; }
  /// The close button: ends the card in front (a rewarded video as not watched).
  void close();
  /// Whole seconds left on the rewarded video's countdown, as it shows them.
  int secondsShown() const;

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  struct Due {
    RewardCallback done;
    bool watched = false;
  };
  void build();  // once, at the first advertisement
  void open(Card card);
  void finish(bool watched);
  void showCardContent(std::size_t index);
  void refreshCards();
  void deliverDue();

  Card card_ = Card::None;
  bool banner_ = false;
  double left_ = 0;        // s of the rewarded video still to run
  double shownFor_ = 0;    // s the card in front has shown
  float timeScaleBefore_ = 1;
  RewardCallback pending_;
  std::vector<Due> due_;   // outcomes for the next frame
  Ref<SceneObject> bannerObject_, cardObject_, closeObject_;
  Ref<Image> cardPanel_, bar_;
  Ref<Text> bannerText_, title_, body_, countdown_;
};

}  // namespace lw
