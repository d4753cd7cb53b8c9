#pragma once
// A frame-rate counter drawn over the game, toggled by a key: frames a second averaged over
// a short window, and the main loop's phases of the last frame in milliseconds.
#include "engine/core/component.h"
#include "engine/input/input.h"

namespace lw {
class Text;
}

namespace laneway {

struct FrameRateOverlaySettings {
  lw::Key toggleKey = lw::Key::F3;
  float averageSeconds = 0.5f;  // s of unscaled time a reading averages over
  bool visibleAtStart = false;
};

class FrameRateOverlay : public lw::Behaviour<FrameRateOverlay> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  FrameRateOverlaySettings settings;

  void awake() override;
  void update() override;
  bool visible() const;
  /// The text shown (kept up to date while hidden too, so it can be read in tests).
  const std::string& reading() const { return reading_; }

 private:
  lw::Ref<lw::SceneObject> panel_;
  lw::Ref<lw::Text> label_;
  float elapsed_ = 0;
  int frames_ = 0;
  std::string reading_;
};

}  // namespace laneway
