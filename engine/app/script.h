#pragma once
// Scripted runs: a JSON list of steps played against the game through the play harness, as
// a player would play it, each step checked as it goes. The first step that fails ends the
// run and is named with its number and what was seen instead.
//
//   {"steps": [
//     {"boot": "Garage"},                              load a scene now
//     {"press": "LevelPanel/Play"},                    click a button by name path
//     {"hold": "W"}, {"release": "W"}, {"tap": "Space"},   keys, by their names
//     {"touch": "GasPedal"}, {"lift": "GasPedal"},     a finger held on an object, then lifted
//     {"frames": 30}, {"seconds": 2.5},                let the game run
//     {"until": {"active": "Dialog"}, "within": 5},    run until it holds (seconds, default 10)
//     {"expect": {"label": "Money", "text": "0"}},     what a label reads
//     {"expect": {"active": "PausePanel", "is": true}},
//     {"expect": {"store": "ActiveCarID", "equals": "2"}}   a saved value
//   ]}
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lw {

class Play;
class Prefs;

/// A condition on what the player sees or what the store keeps.
struct ScriptCheck {
  enum class Kind { Label, Active, Store };
  Kind kind = Kind::Label;
  std::string name;      // object name path, or store key
  std::string expected;  // label text, "true"/"false", or the stored value as text
};

struct ScriptStep {
  enum class Kind { Boot, Press, Hold, Release, Tap, Touch, Lift, Frames, Seconds, Until, Expect };
  Kind kind = Kind::Frames;
  std::string name;      // scene, object path or key name
  double amount = 0;     // frames, seconds, or the time limit of Until
  ScriptCheck check;     // Until and Expect
  std::string text;      // the step as written, for messages
};

struct Script {
  std::vector<ScriptStep> steps;
};

/// Reads a script; on failure `error` names the file and the step.
std::optional<Script> readScript(const std::string& path, std::string* error);
std::optional<Script> parseScript(const std::string& text, const std::string& source, std::string* error);

/// How a stored value reads as text: the game knows which keys it keeps scrambled.
using StoreValueReader = std::function<std::optional<std::string>(Prefs& store, const std::string& key)>;
/// Reads the stored text, whole number or decimal as it is.
std::optional<std::string> plainStoreValue(Prefs& store, const std::string& key);

/// Plays the script; false with "step N (...): ..." in `failure` at the first step that fails.
bool runScript(Play& play, const Script& script, const StoreValueReader& readStore, std::string* failure);

}  // namespace lw
