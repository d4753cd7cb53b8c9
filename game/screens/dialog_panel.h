#pragma once
// The game's one question or message box: a title, a description and up to two buttons, each
// with the caller's label and callback. A button shows only when its callback is given;
// pressing one closes the dialog first, then runs its callback (which may open the next
// dialog). Kept across scene loads, so both the menu and a run can ask.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

class DialogPanel : public lw::Behaviour<DialogPanel> {
 public:
  using PositiveButtonEvent = std::function<void()>;
  using NegativeButtonEvent = std::function<void()>;

  static inline lw::Ref<DialogPanel> instance;

  lw::Ref<lw::SceneObject> canvas;  // the visible root; active while a dialog shows
  lw::Ref<lw::Text> uiTextTitle;
  lw::Ref<lw::Text> uiTextDescription;
  lw::Ref<lw::Button> uiButtonPositive;
  lw::Ref<lw::Button> uiButtonNegative;

  void awake() override;
  void onDestroy() override;
  void onCloned(const lw::CloneMap& map) override;

  void Show(const std::string& title, const std::string& description, const std::string& positiveButtonName,
            const std::string& negativeButtonName, PositiveButtonEvent positiveButtonEvent,
            NegativeButtonEvent negativeButtonEvent);
  bool shown() const { return canvas && canvas->activeSelf(); }
  /// Escape or the pad's B: the negative answer when there is one, else the only button.
  void back();

 private:
  void install(lw::Button& button, std::function<void()> event);
};

/// The first text label on the button's object or below it (inactive ones too).
lw::Text* firstLabel(lw::Button& button);

/// Builds the dialog's object with its canvas (kept across loads once it wakes).
DialogPanel& buildDialog(lw::Scene& scene);

}  // namespace laneway
