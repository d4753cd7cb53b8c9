#pragma once
// The composition root: the managers that live for the whole run are made here, once, in the
// start scene, and wired to each other: the loader, the dialog, the language manager, the
// settings manager, the level manager with the authored levels, the screen stack and the
// advertising service. Every other part reaches them through their instances.
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform_settings.h"

namespace laneway {

struct StartOptions {
  std::string firstScene = "Garage";  // the scene the loader opens at start
  float minLoadTime = 1;              // s the loading screen stays after a load
  /// The desktop's advertising, push and share services with these settings (none: the
  /// services stay absent, as in headless runs and tests).
  std::optional<lw::PlatformSettings> platform;
};

/// Builds the kept managers into the start scene.
void buildKeptManagers(lw::Scene& scene, const StartOptions& options = {});

}  // namespace laneway
