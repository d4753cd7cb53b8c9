#pragma once
// The screen and modal stack. A UiScreen marks a panel's root; it joins the stack when it is
// shown (enabled) and leaves when hidden, so the last one shown is on top. A modal screen
// blocks what lies under it: its builder puts a full-screen scrim under its content, and focus
// stays inside it. The stack reads the keyboard and gamepads once a frame:
//   - Escape or the pad's B runs the top screen's `back` (close, go back, or open pause);
//   - the arrows, Tab and the pad's D-pad or left stick move focus between the top screen's
//     buttons, sliders and toggles (the nearest one in that direction);
//   - Return, Space or the pad's A press the focused control; left and right step a slider.
// It also marks the control under the mouse as hovered. One stack for the whole run, kept
// across scene loads; made on first use.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/controls.h"

namespace lw {

class UiScreen : public Behaviour<UiScreen> {
 public:
  bool modal = false;
  /// Whether the arrows and Return move and press focus here; off where those keys drive
  /// the car (the driving HUD), so only Escape / B acts.
  bool navigable = true;
  /// What Escape / the pad's B does while this screen is on top (none: nothing).
  std::function<void()> back;
  /// Where focus lands first (none: the first control in tree order).
  Ref<Component> firstFocus;

  void onEnable() override;
  void onDisable() override;
  void onCloned(const CloneMap& map) override;
};

struct NavigationSettings {
  float stickThreshold = 0.6f;   // stick deflection that counts as a direction
  float stickRepeat = 0.35f;     // s (real time) before a held stick moves focus again
  float acrossWeight = 2.f;      // sideways offset counts this much more than distance ahead
};

class ScreenStack : public Behaviour<ScreenStack> {
 public:
  /// The stack; a new one on a kept object when none exists (none when no world runs).
  static ScreenStack* instance();

  NavigationSettings settings;

  /// The screen on top (none when none is shown).
  UiScreen* top() const;
  const std::vector<Ref<UiScreen>>& screens() const { return screens_; }
  /// The focused control (none until a navigation key is pressed or focus is set).
  Component* focused() const { return focused_.get(); }
  void setFocus(Component* control);
  /// Moves focus toward a direction on screen (x right, y up); true when it moved.
  bool moveFocus(vec2 direction);
  /// Runs the top screen's back action; false when there is no screen or no action.
  bool goBack();

  void awake() override;
  void onDestroy() override;
  void update() override;

 private:
  friend class UiScreen;
  void push(UiScreen& screen);
  void remove(UiScreen& screen);
  std::vector<Component*> focusables() const;
  bool focusable(const Component& control) const;
  void updateHover();
  void readNavigation();
  static inline Ref<ScreenStack> instance_;
  std::vector<Ref<UiScreen>> screens_;
  Ref<Component> focused_;
  Ref<Component> hovered_;
  double stickReadyAt_ = 0;
};

/// The Selectable side of a control component (none for other components).
Selectable* asSelectable(Component* c);

}  // namespace lw
