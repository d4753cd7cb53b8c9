/*
 * Each advance adds time to the current state, wraps it if the state loops, then tries the
 * transitions in list order; the first that matches switches state through play, which restarts
 * the time. A trigger stays set until a transition uses it up or it is reset, so one set early
 * waits for a state that listens for it.
 */
#include "engine/ui/animator.h"

#include "engine/core/time.h"

namespace lw {

void Animator::awake() {
  if (current_.empty() && !states.empty()) current_ = states.front().name;
}

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

const AnimatorState* Animator::find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::play(const std::string& stateName) {
  if (!find(stateName)) return;
  current_ = stateName;
  time_ = 0;
}

float Animator::currentStateLength() const {
  const AnimatorState* s = find(current_);
  return s ? s->length : 0.f;
}

float Animator::normalizedTime() const {
  float len = currentStateLength();
  return len > 0 ? time_ / len : 1.f;
}

bool Animator::takeTransition() {
  const AnimatorState* state = find(current_);
  for (auto& t : transitions) {
    if (t.from != "*" && t.from != current_) continue;
    bool go = false;
    if (!t.trigger.empty()) {
      auto it = triggers_.find(t.trigger);
      go = it != triggers_.end() && it->second;
      if (go) triggers_.erase(it);  // a trigger is used up by the transition it fires
    } else if (!t.boolName.empty()) {
      // Without the test against current_, a "*" transition would restart its own target on each
      // advance while the boolean holds.
      go = getBool(t.boolName) == t.boolValue && t.to != current_;
    } else if (t.atEnd) {
      go = state && !state->loop && time_ >= state->length;
    }
    if (go) {
      play(t.to);
      return true;
    }
  }
  return false;
}

void Animator::advance(float dt) {
  if (current_.empty() && !states.empty()) current_ = states.front().name;
  time_ += dt;
  // Subtracting keeps the overshoot: length 1 and time 2.3 leave 0.3. Length 0 is kept out because
  // the loop would never end.
  if (const AnimatorState* s = find(current_); s && s->loop && s->length > 0)
    while (time_ >= s->length) time_ -= s->length;
  takeTransition();
}

void Animator::update() { advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace lw
