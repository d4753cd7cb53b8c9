#pragma once
// The test drive: a lit ground with a ring road and lane markings, a few boxes and a ramp,
// and the first car of the garage driven with the desktop keys, a gamepad or the on-screen
// pedals and wheel, followed by its camera rig, with the gauges and the frame-rate counter.
#include "engine/core/world.h"

namespace laneway {

/// Registers the scene under this name.
inline constexpr const char* kTestDriveScene = "TestDrive";
void defineTestDrive(lw::SceneBuilder& builder);

class CarMovement;
/// The driving controls of the test drive (pedals, wheel, dashboard, camera button, frame-rate
/// counter, free camera), for any scene that drives a car; `car` may be null.
void buildDrivingControls(lw::Scene& scene, CarMovement* car);

}  // namespace laneway
