#pragma once
// The loader: lives from the start scene to the end of the run and performs every scene
// change behind a loading screen with a progress bar, a percentage and a turning shape, with
// the banner advertisement shown while the scene loads. It sets the frame-rate target, holds
// the finished screen for `minLoadTime` and sets the time scale back to 1 after every load.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

struct LoaderSettings {
  int targetFrameRate = 60;          // frames per second
  float shapeDegreesPerSecond = -50; // deg/s of unscaled time about z (clockwise on screen)
  float animationPad = 0.2f;         // s added to the show and hide animations' lengths
};

class LoadingManager : public lw::Behaviour<LoadingManager> {
 public:
  static inline lw::Ref<LoadingManager> instance;

  lw::Ref<lw::SceneObject> loadingCanvas;
  lw::Ref<lw::Text> progressText;
  lw::Ref<lw::Slider> progressBar;
  lw::Ref<lw::RectTransform> valueShape;
  std::string StartScene;
  float minLoadTime = 1;  // s the loading screen stays once the scene has loaded
  LoaderSettings settings;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void onCloned(const lw::CloneMap& map) override;

  /// Starts the turning shape and the load of `name`; returns at once.
  void LoadScene(const std::string& name, bool playStartAnimation, bool playFinishAnimation);
  /// True while a load is being shown.
  bool loading() const { return loadsRunning_ > 0; }
  /// The progress of the load being shown (0 to 1), as the bar shows it.
  float shownProgress() const { return progressBar ? progressBar->value() : 0; }

 private:
  lw::Sequence LoadSceneAsync(std::string name, bool playStartAnimation, bool playFinishAnimation);
  lw::Sequence RotateShape();
  lw::Sequence playAnimation(const char* trigger);
  void setTexts(float progress);
  lw::Ref<lw::Canvas> raycaster;
  lw::Ref<lw::Animator> loadingCanvasAnimator;
  std::shared_ptr<lw::LoadOperation> operation_;
  int loadsRunning_ = 0;
};

/// The progress as the loader writes it: a whole percentage with halves to even ("46%").
std::string progressPercent(float progress);

/// Builds the loader's object (kept across loads once it wakes) with its loading screen.
LoadingManager& buildLoader(lw::Scene& scene, const std::string& startScene);

}  // namespace laneway
