// The on-screen driving controls speak the player's language: in a run, the wheel, the pedals
// and the camera button show their captions in the chosen language, and follow a switch.
#include "game/localisation/language_manager.h"
#include "tests/scenario/run_fixture.h"

namespace laneway {
namespace {

struct Captions {
  const char* language;
  const char* steer;
  const char* gas;
  const char* brake;
  const char* camera;
};

TEST_F(RunPlay, TheDrivingControlsShowTheirCaptionsInTheChosenLanguage) {
  startRun(LevelType::FreeRide, [](Level& l) { l.freeRideTrafficDensity = 0; });
  const Captions table[] = {
      {"en", "STEER", "GAS", "BRAKE", "CAM"},
      {"tr", "DİREKSİYON", "GAZ", "FREN", "KAMERA"},
      {"de", "LENKEN", "GAS", "BREMSE", "KAMERA"},
  };
  for (const Captions& c : table) {
    SCOPED_TRACE(c.language);
    LanguageManager::instance()->setDefaultLanguage(c.language);
    play.frames(1);
    EXPECT_EQ(play.label("SteeringWheel/Caption"), c.steer);
    EXPECT_EQ(play.label("GasPedal/Caption"), c.gas);
    EXPECT_EQ(play.label("BrakePedal/Caption"), c.brake);
    EXPECT_EQ(play.label("CameraButton/Caption"), c.camera);
  }
  LanguageManager::instance()->setDefaultLanguage("en");
}

}  // namespace
}  // namespace laneway
