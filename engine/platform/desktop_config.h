#pragma once
// The desktop settings file (settings.json in the config folder): what a desktop player sets
// that is not progress, so it stays out of the saved game. A player may edit it; every
// problem in it is named (file, field, value) and that field keeps its default, and a file
// with problems is never written over, so nothing the player wrote is lost.
//
//   {
//     "window": {"width": 1280, "height": 720, "x": 80, "y": 60, "fullscreen": false},
//     "audioDevice": "",                  // empty: the system's default output
//     "advertisementsOff": false,
//     "pushApplicationId": "00000000-0000-0000-0000-000000000000",
//     "bindings": {"Handbrake": ["Space", "PadA"], "ShiftUp": ["LeftShift", "PadRightShoulder"]}
//   }
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lw {

struct DesktopWindowPlacement {
  int width = 1280, height = 720;  // px, the windowed size
  std::optional<int> x, y;         // px, the top-left corner on the desktop; unset: centred
  bool fullscreen = false;
};

struct DesktopConfig {
  DesktopWindowPlacement window;
  std::string audioDevice;         // an output device's name; empty: the system's default
  bool advertisementsOff = false;  // no house advertisements, and so no rewarded continues
  std::string pushApplicationId = "00000000-0000-0000-0000-000000000000";  // 36 characters
  std::map<std::string, std::vector<std::string>> bindings;  // action -> key and pad button names
};

struct DesktopConfigRead {
  DesktopConfig config;
  bool found = false;                 // the file existed
  std::vector<std::string> problems;  // each names the file and the field
};

/// Reads the file; a missing file gives the defaults and no problem.
DesktopConfigRead readDesktopConfig(const std::string& path);
/// Writes the file whole (through a temporary file, so a crash leaves the old one); false
/// with the reason in `error` when it cannot.
bool writeDesktopConfig(const std::string& path, const DesktopConfig& config, std::string* error);

}  // namespace lw
