/*
 * Carries window placement and key bindings between settings.json and the running game. One
 * DesktopSettingsFile goes through the three steps in order: read, apply, remember. Problems found
 * while reading or binding gather in it, and a single one turns off the write at quit.
 */
#include "app/desktop_settings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/bindings.h"
#include "engine/platform/desktop_paths.h"
#include "engine/render/window.h"
#include "game/vehicle/driving_input.h"

namespace laneway {

DesktopSettingsFile readDesktopSettings() {
  DesktopSettingsFile file;
  file.path = lw::desktopConfigDir() + "/settings.json";
  lw::DesktopConfigRead read = lw::readDesktopConfig(file.path);
  file.config = std::move(read.config);
  file.problems = std::move(read.problems);
  return file;
}

void applyDesktopSettings(DesktopSettingsFile& file) {
  const auto known = drivingActions();
  for (const auto& [action, controls] : file.config.bindings) {
    const std::string& name = action;  // a lambda may not capture a structured binding before clang 16
    const bool exists = std::any_of(known.begin(), known.end(), [&](const lw::InputAction* a) { return a->name == name; });
    // This text stands for an unknown action, since the short-circuit then skips rebind; for a
    // known one, rebind is handed the string to say why it refused.
    std::string problem = "is not an action of the game";
    if (!exists || !lw::Bindings::rebind(action, controls, &problem))
      file.problems.push_back(file.path + ": bindings." + action + " " + problem + "; keeping its defaults");
  }
  for (const std::string& p : file.problems) lw::Log::line(p);
  if (!file.problems.empty()) {
    file.keepAsWritten = true;
    lw::Log::line(file.path + " has problems, so the game leaves it as it is");
  }
}

void rememberDesktopSettings(DesktopSettingsFile& file, const lw::Window& window) {
  if (file.keepAsWritten) return;
  lw::DesktopConfig& c = file.config;
  c.window.fullscreen = window.fullscreen();
  // In fullscreen the four placement values stay as they were read, so the last windowed spot is
  // written back unchanged.
  if (!window.fullscreen()) {  // a fullscreen window's size is the display's, not the player's
    int x = 0, y = 0;
    window.placement(x, y, c.window.width, c.window.height);
    c.window.x = x;
    c.window.y = y;
  }
  // Bindings the file left out are written too, with the controls now in force.
  for (const lw::InputAction* action : drivingActions()) c.bindings[std::string(action->name)] = lw::controlNames(*action);
  std::string error;
  if (!lw::writeDesktopConfig(file.path, c, &error)) lw::Log::line("Desktop settings not saved: " + error);
}

}  // namespace laneway
