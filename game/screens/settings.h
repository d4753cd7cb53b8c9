#pragma once
// Settings: the graphics quality (kept and applied by SettingsManager, saved as the engine's
// quality index 1..3), the steering method, the music and effects volumes and the language.
// Every choice is saved and applied at once; the marks show what is saved.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

enum class Quality : int { Low = 0, Medium = 1, High = 2 };

class SettingsManager : public lw::Behaviour<SettingsManager> {
 public:
  static inline lw::Ref<SettingsManager> instance;
  static constexpr const char* kQualityKey = "QualityLevel";
  static constexpr int kDefaultQuality = 2;

  void awake() override;
  void start() override;
  void onDestroy() override;

  /// The saved quality index (2 when absent).
  int getQuality() const;
  void setQuality(Quality quality);
  /// Saves and applies `level` when it differs from the saved one.
  void setQuality(int level);
};

class SettingsPanel : public lw::Behaviour<SettingsPanel> {
 public:
  lw::Ref<lw::Image> qualityLow, qualityMedium, qualityHigh, steeringWheel, acceleration;
  lw::Ref<lw::Text> languageName;

  void onEnable() override { UpdateUI(); }

  void SetQualityLow();
  void SetQualityMedium();
  void SetQualityHigh();
  void SteeringWheelEvent();
  void AccelerationEvent();
  /// Makes the next language of the document active (the last is followed by the first).
  void NextLanguage();
  void UpdateUI();
};

/// Builds the settings panel (hidden) under a canvas.
SettingsPanel& buildSettingsPanel(lw::SceneObject& canvas);

}  // namespace laneway
