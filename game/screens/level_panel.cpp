/*
 * Shows the active level's goals and starts its modes. The builder at the end creates the widgets
 * and stores references to them in the panel; each time the panel is enabled, refresh() brings the
 * level up to date and writes its values into those widgets. Button clicks go through the panel's
 * event methods to LevelManager, which starts the mode. The earning switch and the density slider
 * write straight into the active level, so the level holds the settings and the widgets only
 * mirror them.
 */
#include "game/screens/level_panel.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/format.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/last_run.h"
#include "game/gameplay/level_manager.h"
#include "game/screens/menu_ui.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {

// Off is the same white with zero alpha: the image stays active and merely turns invisible, unlike
// the badges below, which are switched as objects.
const lw::Color kMarkOn{1, 1, 1, 1}, kMarkOff{1, 1, 1, 0};

void mark(const lw::Ref<lw::Image>& image, bool on) {
  if (image) image->color = on ? kMarkOn : kMarkOff;
}

/// A completion mark is a badge object: hidden or shown whole, its caption with it.
void showMark(const lw::Ref<lw::Image>& badge, bool on) {
  if (badge) badge->sceneObject().setActive(on);
}

void write(const lw::Ref<lw::Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

// The patterns pad with zeros to a fixed least width: a reward of 500 reads "0500$", a time of 90
// "0090" and a density of 5 "05%".
std::string rewardText(int reward) { return lw::formatNumber(reward, "0000") + "$"; }
std::string goalText(int value) { return lw::formatNumber(value, "0000"); }
std::string percentText(int value) { return lw::formatNumber(value, "00") + "%"; }

}  // namespace

// Null without a manager or an active level, so callers test the result before they use it.
Level* LevelPanel::level() const {
  return LevelManager::instance ? LevelManager::instance->activeLevel.get() : nullptr;
}

// Starting the panel turns earning on in the active level, whatever value it held before.
void LevelPanel::start() { FreeRideEarningMoney(true); }

// Filled again at each opening, because the level, its marks and the last run can change while the
// panel is hidden.
void LevelPanel::onEnable() { refresh(); }

void LevelPanel::refresh() {
  if (!LevelManager::instance) return;
  // Must come before level() is read: the update can move on to another level, and the rest of
  // this method has to describe that one.
  LevelManager::instance->UpdateActiveLevel();
  if (MenuUI::instance) MenuUI::instance->UpdateUI();  // the top bar names the level moved on to
  Level* l = level();
  if (!l) return;
  for (auto* image : {&driftCorrect, &parkCorrect, &checkpointCorrect, &highwayCorrect}) showMark(*image, false);
  showMark(checkpointCorrect, l->checkpoint.status() == LevelStatus::Completed);
  showMark(highwayCorrect, l->highway.status() == LevelStatus::Completed);
  showMark(parkCorrect, l->park.status() == LevelStatus::Completed);
  showMark(driftCorrect, l->drift.status() == LevelStatus::Completed);
  // The level stores half of the percentage on the slider, so a stored 40 sets it to 80. Setting
  // it without notice keeps FreeRideTrafficDensity from running and writing the value back into
  // the level.
  if (trafficDensity) trafficDensity->setValueWithoutNotify(float(l->freeRideTrafficDensity * 2));
  // Read back from the slider so that the label and the handle agree; without a slider the doubled
  // stored value is used.
  write(trafficDensityText, percentText(trafficDensity ? int(trafficDensity->value()) : l->freeRideTrafficDensity * 2));
  showEarning(l->freeRideEarningMoney);

  write(checkpointReward, rewardText(l->checkpoint.reward));
  write(checkpointTime, goalText(l->checkpoint.time));
  // The timed modes keep their traffic on the same half scale: 30 is shown as "60%".
  write(checkpointTraffic, percentText(l->checkpoint.traffic * 2));
  write(driftReward, rewardText(l->drift.reward));
  write(driftTime, goalText(l->drift.time));
  write(driftTraffic, percentText(l->drift.traffic * 2));
  write(driftScore, goalText(l->drift.driftScore));
  write(parkReward, rewardText(l->park.reward));
  write(parkTime, goalText(l->park.time));
  write(parkTraffic, percentText(l->park.traffic * 2));
  write(highwayReward, rewardText(l->highway.reward));
  write(highwayTime, goalText(l->highway.time));
  write(highwayTraffic, percentText(l->highway.traffic * 2));
  write(highwayDistance, goalText(l->highway.distance));
  write(highwayOvertake, goalText(l->highway.closeTransition));
  // Every value other than OneDirection is shown as two-way.
  write(highwayDirection,
        localised(l->highway.directions == HighwayDirections::OneDirection ? "ONE_WAY" : "TWO_WAY"));
  if (LevelManager::instance)
    write(levelTitle, localisedFormat("LEVEL_WITH_VALUE", {LevelManager::instance->findLevelNo(*l)}));
  // Decided at each refresh, so the button follows whether a run can be replayed at that moment.
  if (replayLastRun) replayLastRun->setActive(LastRun::instance && LastRun::instance->available());
}

void LevelPanel::ReplayLastRunEvent() {
  if (LastRun::instance) LastRun::instance->replay();
}

// The two pictures are opposites: exactly one is opaque after each call, provided both are set.
void LevelPanel::showEarning(bool on) {
  mark(earningMoneyOpen, on);
  mark(earningMoneyClose, !on);
}

void LevelPanel::startMode(LevelType mode) {
  if (LevelManager::instance) LevelManager::instance->StartLevelMode(mode);
}

// The button of a completed mode stays in place but its click does nothing. The goals of all four
// modes can be passed as a CompletionRecord, so this one test serves them all.
void LevelPanel::startTimed(LevelType mode, const CompletionRecord& record) {
  if (record.status() != LevelStatus::Completed) startMode(mode);
}

void LevelPanel::DriftEvent() {
  if (Level* l = level()) startTimed(LevelType::Drift, l->drift);
}
void LevelPanel::ParkEvent() {
  if (Level* l = level()) startTimed(LevelType::Park, l->park);
}
void LevelPanel::CheckpointEvent() {
  if (Level* l = level()) startTimed(LevelType::Checkpoint, l->checkpoint);
}
void LevelPanel::HighwayEvent() {
  if (Level* l = level()) startTimed(LevelType::Highway, l->highway);
}
// The free rides have no completion record, so they go to startMode directly and can be started
// again and again.
void LevelPanel::FreeOneWayEvent() { startMode(LevelType::FreeOneWay); }
void LevelPanel::FreeTwoWayEvent() { startMode(LevelType::FreeTwoWay); }
void LevelPanel::FreeRideEvent() { startMode(LevelType::FreeRide); }

// Without an active level only the picture changes and nothing is stored.
void LevelPanel::FreeRideEarningMoney(bool value) {
  if (Level* l = level()) l->freeRideEarningMoney = value;
  showEarning(value);
}

void LevelPanel::FreeRideTrafficDensity() {
  if (!trafficDensity) return;
  // The slider itself runs from 0, so the lower limit is kept here: a drag to 10 is put back to
  // 30, in the handle, the level and the label alike.
  float v = std::clamp(trafficDensity->value(), float(kDensityMin), float(kDensityMax));
  // This method is the slider's own change handler; a notifying set would call it again from
  // within.
  trafficDensity->setValueWithoutNotify(v);
  // Halving drops the fraction: 75 gives 37.5 and is stored as 37, which the next refresh shows as
  // 74.
  if (Level* l = level()) l->freeRideTrafficDensity = static_cast<int>(v * 0.5f);  // truncated toward zero
  // Written from the slider's value and not from the stored half, so the label reads 75% while the
  // player is dragging.
  write(trafficDensityText, percentText(static_cast<int>(lw::roundHalfEven(v))));
}

// --- the builder -----------------------------------------------------------------------------

namespace {

struct LevelPanelLook {
  float maxCardWidth = 420;   // reference pixels
  float cardHeight = 610;
  float rowHeight = 44;
  float titleHeight = 64;
  float markHeight = 40;
  float freeRideHeight = 200;
  float headerHeight = 100;
  lw::vec2 closeSize{220, 80};
  lw::vec2 replaySize{300, 80};  // the longest language's caption on one line
  lw::vec2 freeButtonSize{270, 90};
  float earningWidth = 340;
  float cardTitleSize = 38;  // reference pixels: two-word mode names fit on one line
  float sliderWidth = 420;
  float checkSize = 44, checkInset = 20;  // the earning switch's box
};

using Method = void (LevelPanel::*)();

// Binds a click to a panel method through a Ref, so a button that outlives the panel does nothing
// instead of calling into a destroyed object.
void onClick(lw::Button& b, LevelPanel& panel, Method m) {
  b.onClick.add([p = lw::Ref<LevelPanel>(&panel), m] {
    if (p) (p.get()->*m)();
  });
}

/// One goal line of a card: a caption on the left and the value on the right.
lw::Ref<lw::Text> goalRow(lw::SceneObject& card, const char* name, const char* key, float height) {
  lw::SceneObject& row = lw::ui::item(card, name, {0, height});
  keyLabel(row, "Caption", key, TextTransform::FirstLetterUpper, lw::TextRole::Small, lw::TextAlignment::Left);
  // The value starts empty and is written by refresh(), while the caption comes from its language
  // key.
  return &lw::ui::label(row, "Value", "", lw::TextRole::Body, lw::TextAlignment::Right);
}

// What modeCard hands back: buildCards copies the references into the panel's fields of that mode
// and uses `root` to add further rows.
struct Card {
  lw::SceneObject* root;
  lw::Ref<lw::Image> mark;
  lw::Ref<lw::Text> reward, time, traffic;
};

// Makes the part that all four modes share. Rows stand in the order they are added, so the goals
// of a single mode come after this call and cardButton comes last.
Card modeCard(lw::SceneObject& grid, const char* name, const char* titleKey, const LevelPanelLook& look) {
  const lw::Theme& th = lw::theme();
  lw::SceneObject& card = lw::ui::item(grid, name, {0, 0});
  lw::ui::box(card, th.panelInset);
  lw::ui::column(card, th.spacing / 3, lw::Padding::all(th.panelPadding / 2));
  keyLabel(lw::ui::item(card, "Title", {0, look.titleHeight}), "Text", titleKey, TextTransform::UpperCase,
           lw::TextRole::Heading)
      .fontSize = look.cardTitleSize;
  // The row keeps its height while the badge inside it is hidden, so completing a mode does not
  // shift the goal lines below.
  lw::SceneObject& markRow = lw::ui::item(card, "Mark", {0, look.markHeight});
  lw::SceneObject& badge = lw::ui::placed(markRow, "Badge", {0.5f, 0.5f}, {240, look.markHeight});
  auto& badgeImage = lw::ui::box(badge, th.positive.normal);
  keyLabel(badge, "Text", "COMPLETED", TextTransform::UpperCase, lw::TextRole::Small).color = th.text;
  Card c{&card, &badgeImage, nullptr, nullptr, nullptr};
  c.reward = goalRow(card, "Reward", "REWARD", look.rowHeight);
  c.reward->color = th.accent;
  c.time = goalRow(card, "Time", "TIME", look.rowHeight);
  c.traffic = goalRow(card, "Traffic", "TRAFFIC", look.rowHeight);
  return c;
}

// The empty spacer takes up the height left over and pushes the button to the foot of the card.
// Play buttons therefore line up although Park has three goal rows and Highway six.
void cardButton(lw::SceneObject& card, LevelPanel& panel, Method start, const LevelPanelLook& look) {
  lw::SceneObject& spacer = lw::ui::item(card, "Spacer", {0, 0});
  lw::ui::sizeInLayout(spacer, {0, 0}, {0, 1});
  onClick(keyButton(lw::ui::item(card, "Play", {0, look.closeSize.y}), "PLAY"), panel, start);
}

void buildCards(lw::SceneObject& body, LevelPanel& panel, const LevelPanelLook& look) {
  const lw::Theme& th = lw::theme();
  float width = lw::Canvas::size().x - 2 * th.panelPadding;
  // Four cards and the three gaps between them share the width, up to the limit. With padding 30
  // and spacing 20, a canvas 1920 wide gives (1860 - 60) / 4 = 450, cut to 420, while one 1600
  // wide gives 370.
  float cardWidth = std::min(look.maxCardWidth, (width - 3 * th.spacing) / 4);
  lw::SceneObject& cards = lw::ui::item(body, "Modes", {0, look.cardHeight});
  lw::ui::grid(cards, 4, {cardWidth, look.cardHeight}, th.spacing);

  Card cp = modeCard(cards, "Checkpoint", "CHECKPOINT", look);
  panel.checkpointCorrect = cp.mark;
  panel.checkpointReward = cp.reward;
  panel.checkpointTime = cp.time;
  panel.checkpointTraffic = cp.traffic;
  cardButton(*cp.root, panel, &LevelPanel::CheckpointEvent, look);

  Card dr = modeCard(cards, "Drift", "DRIFT", look);
  panel.driftCorrect = dr.mark;
  panel.driftReward = dr.reward;
  panel.driftTime = dr.time;
  panel.driftTraffic = dr.traffic;
  // Added between modeCard and cardButton, so the score stands under the shared goals and above
  // the button.
  panel.driftScore = goalRow(*dr.root, "Score", "SCORE", look.rowHeight);
  cardButton(*dr.root, panel, &LevelPanel::DriftEvent, look);

  Card pk = modeCard(cards, "Park", "PARK", look);
  panel.parkCorrect = pk.mark;
  panel.parkReward = pk.reward;
  panel.parkTime = pk.time;
  panel.parkTraffic = pk.traffic;
  cardButton(*pk.root, panel, &LevelPanel::ParkEvent, look);

  Card hw = modeCard(cards, "Highway", "HIGHWAY", look);
  panel.highwayCorrect = hw.mark;
  panel.highwayReward = hw.reward;
  panel.highwayTime = hw.time;
  panel.highwayTraffic = hw.traffic;
  // These three goals exist only for the highway mode, and refresh() fills them from its record.
  panel.highwayDistance = goalRow(*hw.root, "Distance", "DISTANCE", look.rowHeight);
  panel.highwayOvertake = goalRow(*hw.root, "Overtakes", "OVERTAKES", look.rowHeight);
  panel.highwayDirection = goalRow(*hw.root, "Direction", "DIRECTION", look.rowHeight);
  cardButton(*hw.root, panel, &LevelPanel::HighwayEvent, look);
}

// Builds the lower box: three buttons for the free rides, then the earning switch and the traffic
// density, all in one row. The widgets that refresh() and the handlers need are stored in the
// panel.
void buildFreeRides(lw::SceneObject& body, LevelPanel& panel, const LevelPanelLook& look) {
  const lw::Theme& th = lw::theme();
  lw::SceneObject& free = lw::ui::item(body, "FreeRides", {0, look.freeRideHeight});
  lw::ui::box(free, th.panelInset);
  lw::ui::column(free, th.spacing / 2, lw::Padding::all(th.panelPadding / 2));
  keyLabel(lw::ui::item(free, "Title", {0, 50}), "Text", "FREE_RIDE", TextTransform::UpperCase,
           lw::TextRole::Heading, lw::TextAlignment::Left);
  lw::SceneObject& row = lw::ui::item(free, "Row", {0, look.freeButtonSize.y});
  lw::ui::row(row, th.spacing).stretchAcross = false;
  onClick(keyButton(lw::ui::item(row, "FreeOneWay", look.freeButtonSize), "ONE_WAY", lw::ButtonKind::Secondary), panel,
          &LevelPanel::FreeOneWayEvent);
  onClick(keyButton(lw::ui::item(row, "FreeTwoWay", look.freeButtonSize), "TWO_WAY", lw::ButtonKind::Secondary), panel,
          &LevelPanel::FreeTwoWayEvent);
  onClick(keyButton(lw::ui::item(row, "FreeRide", look.freeButtonSize), "CITY", lw::ButtonKind::Secondary), panel,
          &LevelPanel::FreeRideEvent);

  // The earning switch: a check box (a filled box when on, an outline when off) and a caption.
  lw::SceneObject& earning = lw::ui::item(row, "EarningMoney", {look.earningWidth, look.freeButtonSize.y});
  lw::Button& earnButton = keyButton(earning, "EARN_MONEY", lw::ButtonKind::Secondary);
  // Makes room for the check box at the left: the caption moves by 44 + 20 = 64 units, and its
  // sizeDelta.x becomes -(44 + 40) = -84, the box with an inset on both sides.
  if (lw::Text* caption = lw::ui::buttonLabel(earnButton)) {
    auto* rt = caption->getComponent<lw::RectTransform>();
    rt->anchoredPosition.x = look.checkSize + look.checkInset;
    rt->sizeDelta.x = -(look.checkSize + look.checkInset * 2);
  }
  // Both pictures lie on the same spot, and showEarning() makes one of them visible. The pointer
  // to the panel's field in each tuple lets one loop body build and store both.
  for (auto [name, sprite, target] : {std::tuple{"On", lw::roundedBoxSprite(), &panel.earningMoneyOpen},
                                      std::tuple{"Off", lw::roundedOutlineSprite(), &panel.earningMoneyClose}}) {
    lw::SceneObject& o = lw::ui::placed(earning, name, {0, 0.5f}, lw::vec2(look.checkSize), {look.checkInset, 0});
    auto& img = o.addComponent<lw::Image>();
    img.sprite = sprite;
    img.type = lw::ImageType::Sliced;
    // The picture takes no pointer hits, so a press on the box reaches the button behind it.
    img.raycastTarget = false;
    *target = &img;
  }
  earnButton.onClick.add([p = lw::Ref<LevelPanel>(&panel)] {
    // The new value is the opposite of the flag in the level, not of the picture, so the switch
    // cannot drift away from what is stored.
    if (p && LevelManager::instance) p->FreeRideEarningMoney(!LevelManager::instance->activeLevel->freeRideEarningMoney);
  });

  lw::SceneObject& density = lw::ui::item(row, "Density", {look.sliderWidth, look.freeButtonSize.y});
  keyLabel(lw::ui::placed(density, "Caption", {0, 1}, {look.sliderWidth, 36}), "Text", "TRAFFIC_DENSITY",
           TextTransform::FirstLetterUpper, lw::TextRole::Small, lw::TextAlignment::Left);
  lw::SceneObject& slider = lw::ui::placed(density, "TrafficDensity", {0, 0}, {look.sliderWidth - 110, 44}, {0, 4});
  // The range starts at 0 and not at kDensityMin, so the handle's place along the track matches
  // the percentage; FreeRideTrafficDensity holds the lower limit.
  panel.trafficDensity = &lw::ui::slider(slider, 0, float(LevelPanel::kDensityMax), true);
  panel.trafficDensity->onValueChanged.add([p = lw::Ref<LevelPanel>(&panel)](float) {
    if (p) p->FreeRideTrafficDensity();
  });
  lw::SceneObject& text = lw::ui::placed(density, "TrafficDensityText", {1, 0}, {100, 52});
  panel.trafficDensityText = &lw::ui::text(text, "", lw::TextRole::Body, lw::TextAlignment::Right);
}

}  // namespace

LevelPanel& buildLevelPanel(lw::SceneObject& canvas) {
  const LevelPanelLook look;
  const lw::Theme& th = lw::theme();
  lw::SceneObject& root = lw::ui::fill(canvas, "LevelPanel");
  // Inactive while it is built: onEnable() calls refresh(), which should first run when all
  // references are set.
  root.setActive(false);
  auto& screen = root.addComponent<lw::UiScreen>();
  // One function serves both the screen's back action and the Back button below. It only hides the
  // panel, which can be opened again.
  screen.back = [r = lw::Ref<lw::SceneObject>(&root)] {
    if (r) r->setActive(false);
  };
  // Fully opaque, so the menu underneath does not show through.
  root.addComponent<lw::Image>().color = {0.04f, 0.05f, 0.08f, 1};
  lw::SceneObject& body = lw::ui::fill(root, "Body");
  lw::ui::column(body, th.spacing, lw::Padding::all(th.panelPadding));
  lw::SceneObject& header = lw::ui::item(body, "Header", {0, look.headerHeight});
  lw::SceneObject& back = lw::ui::placed(header, "Back", {0, 0.5f}, look.closeSize);
  lw::Button& backButton = keyButton(back, "BACK", lw::ButtonKind::Secondary);
  backButton.onClick.add(screen.back);
  auto& panel = root.addComponent<LevelPanel>();
  lw::SceneObject& replay = lw::ui::placed(header, "Replay", {1, 0.5f}, look.replaySize);
  onClick(keyButton(replay, "REPLAY_LAST_RUN", lw::ButtonKind::Secondary), panel, &LevelPanel::ReplayLastRunEvent);
  // Stays hidden until refresh() finds a run that can be replayed.
  replay.setActive(false);
  panel.replayLastRun = &replay;
  panel.levelTitle = &lw::ui::label(header, "Title", "", lw::TextRole::Title);
  buildCards(body, panel, look);
  buildFreeRides(body, panel, look);
  return panel;
}

}  // namespace laneway
