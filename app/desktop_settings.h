#pragma once
// The desktop settings file at start and at quit: the window is opened where the player left
// it, the driving keys are bound as the player chose, and what changed is written back.
#include <string>
#include <vector>

#include "engine/platform/desktop_config.h"

namespace lw {
class Window;
}

namespace laneway {

struct DesktopSettingsFile {
  std::string path;  // settings.json in the config folder
  lw::DesktopConfig config;
  std::vector<std::string> problems;  // logged once the log is open
  bool keepAsWritten = false;         // it had problems: never written over
};

DesktopSettingsFile readDesktopSettings();
/// Logs the file's problems and binds the driving actions as it says.
void applyDesktopSettings(DesktopSettingsFile& file);
/// Writes the window's last windowed placement and every action's controls back.
void rememberDesktopSettings(DesktopSettingsFile& file, const lw::Window& window);

}  // namespace laneway
