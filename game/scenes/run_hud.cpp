#include "game/scenes/run_hud.h"

#include <algorithm>
#include <memory>

#include "engine/ui/events.h"
#include "engine/ui/theme.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/run/counter_pop.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {

struct RunHudLook {
  lw::vec2 barsOffset{0, -28};      // reference pixels below the top edge
  lw::vec2 barSize{420, 30};
  float captionWidth = 150;
  float captionGap = 8;             // between a caption and its bar
  float rowHeight = 40;
  float barsPadding = 16;
  lw::vec2 countdownSize{130, 130};
  float countdownGap = 24;          // between the ring and the bars' panel
  lw::vec2 driftScoreSize{600, 110};
  float driftScoreHeight = 0.72f;   // of the screen's height
  lw::vec2 counterSize{760, 64};   // the longest counter text (Spanish) on one line
  float counterGap = 12;
  lw::vec2 wrongWaySize{900, 120};
  lw::vec2 handbrakeSize{370, 110};
  lw::vec2 handbrakeOffset{-60, 330};  // above the pedals
  lw::vec4 barTrack{0, 0, 0, 0.45f};
  lw::vec4 barFrame{1, 1, 1, 0.7f};
  lw::vec4 panel{0.09f, 0.11f, 0.16f, 0.85f};  // the bars' and counters' backing: the street shows faintly
  lw::vec4 timeColour{0.3f, 0.75f, 1, 1};
  lw::vec4 scoreColour{1.0f, 0.74f, 0.16f, 1};
  lw::vec4 healthColour{0.3f, 0.85f, 0.4f, 1};
  lw::vec4 countdownColour{0.3f, 0.75f, 1, 0.9f};
  lw::vec4 wrongWayColour{1, 0.25f, 0.2f, 1};
};

/// One top bar in the bars' column: the filled image itself carries its caption (left of it,
/// in the column's padding) and its frame, so that switching the bar off hides all of it and
/// the bars below close up.
lw::Image& bar(lw::SceneObject& column, const char* name, const char* captionKey, lw::vec4 colour) {
  const RunHudLook look;
  lw::SceneObject& track = lw::ui::item(column, name, look.barSize);
  auto& fill = track.addComponent<lw::Image>();
  fill.type = lw::ImageType::Filled;
  fill.fillMethod = lw::FillMethod::Horizontal;
  fill.color = colour;
  fill.raycastTarget = false;
  fill.setFillAmount(1);
  auto& frame = lw::ui::fill(track, "Frame").addComponent<lw::Image>();
  frame.sprite = lw::roundedOutlineSprite();
  frame.type = lw::ImageType::Sliced;
  frame.color = look.barFrame;
  frame.raycastTarget = false;
  lw::SceneObject& caption = lw::ui::placed(track, "Caption", {0, 0.5f}, {look.captionWidth - look.captionGap, look.barSize.y},
                                            {-look.captionWidth, 0});  // as tall as the bar: nothing of it hangs out
  lw::ui::box(caption, look.panel);
  // The text's line is taller than the bar; centred on the box, its letters sit in the middle.
  lw::SceneObject& text = lw::ui::placed(caption, "Text", {0.5f, 0.5f}, {look.captionWidth, look.rowHeight});
  keyText(text, captionKey, TextTransform::UpperCase, lw::TextRole::Small, lw::TextAlignment::Center);
  return fill;
}

/// A white ring with a soft edge, tinted by the image's colour: the countdown's dial.
lw::SpriteRef ringSprite() {
  constexpr int kSize = 128;
  constexpr float kOuter = 0.5f, kInner = 0.34f;  // of the size
  auto bitmap = std::make_shared<lw::Bitmap>();
  bitmap->width = bitmap->height = kSize;
  bitmap->rgba.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float r = glm::length((lw::vec2(x, y) + 0.5f) / float(kSize) - 0.5f);
      const float edge = std::clamp(std::min(kOuter - r, r - kInner) * kSize, 0.f, 1.f);
      uint8_t* px = &bitmap->rgba[std::size_t(y * kSize + x) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(255 * edge);
    }
  auto sprite = std::make_shared<lw::Sprite>();
  sprite->name = "countdown-ring";
  sprite->image = std::move(bitmap);
  return sprite;
}

/// A counter hangs below the bars' panel, left out of its column: it follows the panel's
/// bottom edge as bars hide and show, and pops about its own top centre.
lw::Text& counter(lw::SceneObject& barsPanel, const char* name, float below) {
  const RunHudLook look;
  lw::SceneObject& panel = lw::ui::placed(barsPanel, name, {0.5f, 0}, look.counterSize, {0, below});
  panel.getComponent<lw::RectTransform>()->pivot = {0.5f, 1};
  lw::ui::sizeInLayout(panel, look.counterSize).ignoreLayout = true;
  lw::ui::box(panel, look.panel);
  lw::Text& value = lw::ui::label(panel, "Value", "", lw::TextRole::Body);
  value.bold = true;
  return value;
}

}  // namespace

RunTopBars buildTopBars(lw::SceneObject& hudBar) {
  const RunHudLook look;
  RunTopBars bars;
  const lw::vec2 panelSize{look.captionWidth + look.barSize.x + 2 * look.barsPadding,
                           3 * look.rowHeight + 2 * look.barsPadding};
  lw::SceneObject& panel = lw::ui::placed(hudBar, "TopBars", {0.5f, 1}, panelSize, look.barsOffset);
  // As tall as the bars shown: each row is a bar with half a row's gap above and below it.
  const float rowGap = look.rowHeight - look.barSize.y;
  lw::ui::column(panel, rowGap,
                 {look.barsPadding + look.captionWidth, look.barsPadding, look.barsPadding + rowGap * 0.5f,
                  look.barsPadding + rowGap * 0.5f},
                 true);
  bars.time = &bar(panel, "Time", "TIME", look.timeColour);
  bars.score = &bar(panel, "Score", "SCORE", look.scoreColour);
  bars.health = &bar(panel, "Health", "HEALTH", look.healthColour);

  const float ringX = (panelSize.x + look.countdownSize.x) * 0.5f + look.countdownGap;  // right of the bars: the minimap is left
  lw::SceneObject& ring = lw::ui::placed(hudBar, "Countdown", {0.5f, 1}, look.countdownSize, {ringX, look.barsOffset.y});
  auto& dial = lw::ui::fill(ring, "Dial").addComponent<lw::Image>();  // the empty ring under the count
  dial.sprite = ringSprite();
  dial.color = look.barTrack;
  dial.raycastTarget = false;
  auto& countdown = lw::ui::fill(ring, "Count").addComponent<lw::Image>();
  countdown.sprite = dial.sprite;
  countdown.type = lw::ImageType::Filled;
  countdown.fillMethod = lw::FillMethod::Radial360;
  countdown.fillOrigin = 2;  // from the top
  countdown.color = look.countdownColour;
  countdown.raycastTarget = false;
  countdown.setFillAmount(0);
  bars.countdown = &countdown;

  lw::SceneObject& drift = lw::ui::placed(hudBar, "DriftScore", {0.5f, look.driftScoreHeight}, look.driftScoreSize);
  bars.driftScore = &lw::ui::text(drift, "", lw::TextRole::Title);
  bars.driftScore->color = lw::theme().accent;
  drift.setActive(false);
  bars.panel = &panel;
  return bars;
}

RunHudTexts buildRunHudTexts(lw::SceneObject& hudBar, lw::SceneObject& barsPanel) {
  const RunHudLook look;
  RunHudTexts texts;
  texts.distance = &counter(barsPanel, "DistanceCounter", -look.counterGap);
  texts.closeOvertakes = &counter(barsPanel, "OvertakeCounter", -2 * look.counterGap - look.counterSize.y);
  texts.closeOvertakeCounter = texts.closeOvertakes->sceneObject().parent();
  texts.closeOvertakeCounter->addComponent<CounterPop>();  // pops at each close overtake
  lw::SceneObject& wrongWay = lw::ui::placed(hudBar, "WrongWay", {0.5f, 0.6f}, look.wrongWaySize);
  texts.wrongWay = &keyText(wrongWay, "WRONG_WAY", TextTransform::UpperCase, lw::TextRole::Title);
  texts.wrongWay->color = look.wrongWayColour;
  wrongWay.setActive(false);
  return texts;
}

void buildHandbrakeButton(lw::SceneObject& hudBar, lw::Ref<GamePlayUIController> controller) {
  const RunHudLook look;
  lw::SceneObject& o = lw::ui::placed(hudBar, "Handbrake", {1, 0}, look.handbrakeSize, look.handbrakeOffset);
  lw::ui::box(o, lw::theme().secondary.normal, true);
  keyLabel(o, "Caption", "HANDBRAKE", TextTransform::UpperCase, lw::TextRole::Button);
  auto& events = o.addComponent<lw::PointerEvents>();
  events.down = [controller](const lw::PointerEvent&) {
    if (controller) controller->HandBrake(true);
  };
  events.up = [controller](const lw::PointerEvent&) {
    if (controller) controller->HandBrake(false);
  };
}

}  // namespace laneway
