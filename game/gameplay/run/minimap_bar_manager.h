#pragma once
// The three bars at the top of the run's screen beside the minimap: time, score (progress) and
// health. Each bar is a filled image that glides toward the value it is given. The game manager
// switches them per mode; a shown health bar is what makes collisions damage the car.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/graphics.h"

namespace laneway {

struct ImageBar {
  static constexpr float kGlideRate = 0.2f;  // fill units per second of scaled time

  lw::Ref<lw::Image> bar;
  lw::SequenceHandle enumerator;     // the glide in progress
  lw::Ref<lw::Component> behaviour;  // runs the glides; set by Start
  float maxValue = 0;                // the fill amount at Start: the bar's full value

  void Start(lw::Component& owner);
  void SetActive(bool value);
  /// Glides toward `value` (fill units). One glide runs at a time and always aims at the
  /// latest value: a bar set every frame keeps one glide instead of starting one a frame.
  void SetValue(float value);
  /// SetValue with a share of the bar's full value.
  void SetShare(float share) { SetValue(share * maxValue); }
  /// Whether the image's object is active (logs "Activated").
  bool Activated() const;
  /// The bar's share: fill amount / maxValue.
  float getValue() const;
  float target() const { return target_; }

 private:
  lw::Sequence glide();
  float target_ = 0;
};

class MinimapBarManager : public lw::Behaviour<MinimapBarManager> {
 public:
  static inline lw::Ref<MinimapBarManager> instance;
  ImageBar time, score, health;

  void awake() override;
  void onDestroy() override;
  void onCloned(const lw::CloneMap& map) override;
  void EnableBar(bool timeBar, bool scoreBar, bool healthBar);
};

/// The score bar of the running scene set to a share of its full value (none: nothing).
void setScoreShare(float share);

}  // namespace laneway
