/*
 * Answers whether a named action is held or newly pressed, and turns control names into key and
 * button values and back. One table keyed by action name holds the player's choices: rebind writes
 * an entry, reset empties the table, and the queries look there before falling back to the
 * action's own lists. Nothing is cached, so a rebind counts from the next query. The key and
 * button state comes from Input, whose reset also clears this table.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <array>
#include <map>

namespace lw {
namespace {

// A name's position is its Key's numeric value, so the order must follow the enum. Extra names
// fail to compile, but a missing one shifts those after it and leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
    "Alpha6", "Alpha7", "Alpha8", "Alpha9", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space",
    "Return", "Escape", "Backspace", "Tab", "Comma", "Period", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12"};
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kPadNames = {
    "PadA", "PadB", "PadX", "PadY", "PadLeftShoulder", "PadRightShoulder", "PadBack", "PadStart",
    "PadLeftStick", "PadRightStick", "PadDpadUp", "PadDpadDown", "PadDpadLeft", "PadDpadRight"};

// The player's own choices by action name; an action absent here uses its defaults.
std::map<std::string, BoundControls, std::less<>>& chosen() {
  // Built on first use, so it is ready even for a call during static initialisation. std::less<>
  // lets a string_view be looked up without building a string.
  static std::map<std::string, BoundControls, std::less<>> table;
  return table;
}

}  // namespace

std::string_view keyName(Key key) { return kKeyNames.at(static_cast<size_t>(key)); }
std::string_view padButtonName(GamepadButton button) { return kPadNames.at(static_cast<size_t>(button)); }

std::optional<Key> keyFromName(std::string_view name) {
  // Starts at 1 to pass over "None", so rebind reports that name as unknown.
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::optional<GamepadButton> padButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

BoundControls Bindings::controls(const InputAction& action) {
  auto& table = chosen();
  // An entry with empty lists still counts as a choice: the action is then bound to nothing.
  if (auto it = table.find(action.name); it != table.end()) return it->second;
  return {action.keys, action.buttons};
}

namespace {
// True when any bound key or button answers the question (held, or went down this frame).
// Read in place, not copied: the driving input asks this of every action every frame.
bool anyBound(const InputAction& action, bool (*key)(Key), bool (*button)(GamepadButton)) {
  const auto& table = chosen();
  const auto it = table.find(action.name);
  const std::vector<Key>& keys = it != table.end() ? it->second.keys : action.keys;
  const std::vector<GamepadButton>& buttons = it != table.end() ? it->second.buttons : action.buttons;
  return std::any_of(keys.begin(), keys.end(), key) || std::any_of(buttons.begin(), buttons.end(), button);
}
}  // namespace

bool Bindings::held(const InputAction& action) { return anyBound(action, Input::getKey, Input::getGamepadButton); }

bool Bindings::wentDown(const InputAction& action) {
  return anyBound(action, Input::getKeyDown, Input::getGamepadButtonDown);
}

bool Bindings::rebind(std::string_view action, const std::vector<std::string>& controls, std::string* problem) {
  BoundControls bound;
  for (const std::string& name : controls) {
    if (auto key = keyFromName(name))
      bound.keys.push_back(*key);
    else if (auto button = padButtonFromName(name))
      bound.buttons.push_back(*button);
    else {
      if (problem) *problem = "unknown key or button \"" + name + "\"";
      return false;
    }
  }
  // Stored only once every name is known, so a failure leaves the old entry whole. {"Space",
  // "PadA"} gives one key and one button, and replaces an earlier choice rather than adding to it.
  chosen()[std::string(action)] = std::move(bound);
  return true;
}

void Bindings::reset() { chosen().clear(); }

std::vector<std::string> controlNames(const InputAction& action) {
  const BoundControls c = Bindings::controls(action);
  std::vector<std::string> names;
  for (Key k : c.keys) names.emplace_back(keyName(k));
  for (GamepadButton b : c.buttons) names.emplace_back(padButtonName(b));
  return names;
}

}  // namespace lw
