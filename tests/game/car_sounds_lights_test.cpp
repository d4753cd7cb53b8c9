#include <gtest/gtest.h>

#include "engine/audio/sound_source.h"
#include "game/audio/sound_manager.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::DrivingScene;

TEST(CarLights, SwitchShowsAndHidesTheLitObjectAndToggleFlipsTheStatus) {
  lw::Play play;
  lw::SceneObject* lit = nullptr;
  play.boot("lights", [&](lw::SceneBuilder& b) { b.step([&](lw::Scene& s) { lit = &s.createObject("Lit"); }); });
  CarLight light;
  light.lightOn = lit;
  // Never switched: it counts as on, so the first toggle turns it off.
  EXPECT_EQ(light.getStatus(), LightStatus::On);
  light.statusChange(StatusChange::Toggle);
  EXPECT_EQ(light.getStatus(), LightStatus::Off);
  EXPECT_FALSE(lit->activeSelf());
  light.statusChange(StatusChange::Toggle);
  EXPECT_EQ(light.getStatus(), LightStatus::On);
  EXPECT_TRUE(lit->activeSelf());
  light.statusChange(StatusChange::Off);
  light.statusChange(StatusChange::Off);
  EXPECT_EQ(light.getStatus(), LightStatus::Off);
  EXPECT_FALSE(lit->activeSelf());
  light.statusChange(StatusChange::On);
  EXPECT_TRUE(lit->activeSelf());
  // A light with no lit object still keeps its status.
  CarLight bare;
  bare.statusChange(StatusChange::Off);
  EXPECT_EQ(bare.getStatus(), LightStatus::Off);
}

TEST(CarLights, FootBrakeSwitchesOnlyTheLightItIsGiven) {
  DrivingScene d;
  Wheels& w = d.car->wheels;
  CarLight& brake = d.car->lights.breakeLight;
  w.setFootBreakeForce(1200, &brake);
  EXPECT_TRUE(d.brakeLight->activeSelf());
  for (int i = 0; i < 4; ++i) EXPECT_GT(d.wheelAt(i).brakeTorque, 0) << i;  // both axles brake
  w.setFootBreakeForce(0);  // no light given: it stays lit
  EXPECT_TRUE(d.brakeLight->activeSelf());
  EXPECT_FLOAT_EQ(d.wheelAt(0).brakeTorque, 0);
  w.setFootBreakeForce(0, &brake);
  EXPECT_FALSE(d.brakeLight->activeSelf());
}

TEST(CarLights, BrakeLightFollowsThePedalAndReverseLightTheGear) {
  DrivingScene d;
  d.play.seconds(1);
  EXPECT_FALSE(d.brakeLight->activeSelf());
  EXPECT_FALSE(d.reverseLight->activeSelf());
  d.pedals().SetValue(-1);  // standing: the automatic selects reverse at once
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, -1);
  EXPECT_TRUE(d.reverseLight->activeSelf());
  EXPECT_FALSE(d.brakeLight->activeSelf());  // in reverse the brake pedal drives
  d.pedals().SetValue(0.5f);                  // against the gear: brakes, then first gear
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, 0);
  EXPECT_FALSE(d.reverseLight->activeSelf());
  d.pedals().SetValue(0);
  d.play.seconds(1.5);
  EXPECT_FALSE(d.brakeLight->activeSelf());
}

TEST(CarLights, GarageCarStandsBrakedWithItsBrakeLightOnAndNoEngineSound) {
  DrivingScene d(test::stockCar(), 0, 0.05f, GameMode::Menu);
  d.pedals().SetValue(1);
  d.play.seconds(2);
  EXPECT_TRUE(d.brakeLight->activeSelf());
  float held = 0;
  for (int i = 0; i < 4; ++i) held += d.wheelAt(i).brakeTorque;
  EXPECT_NEAR(held, 2 * d.car->settings.menuHoldBrakeTorque, 1.f);
  EXPECT_FLOAT_EQ(d.wheelAt(2).motorTorque, 0);
  EXPECT_LT(d.kmh(), 0.5f);
  EXPECT_FALSE(d.car->carSounds.Interior->isPlaying());
  EXPECT_FALSE(d.car->carSounds.Exterior->isPlaying());
  EXPECT_FALSE(CarMovement::playerCar);  // a garage car is never the player car
}

TEST(CarSounds, StartPlaysTwoSynthesisedLoopsAndListenerLocationPicksTheAudibleOne) {
  // A car with no engine clips of its own (the builder gives each car one).
  DrivingScene d(test::stockCar(), 0, 0.05f, GameMode::GamePlay, [](lw::Scene&, CarMovement& car) {
    car.carSounds.interiorIdle.reset();
    car.carSounds.exteriorIdle.reset();
  });
  CarSounds& sounds = d.car->carSounds;
  ASSERT_TRUE(sounds.interiorIdle && sounds.exteriorIdle);
  EXPECT_NE(sounds.interiorIdle, sounds.exteriorIdle);
  for (lw::SoundSource* s : {sounds.Interior.get(), sounds.Exterior.get()}) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->loop);
  }
  EXPECT_EQ(sounds.Interior->clip, sounds.interiorIdle);
  d.play.seconds(2);
  EXPECT_TRUE(sounds.Exterior->isPlaying());  // a loop never ends

  sounds.ChangeSound(CamLocation::Interior);
  EXPECT_FALSE(sounds.Interior->mute);
  EXPECT_TRUE(sounds.Exterior->mute);
  sounds.ChangeSound(static_cast<CamLocation>(7));  // unknown: nothing changes
  EXPECT_FALSE(sounds.Interior->mute);
  EXPECT_TRUE(sounds.Exterior->mute);
  sounds.ChangeSound(CamLocation::Exterior);
  EXPECT_TRUE(sounds.Interior->mute);
  EXPECT_FALSE(sounds.Exterior->mute);
  EXPECT_EQ(sounds.getAudioSource(CamLocation::Exterior), sounds.Exterior.get());
  EXPECT_EQ(sounds.getAudioSource(static_cast<CamLocation>(7)), nullptr);
  sounds.Mute();
  EXPECT_TRUE(sounds.Interior->mute && sounds.Exterior->mute);
}

TEST(CarSounds, EffectsVolumeOverridesTheSourcesEveryFrame) {
  DrivingScene d;
  d.car->carSounds.Exterior->volume = 0.3f;
  d.play.frames(1);
  EXPECT_FLOAT_EQ(d.car->carSounds.Interior->volume, 1.f);  // no sound manager: full volume
  auto& sounds = d.play.world().createObject("SoundManager").addComponent<SoundManager>();
  sounds.ChangeSoundValue(0.4f);
  d.car->carSounds.Exterior->volume = 1;
  d.play.frames(1);
  EXPECT_FLOAT_EQ(d.car->carSounds.Exterior->volume, 0.4f);
  EXPECT_FLOAT_EQ(d.car->carSounds.Interior->volume, 0.4f);
  sounds.ChangeSoundValue(0);
  d.play.frames(1);
  EXPECT_FLOAT_EQ(d.car->carSounds.Interior->volume, 0.f);
}

TEST(CarSounds, EnginePitchRisesWithTheRevsAndDropsAtEachUpShift) {
  DrivingScene d;
  d.play.seconds(1);
  lw::SoundSource& engine = *d.car->carSounds.Exterior;  // no cameras: both sources follow
  const float idle = engine.pitch;
  // Idle: the rev needle rests at idle revs and the pitch floor of a tenth applies.
  EXPECT_NEAR(idle, 0.3f + 0.1f * 800.f / 8000.f, 0.01f);
  d.pedals().SetValue(1);
  float highest = 0, atShift = 0;
  ASSERT_TRUE(d.driveUntil([&] {
    highest = std::max(highest, engine.pitch);
    if (d.car->currentGear == 1 && atShift == 0) atShift = highest;
    return d.car->currentGear == 1 && engine.pitch < 0.8f * atShift;
  }, 20));
  EXPECT_GT(atShift, idle + 0.4f);           // near the top of first gear's band
  EXPECT_FLOAT_EQ(d.car->carSounds.Interior->pitch, engine.pitch);
  // Letting go keeps the engine note above the idle floor while the needle falls.
  d.pedals().SetValue(0);
  d.play.seconds(3);
  EXPECT_GE(engine.pitch, 0.3f);
  EXPECT_LT(engine.pitch, atShift);
}

}  // namespace
}  // namespace laneway
