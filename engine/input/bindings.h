#pragma once
// Actions a player can rebind: each names its default keys and gamepad buttons where the game
// declares it, and a player's own choice (the desktop settings file) replaces them by name.
// Controls are named as they read: keys by their Key name ("Space", "LeftShift", "W"), pad
// buttons with a "Pad" prefix ("PadA", "PadRightShoulder").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace lw {

struct InputAction {
  std::string_view name;               // as written in the settings file
  std::vector<Key> keys;               // the defaults
  std::vector<GamepadButton> buttons;  // the defaults, on the first pad
};

struct BoundControls {
  std::vector<Key> keys;
  std::vector<GamepadButton> buttons;
};

class Bindings {
 public:
  /// Held by any of its bound keys or buttons this frame.
  static bool held(const InputAction& action);
  /// One of its bound keys or buttons went down this frame.
  static bool wentDown(const InputAction& action);
  /// What the action is bound to now (the player's choice, else its defaults).
  static BoundControls controls(const InputAction& action);
  /// Binds the action to these named controls instead of its defaults. An unknown name leaves
  /// the action as it was and reports the name in `problem`.
  static bool rebind(std::string_view action, const std::vector<std::string>& controls, std::string* problem);
  /// Every action back on its defaults.
  static void reset();
};

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
std::string_view padButtonName(GamepadButton button);  // "PadA"
std::optional<GamepadButton> padButtonFromName(std::string_view name);
/// The control names of what an action is bound to now, keys first.
std::vector<std::string> controlNames(const InputAction& action);

}  // namespace lw
