#pragma once
// The run's own HUD pieces on the driving bar: the three top bars with the countdown ring and
// the drift combo text, the highway counters and the wrong-way warning and the handbrake button
// (the minimap is game/hud/minimap.h).
#include <cstdint>

#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "game/hud/gameplay_ui_controller.h"

namespace laneway {

/// The layer the minimap marker draws on: only the minimap's camera draws it.
inline constexpr uint32_t kMinimapMarkerLayer = 8;
/// The scale of the parking place's map-clamp centre, which rides on the car: its clamped
/// marker then stands this many tenths of the clamp's reach away (the minimap's edge).
inline constexpr float kGpsPivotScale = 10;

struct RunTopBars {
  lw::Image* time = nullptr;
  lw::Image* score = nullptr;
  lw::Image* health = nullptr;
  lw::Image* countdown = nullptr;  // the ring: a full count fills half of it
  lw::Text* driftScore = nullptr;  // hidden until a combo opens
  lw::SceneObject* panel = nullptr;  // "TopBars": as tall as the bars shown
};

struct RunHudTexts {
  lw::Text* distance = nullptr;        // its parent is the distance counter's panel
  lw::Text* closeOvertakes = nullptr;  // its parent is the overtake counter's panel
  lw::Text* wrongWay = nullptr;
  lw::SceneObject* closeOvertakeCounter = nullptr;
};

/// "TopBars" at the top centre ("Time", "Score", "Health" bars), "Countdown" beside them and
/// "DriftScore" below.
RunTopBars buildTopBars(lw::SceneObject& hudBar);
/// "DistanceCounter/Value" and "OvertakeCounter/Value" right below the bars shown (on the
/// bars' panel), and "WrongWay" (hidden).
RunHudTexts buildRunHudTexts(lw::SceneObject& hudBar, lw::SceneObject& barsPanel);
/// "Handbrake": held down, the car's handbrake is on.
void buildHandbrakeButton(lw::SceneObject& hudBar, lw::Ref<GamePlayUIController> controller);

}  // namespace laneway
