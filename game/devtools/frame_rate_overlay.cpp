/*
 * Builds a small text canvas under its own object and refreshes it with a frame rate averaged over
 * a window of unscaled time, so it keeps counting while the game is paused. Hiding switches off
 * only the child canvas; update goes on measuring and storing the reading.
 */
#include "game/devtools/frame_rate_overlay.h"

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace laneway {

void FrameRateOverlay::awake() {
  // The overlay is its own canvas, drawn over every other one and never taking pointers.
  auto& canvas = sceneObject().createChild("FrameRateCanvas");
  canvas.addComponent<lw::RectTransform>();
  auto& c = canvas.addComponent<lw::Canvas>();
  c.sortOrder = 1000;
  c.receivesInput = false;
  auto& label = canvas.createChild("FrameRateText");
  auto& rt = label.addComponent<lw::RectTransform>();
  // Anchor and pivot share the top left corner, so the offset is 16 to the right and 12 down from
  // it.
  rt.setAnchors({0, 1}, {0, 1});
  rt.pivot = {0, 1};
  rt.anchoredPosition = {16, -12};
  rt.sizeDelta = {900, 40};
  auto& text = label.addComponent<lw::Text>();
  text.fontSize = 26;
  text.alignment = lw::TextAlignment::Left;
  text.color = {1, 1, 0.3f, 1};
  text.raycastTarget = false;
  label_ = &text;
  panel_ = &canvas;
  canvas.setActive(settings.visibleAtStart);
}

bool FrameRateOverlay::visible() const { return panel_ && panel_->activeSelf(); }

void FrameRateOverlay::update() {
  if (lw::Input::getKeyDown(settings.toggleKey) && panel_) {
    panel_->setActive(!panel_->activeSelf());
    // Shows the stored reading straight away instead of old text until the window ends.
    if (label_ && visible()) label_->setText(reading_);
  }
  elapsed_ += lw::Time::unscaledDeltaTime();
  ++frames_;
  // Frames are divided by the time really elapsed, overshoot included: 30 frames in 0.5 s read as
  // 60 FPS.
  if (elapsed_ < settings.averageSeconds) return;
  const lw::Engine* engine = lw::Engine::current();
  lw::FrameProfile p = engine ? engine->profile() : lw::FrameProfile{};
  char line[160];
  std::snprintf(line, sizeof line, "%.0f FPS  frame %.1f ms  physics %.1f  update %.1f  draw %.1f",
                frames_ / elapsed_, p.total, p.physics, p.update, p.draw);
  reading_ = line;  // in its kept room; the hidden label is left alone (its copy would allocate)
  if (label_ && visible()) label_->setText(reading_);
  elapsed_ = 0;
  frames_ = 0;
}

}  // namespace laneway
