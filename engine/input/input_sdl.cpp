/*
 * Turns SDL events into calls on the static Input state. Lookup tables and small conversion
 * functions translate SDL's codes, axis values and positions, while InputSdl::Impl owns the opened
 * controllers and at most one accelerometer. handleEvent() deals with keys, focus loss and sensor
 * readings itself and hands other events to the controller and pointer handlers. Whether an
 * accelerometer was opened decides who writes the acceleration: sensor events if so, otherwise the
 * virtual tilt, stepped in beginFrame().
 */
#include "engine/input/input_sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace lw {
namespace {

constexpr float kStickFullScale = 32767.f;  // SDL's largest axis value

// Works only while SDL's scancodes and the Key enumerators both stay consecutive and in the same
// order, so a key inserted inside A..Z, Alpha1..Alpha9 or F1..F12 would shift the ones after it.
struct ScancodeRun {
  int first, last;
  Key key;  // the key of `first`; the run's keys follow in order
};
// Runs of consecutive SDL scancodes that map onto consecutive keys.
constexpr ScancodeRun kRuns[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, Key::A},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, Key::Alpha1},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, Key::F1},
};
// The digit 0 stands here because SDL places it after 9 while Key places Alpha0 before Alpha1.
// Both Return and keypad Enter give Key::Return, so the game can't tell them apart.
constexpr std::pair<int, Key> kSingles[] = {
    {SDL_SCANCODE_0, Key::Alpha0},       {SDL_SCANCODE_UP, Key::UpArrow},
    {SDL_SCANCODE_DOWN, Key::DownArrow}, {SDL_SCANCODE_LEFT, Key::LeftArrow},
    {SDL_SCANCODE_RIGHT, Key::RightArrow}, {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Return},  {SDL_SCANCODE_KP_ENTER, Key::Return},
    {SDL_SCANCODE_ESCAPE, Key::Escape},  {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_TAB, Key::Tab},        {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},  {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl}, {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},
};

constexpr std::pair<int, GamepadButton> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
    {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
    {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
};

GamepadButton buttonFromSdl(int b) {
  for (auto [sdl, button] : kButtons)
    if (sdl == b) return button;
  // Count means a button without a counterpart in the table; handleController() passes it on
  // unchanged.
  return GamepadButton::Count;
}

/// Axis and value as the game reads them: sticks up and right positive, triggers 0..1.
std::pair<GamepadAxis, float> axisFromSdl(int axis, int raw) {
  // SDL's lowest value is -32768, which divides to about -1.00003, so the clamp keeps a fully
  // pushed stick at exactly -1.
  const float v = std::clamp(static_cast<float>(raw) / kStickFullScale, -1.f, 1.f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return {GamepadAxis::LeftX, v};
    case SDL_CONTROLLER_AXIS_LEFTY: return {GamepadAxis::LeftY, -v};  // SDL's y grows downwards
    case SDL_CONTROLLER_AXIS_RIGHTX: return {GamepadAxis::RightX, v};
    case SDL_CONTROLLER_AXIS_RIGHTY: return {GamepadAxis::RightY, -v};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return {GamepadAxis::LeftTrigger, std::max(0.f, v)};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return {GamepadAxis::RightTrigger, std::max(0.f, v)};
    default: return {GamepadAxis::Count, 0.f};
  }
}

MouseButton mouseFromSdl(int b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Count;
  }
}

/// Window points from the top left into drawable pixels from the bottom left.
vec2 mouseToScreen(Uint32 windowId, int x, int y) {
  // The scale stays 1 when the window is gone or reports an empty size, which also avoids dividing
  // by zero.
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
      sx = static_cast<float>(dw) / static_cast<float>(ww);
      sy = static_cast<float>(dh) / static_cast<float>(wh);
    }
  }
  // With an 800x600 window drawn at 1600x1200, point (100, 50) becomes (200, 1200 - 100) = (200,
  // 1100). The flip needs Screen::height() to equal the drawable height.
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

/// Finger positions are 0..1 of the window, top down.
vec2 fingerToScreen(float x, float y) {
  // On a 1000x800 screen, (0.25, 0.25) becomes (250, 600).
  return {x * static_cast<float>(Screen::width()), (1 - y) * static_cast<float>(Screen::height())};
}

}  // namespace

Key keyFromScancode(int scancode) {
  // F3 lies two past the first scancode of its run, so it becomes Key::F1 + 2 = Key::F3. Runs and
  // singles share no scancode, so the search order doesn't matter.
  for (const ScancodeRun& r : kRuns)
    if (scancode >= r.first && scancode <= r.last) return static_cast<Key>(static_cast<int>(r.key) + scancode - r.first);
  for (auto [code, key] : kSingles)
    if (code == scancode) return key;
  return Key::None;
}

vec3 accelerationFromSensor(const float d[3], int orientation) {
  // SDL reports the push that holds the device up (+g away from the earth); the game reads
  // where gravity pulls, in g, so a device flat face up reads z = -1.
  const vec3 a = -vec3(d[0], d[1], d[2]) / SDL_STANDARD_GRAVITY;
  // The reading stays in the device's portrait axes however it is held, so it is turned to match
  // the picture. In landscape with the right side up, gravity gives a = (-1, 0, 0), which becomes
  // (0, -1, 0): down on the screen.
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:  // right side up: the screen's right is the device's bottom
      return {-a.y, a.x, a.z};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // left side up
      return {a.y, -a.x, a.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return {-a.x, -a.y, a.z};
    // Portrait and an unknown orientation need no turning.
    default:
      return a;
  }
}

// Pads are keyed by SDL's instance id, which stays the same while a pad is plugged in and is also
// the id given to Input. The two flags record which subsystems started, so the destructor quits
// only those.
struct InputSdl::Impl {
  VirtualTilt tilt;
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  SDL_Sensor* accelerometer = nullptr;
  SDL_SensorID accelerometerId = -1;
  bool controllersOn = false, sensorsOn = false;

  explicit Impl(VirtualTiltSettings t) : tilt(t) {}
  void openSensor();
  void addPad(int deviceIndex);
  void removePad(SDL_JoystickID id);
  void handleController(const SDL_Event& e);
  void handlePointer(const SDL_Event& e);
};

// Takes the first accelerometer that opens and moves on past one that fails. If none opens, the
// pointer stays null and the virtual tilt remains in charge.
void InputSdl::Impl::openSensor() {
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    accelerometer = SDL_SensorOpen(i);
    if (accelerometer) {
      accelerometerId = SDL_SensorGetInstanceID(accelerometer);
      Log::write("Input: accelerometer '", SDL_SensorGetName(accelerometer), "' steers by tilt");
      return;
    }
  }
}

void InputSdl::Impl::addPad(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::write("Input: a game controller could not be opened: ", SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pads.count(id)) {  // already open (reported at start and again by an event)
    // Opening a controller again returns the same handle with its reference count raised, so this
    // close drops only the extra reference and the pad stays open.
    SDL_GameControllerClose(c);
    return;
  }
  pads[id] = c;
  const char* name = SDL_GameControllerName(c);
  Input::gamepadConnected(id, name ? name : "Game controller");
  Log::write("Input: game controller '", name ? name : "?", "' plugged in");
}

// An id not in the map is ignored, so Input hears of a disconnection only for pads announced by
// addPad().
void InputSdl::Impl::removePad(SDL_JoystickID id) {
  auto it = pads.find(id);
  if (it == pads.end()) return;
  SDL_GameControllerClose(it->second);
  pads.erase(it);
  Input::gamepadDisconnected(id);
}

void InputSdl::Impl::handleController(const SDL_Event& e) {
  switch (e.type) {
    // For an added device `which` is a device index, valid only for opening it; for a removed one
    // it is the instance id.
    case SDL_CONTROLLERDEVICEADDED: addPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: removePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::gamepadButton(e.cbutton.which, buttonFromSdl(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      auto [axis, value] = axisFromSdl(e.caxis.axis, e.caxis.value);
      Input::gamepadAxisMoved(e.caxis.which, axis, value);
      break;
    }
    default: break;
  }
}

void InputSdl::Impl::handlePointer(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::mouseMove(mouseToScreen(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's mouse copy of a finger
      // Moving the mouse first makes the position match the click even if no motion event came
      // before it.
      Input::mouseMove(mouseToScreen(e.button.windowID, e.button.x, e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::mouseButtonDown(mouseFromSdl(e.button.button));
      else
        Input::mouseButtonUp(mouseFromSdl(e.button.button));
      break;
    case SDL_FINGERDOWN: Input::touchDown(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERMOTION: Input::touchMove(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
    case SDL_FINGERUP: Input::touchUp(e.tfinger.fingerId, fingerToScreen(e.tfinger.x, e.tfinger.y)); break;
    default: break;
  }
}

// Neither subsystem is required: a failure leaves its flag false and the rest of the input
// working.
InputSdl::InputSdl(VirtualTiltSettings tilt) : impl_(std::make_unique<Impl>(tilt)) {
  impl_->controllersOn = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl_->controllersOn) Log::write("Input: game controllers are unavailable: ", SDL_GetError());
  impl_->sensorsOn = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (impl_->sensorsOn) impl_->openSensor();
  // Stepping by zero seconds gives Input an acceleration, marked as not from a sensor, before the
  // first beginFrame().
  if (!impl_->accelerometer)
    Input::setAcceleration(impl_->tilt.step(0), false);
}

// Devices are closed before their subsystems quit, since the handles depend on them. Input is
// static and outlives this object, so it is told that each pad has gone. Calling removePad() here
// would erase from the map while the loop walks it.
InputSdl::~InputSdl() {
  for (auto& [id, c] : impl_->pads) {
    SDL_GameControllerClose(c);
    Input::gamepadDisconnected(id);
  }
  if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
  if (impl_->sensorsOn) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (impl_->controllersOn) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool InputSdl::hasSensor() const { return impl_->accelerometer != nullptr; }

void InputSdl::beginFrame() {
  Input::beginFrame();
  // Skipped with a real sensor, whose last reading would otherwise be overwritten every frame.
  if (!impl_->accelerometer) Input::setAcceleration(impl_->tilt.step(Time::unscaledDeltaTime()), false);
}

void InputSdl::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL repeats the key-down event while a key is held, and the repeats are passed on too;
      // telling them from a fresh press is left to Input. Unmapped keys arrive as Key::None.
      const Key k = keyFromScancode(e.key.keysym.scancode);
      if (e.type == SDL_KEYDOWN)
        Input::keyDown(k);
      else
        Input::keyUp(k);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::releaseAll();
      break;
    case SDL_SENSORUPDATE:
      // The orientation is asked for at each reading, so turning the device takes effect with the
      // next one.
      if (impl_->accelerometer && e.sensor.which == impl_->accelerometerId)
        Input::setAcceleration(accelerationFromSensor(e.sensor.data, SDL_GetDisplayOrientation(0)), true);
      break;
    default:
      // The two handlers have no event type in common and ignore the rest, so their order is free.
      impl_->handleController(e);
      impl_->handlePointer(e);
      break;
  }
}

}  // namespace lw
