#pragma once
// A small state machine for UI and scene animations: named states with lengths, transitions
// taken on a trigger, on a boolean parameter or when a state has played to its end. The
// drawing side reads the current state and its normalised time.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace lw {

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
};

struct AnimatorTransition {
  std::string from;       // a state name, or "*" for any state
  std::string to;
  std::string trigger;    // taken when this trigger is set (empty: not a trigger transition)
  std::string boolName;   // taken when this boolean parameter equals boolValue
  bool boolValue = true;
  bool atEnd = false;     // taken when `from` has played to its end
};

class Animator : public Behaviour<Animator> {
 public:
  UpdateGroup updateGroup() const override { return UpdateGroup::UI; }
  std::vector<AnimatorState> states;  // the first one is the default state
  std::vector<AnimatorTransition> transitions;
  bool unscaledTime = false;  // count in unscaled time (UI that plays while the game is stopped)

  void setTrigger(const std::string& name) { triggers_[name] = true; }
  void resetTrigger(const std::string& name) { triggers_.erase(name); }
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name) const;
  void play(const std::string& stateName);
  const std::string& currentState() const { return current_; }
  /// Length in seconds of the state being played (0 with no states).
  float currentStateLength() const;
  float normalizedTime() const;
  /// Advances by dt and takes at most one transition; update() calls it with the frame time.
  void advance(float dt);

  void awake() override;
  void update() override;

 private:
  const AnimatorState* find(const std::string& name) const;
  bool takeTransition();
  std::string current_;
  float time_ = 0;
  std::map<std::string, bool> triggers_, bools_;
};

}  // namespace lw
