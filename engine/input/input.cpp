/*
 * Keeps the current state of keys, mouse, touches, tilt and gamepads in one State, which platform
 * events change and the game's queries read. beginFrame must run before a frame's events are
 * delivered: it clears the went-down and went-up bits and moves touches to their next phase, so
 * running it later would wipe fresh presses. The state can also be written to JSON and restored,
 * or compared with an earlier copy through InputMark. VirtualTilt reads the keys to work out the
 * gravity reading of a tilted device.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/bindings.h"
#include "engine/input/json_numbers.h"

namespace lw {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
constexpr std::size_t kMouseButtons = static_cast<std::size_t>(MouseButton::Count);
constexpr vec3 kFlatFaceUp{0, 0, -1};  // g, the reading of a device lying flat face up

struct TrackedTouch {
  Touch touch;
  int64_t platformId = 0;
  bool endPending = false;  // lifted in the frame it went down: ends next frame
};

// The plain bitsets say what is held and last until release; the Down and Up ones mark changes
// within one frame. A new field here also has to go into snapshot, restore and sameState, or
// recordings and comparisons will miss it.
struct State {
  std::bitset<kKeys> keys, keysDown, keysUp;
  std::bitset<kMouseButtons> mouse, mouseDown, mouseUp;
  vec2 mousePosition{0};
  std::vector<TrackedTouch> tracked;
  std::vector<Touch> touches;  // the view the game reads, in finger order of arrival
  vec3 acceleration = kFlatFaceUp;
  bool accelerometer = false;
  std::vector<Gamepad> pads;
};

State& state() {
  static State s;
  return s;
}

std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
std::size_t idx(MouseButton b) { return static_cast<std::size_t>(b); }

// The game reads this copy, not the tracked list, so every change to a tracked touch has to end
// with a call here. Refilling overwrites the elements, so a Touch reference held by a caller does
// not keep its old values.
void refreshTouches() {
  State& s = state();
  s.touches.clear();
  for (const TrackedTouch& t : s.tracked) s.touches.push_back(t.touch);
}

/// The finger with this platform id that is still down (ended ones only wait to be dropped).
TrackedTouch* findTouch(int64_t platformId) {
  for (TrackedTouch& t : state().tracked) {
    // An ended finger stays in the list until beginFrame drops it. Passing over it lets the
    // platform reuse its id in the same frame: the new touch gets its own entry instead of
    // reviving the old one.
    const bool over = t.endPending || t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    if (t.platformId == platformId && !over) return &t;
  }
  return nullptr;
}

// Gives the smallest id not in use: with fingers 0 and 2 tracked, the next is 1. Ended touches
// still hold theirs until dropped, so two entries never share an id within a frame.
int freeFingerId() {
  for (int id = 0;; ++id) {
    const auto& tracked = state().tracked;
    if (std::none_of(tracked.begin(), tracked.end(), [id](const TrackedTouch& t) { return t.touch.fingerId == id; }))
      return id;
  }
}

Gamepad* findPad(int id) {
  for (Gamepad& p : state().pads)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

bool Input::getKey(Key k) { return state().keys[idx(k)]; }
bool Input::getKeyDown(Key k) { return state().keysDown[idx(k)]; }
bool Input::getKeyUp(Key k) { return state().keysUp[idx(k)]; }
bool Input::anyKey() { return state().keys.any(); }

vec2 Input::mousePosition() { return state().mousePosition; }
bool Input::getMouseButton(MouseButton b) { return state().mouse[idx(b)]; }
bool Input::getMouseButtonDown(MouseButton b) { return state().mouseDown[idx(b)]; }
bool Input::getMouseButtonUp(MouseButton b) { return state().mouseUp[idx(b)]; }

int Input::touchCount() { return static_cast<int>(state().touches.size()); }
// A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
// end.
const Touch& Input::touch(int index) { return state().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::touches() { return state().touches; }

vec3 Input::acceleration() { return state().acceleration; }
bool Input::hasAccelerometer() { return state().accelerometer; }

int Input::gamepadCount() { return static_cast<int>(state().pads.size()); }
// Null for an index with no pad. The pointer leads into the pad list, so do not keep it across a
// connect, disconnect, reset or restore.
const Gamepad* Input::gamepad(int index) {
  auto& pads = state().pads;
  return index >= 0 && index < static_cast<int>(pads.size()) ? &pads[static_cast<std::size_t>(index)] : nullptr;
}
float Input::gamepadAxis(GamepadAxis a) { return gamepad() ? gamepad()->axis(a) : 0.f; }
bool Input::getGamepadButton(GamepadButton b) { return gamepad() && gamepad()->button(b); }
bool Input::getGamepadButtonDown(GamepadButton b) { return gamepad() && gamepad()->buttonDown(b); }

void Input::beginFrame() {
  State& s = state();
  s.keysDown.reset();
  s.keysUp.reset();
  s.mouseDown.reset();
  s.mouseUp.reset();
  for (Gamepad& p : s.pads) {
    p.wentDown.reset();
    p.wentUp.reset();
  }
  // Dropping comes before the phase changes below, so that a touch turned to Ended there stays
  // visible for a whole frame. A tap that goes down and up in frame 1 reads Began in frame 1,
  // Ended in frame 2 and is gone in frame 3.
  std::erase_if(s.tracked, [](const TrackedTouch& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TrackedTouch& t : s.tracked) {
    t.touch.phase = t.endPending ? TouchPhase::Ended : TouchPhase::Stationary;
    t.touch.deltaPosition = vec2(0);
    t.endPending = false;
  }
  refreshTouches();
}

// Also puts every rebound action back on its defaults, since those choices live outside State.
void Input::reset() {
  state() = State{};
  Bindings::reset();
}

void Input::keyDown(Key k) {
  State& s = state();
  if (k == Key::None || k == Key::Count || s.keys[idx(k)]) return;  // repeats are not new presses
  s.keys.set(idx(k));
  s.keysDown.set(idx(k));
}

// A press and release within one frame leaves both the down and up bits set while getKey is
// already false, so a quick tap is still seen.
void Input::keyUp(Key k) {
  State& s = state();
  if (k == Key::None || k == Key::Count || !s.keys[idx(k)]) return;
  s.keys.reset(idx(k));
  s.keysUp.set(idx(k));
}

void Input::releaseAll() {
  State& s = state();
  // The held bits are merged into the up bits before they are cleared, and with |= so that
  // releases already noted this frame are kept.
  s.keysUp |= s.keys;
  s.keys.reset();
  s.mouseUp |= s.mouse;
  s.mouse.reset();
  for (Gamepad& p : s.pads) {
    p.wentUp |= p.held;
    p.held.reset();
  }
}

void Input::mouseMove(vec2 p) { state().mousePosition = p; }

void Input::mouseButtonDown(MouseButton b) {
  State& s = state();
  if (b == MouseButton::Count || s.mouse[idx(b)]) return;
  s.mouse.set(idx(b));
  s.mouseDown.set(idx(b));
}

void Input::mouseButtonUp(MouseButton b) {
  State& s = state();
  if (b == MouseButton::Count || !s.mouse[idx(b)]) return;
  s.mouse.reset(idx(b));
  s.mouseUp.set(idx(b));
}

int Input::touchDown(int64_t platformId, vec2 p) {
  if (TrackedTouch* t = findTouch(platformId)) {  // a down we already know: treat as a move
    touchMove(platformId, p);
    return t->touch.fingerId;
  }
  TrackedTouch t;
  t.platformId = platformId;
  t.touch.fingerId = freeFingerId();
  t.touch.position = p;
  t.touch.phase = TouchPhase::Began;
  state().tracked.push_back(t);
  refreshTouches();
  return t.touch.fingerId;
}

void Input::touchMove(int64_t platformId, vec2 p) {
  TrackedTouch* t = findTouch(platformId);
  if (!t) return;
  // Adds up over the frame, as several moves can arrive between two beginFrame calls: from x 10 to
  // 14 and then to 20 gives 4 + 6 = 10.
  t->touch.deltaPosition += p - t->touch.position;
  t->touch.position = p;
  // Began is left alone, so a finger that lands and moves in one frame still reads as new.
  if (t->touch.phase == TouchPhase::Stationary) t->touch.phase = TouchPhase::Moved;
  refreshTouches();
}

void Input::touchUp(int64_t platformId, vec2 p) {
  TrackedTouch* t = findTouch(platformId);
  if (!t) return;
  // Applies the lift position first. The call changes no list sizes in tracked, so t stays valid
  // after it.
  touchMove(platformId, p);
  if (t->touch.phase == TouchPhase::Began)
    t->endPending = true;
  else
    t->touch.phase = TouchPhase::Ended;
  refreshTouches();
}

void Input::touchCancel(int64_t platformId) {
  // Takes effect at once, even over Began; only touchUp waits a frame.
  if (TrackedTouch* t = findTouch(platformId)) t->touch.phase = TouchPhase::Canceled;
  refreshTouches();
}

void Input::setAcceleration(vec3 g, bool fromSensor) {
  state().acceleration = g;
  state().accelerometer = fromSensor;
}

void Input::gamepadConnected(int id, std::string name) {
  // A repeated connect keeps the pad's held buttons and axes as they are.
  if (findPad(id)) return;
  Gamepad p;
  p.id = id;
  p.name = std::move(name);
  state().pads.push_back(std::move(p));
}

void Input::gamepadDisconnected(int id) {
  // Pads after the removed one move down an index, so only the id names the same pad over time.
  std::erase_if(state().pads, [id](const Gamepad& p) { return p.id == id; });
}

void Input::gamepadButton(int id, GamepadButton b, bool down) {
  Gamepad* p = findPad(id);
  if (!p || b == GamepadButton::Count) return;
  const auto i = static_cast<std::size_t>(b);
  if (p->held[i] == down) return;
  p->held[i] = down;
  (down ? p->wentDown : p->wentUp).set(i);
}

void Input::gamepadAxisMoved(int id, GamepadAxis a, float value) {
  Gamepad* p = findPad(id);
  if (!p || a == GamepadAxis::Count) return;
  const bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
  // Triggers run from 0 to 1 and sticks from -1 to 1: -0.2 becomes 0 on a trigger but stays on a
  // stick.
  p->axes[static_cast<std::size_t>(a)] = std::clamp(value, trigger ? 0.f : -1.f, 1.f);
}

namespace {
using nlohmann::json;

json toJson(const Touch& t) {
  return {t.fingerId, t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y, static_cast<int>(t.phase)};
}
Touch touchFrom(const json& j) {
  using json_numbers::finiteFloat;
  Touch t;
  t.fingerId = json_numbers::whole<int>(j.at(0));
  t.position = {finiteFloat(j.at(1)), finiteFloat(j.at(2))};
  t.deltaPosition = {finiteFloat(j.at(3)), finiteFloat(j.at(4))};
  // The range is passed because the cast itself checks nothing and would accept a number that is
  // no phase.
  t.phase = static_cast<TouchPhase>(json_numbers::whole<int>(j.at(5), 0, static_cast<int>(TouchPhase::Canceled)));
  return t;
}
template <std::size_t N>
std::bitset<N> bitsFrom(const json& j) {
  // The rightmost character is bit 0, so "101" sets bits 0 and 2. A string shorter than N leaves
  // the high bits clear, and a character other than 0 or 1 throws, which restore turns into false.
  return std::bitset<N>(j.get<std::string>());
}
}  // namespace

// Writes the tracked touches with their platform ids and pending ends, so that later events and
// frames carry on correctly after a restore. The touches view is left out because it is rebuilt
// from them.
std::string Input::snapshot() {
  const State& s = state();
  json j;
  j["k"] = {s.keys.to_string(), s.keysDown.to_string(), s.keysUp.to_string()};
  j["m"] = {s.mouse.to_string(), s.mouseDown.to_string(), s.mouseUp.to_string(), s.mousePosition.x, s.mousePosition.y};
  j["a"] = {s.acceleration.x, s.acceleration.y, s.acceleration.z, s.accelerometer};
  json touches = json::array();
  for (const TrackedTouch& t : s.tracked) touches.push_back({toJson(t.touch), t.platformId, t.endPending});
  j["t"] = touches;
  json pads = json::array();
  for (const Gamepad& p : s.pads)
    pads.push_back({p.id, p.name, p.axes, p.held.to_string(), p.wentDown.to_string(), p.wentUp.to_string()});
  j["p"] = pads;
  return j.dump();
}

namespace {
bool sameTouch(const TrackedTouch& a, const TrackedTouch& b) {
  return a.platformId == b.platformId && a.endPending == b.endPending && a.touch.fingerId == b.touch.fingerId &&
         a.touch.position == b.touch.position && a.touch.deltaPosition == b.touch.deltaPosition && a.touch.phase == b.touch.phase;
}
bool samePad(const Gamepad& a, const Gamepad& b) {
  return a.id == b.id && a.name == b.name && a.axes == b.axes && a.held == b.held && a.wentDown == b.wentDown &&
         a.wentUp == b.wentUp;
}
/// Everything snapshot() writes is the same.
bool sameState(const State& a, const State& b) {
  // The four-iterator form of std::equal compares lengths too, so lists of different sizes are
  // unequal rather than read past their end.
  return a.keys == b.keys && a.keysDown == b.keysDown && a.keysUp == b.keysUp && a.mouse == b.mouse &&
         a.mouseDown == b.mouseDown && a.mouseUp == b.mouseUp && a.mousePosition == b.mousePosition &&
         a.acceleration == b.acceleration && a.accelerometer == b.accelerometer &&
         std::equal(a.tracked.begin(), a.tracked.end(), b.tracked.begin(), b.tracked.end(), sameTouch) &&
         std::equal(a.pads.begin(), a.pads.end(), b.pads.begin(), b.pads.end(), samePad);
}
}  // namespace

struct InputMark::Kept {
  State state;
  bool any = false;
};

InputMark::InputMark() : kept_(std::make_unique<Kept>()) {}
// Defined here, where Kept is complete, as unique_ptr needs the full type to delete it.
InputMark::~InputMark() = default;
// Before the first keep() this is false even when the input is still blank.
bool InputMark::unchanged() const { return kept_->any && sameState(kept_->state, state()); }
void InputMark::keep() {
  kept_->state = state();  // assigned in place: the lists keep their room
  kept_->any = true;
}

bool Input::restore(const std::string& text) {
  constexpr std::size_t kPadButtons = static_cast<std::size_t>(GamepadButton::Count);
  try {
    const json j = json::parse(text);
    // Filled apart from the live state and moved over it only once all has been read, so a false
    // result leaves the input untouched.
    State s;
    s.keys = bitsFrom<kKeys>(j.at("k").at(0));
    s.keysDown = bitsFrom<kKeys>(j.at("k").at(1));
    s.keysUp = bitsFrom<kKeys>(j.at("k").at(2));
    const json& m = j.at("m");
    s.mouse = bitsFrom<kMouseButtons>(m.at(0));
    s.mouseDown = bitsFrom<kMouseButtons>(m.at(1));
    s.mouseUp = bitsFrom<kMouseButtons>(m.at(2));
    using json_numbers::finiteFloat;
    s.mousePosition = {finiteFloat(m.at(3)), finiteFloat(m.at(4))};
    const json& a = j.at("a");
    s.acceleration = {finiteFloat(a.at(0)), finiteFloat(a.at(1)), finiteFloat(a.at(2))};
    s.accelerometer = a.at(3).get<bool>();
    for (const json& t : j.at("t"))
      s.tracked.push_back({touchFrom(t.at(0)), json_numbers::whole<int64_t>(t.at(1)), t.at(2).get<bool>()});
    for (const json& p : j.at("p")) {
      Gamepad pad;
      pad.id = json_numbers::whole<int>(p.at(0));
      pad.name = p.at(1).get<std::string>();
      const json& axes = p.at(2);
      if (!axes.is_array() || axes.size() != pad.axes.size()) return false;
      for (std::size_t i = 0; i < pad.axes.size(); ++i) pad.axes[i] = finiteFloat(axes[i]);
      pad.held = bitsFrom<kPadButtons>(p.at(3));
      pad.wentDown = bitsFrom<kPadButtons>(p.at(4));
      pad.wentUp = bitsFrom<kPadButtons>(p.at(5));
      s.pads.push_back(std::move(pad));
    }
    state() = std::move(s);
    refreshTouches();
    return true;
  } catch (const std::exception&) {  // a damaged recording: its reader names the frame
    return false;
  }
}

vec3 VirtualTilt::step(float seconds) {
  // Both keys together cancel to 0, which levels the device just as releasing both does.
  const int dir = (Input::getKey(settings_.right) ? 1 : 0) - (Input::getKey(settings_.left) ? 1 : 0);
  const float target = static_cast<float>(dir) * settings_.maxTiltDegrees;
  const float speed = dir != 0 ? settings_.tiltSpeed : settings_.levelSpeed;
  // Negative time counts as 0. With a speed of 60 and a limit of 30 degrees, steps of 0.1 s add 6
  // degrees each and reach the limit after five.
  tilt_ = moveTowards(tilt_, target, speed * std::max(0.f, seconds));
  // Tilting a flat device about the screen's vertical axis: gravity leans towards the lowered edge.
  const float r = tilt_ * kDeg2Rad;
  // The result has length 1: no tilt gives (0, 0, -1), the same as kFlatFaceUp, and 30 degrees
  // gives about (0.5, 0, -0.87).
  return {std::sin(r), 0.f, -std::cos(r)};
}

}  // namespace lw
