#pragma once
// Game-wide tuning numbers shared by the driving model, the garage bars, the highway reward,
// the rebirth offer and the music slider. Every value is a compile-time literal.
namespace laneway {

struct Constants {
  static constexpr int MAX_ENGINE_TORQUE = 2000;          // torque units; declared, not read
  static constexpr int MAX_SPEED = 400;                   // km/h, full scale of the top-speed bar
  static constexpr float MAX_ACCELERATION = 7000.f;       // full scale of the acceleration bar
  static constexpr float CLOSE_OVERTAKE_DISTANCE = 1.5f;  // m, length of each rear side ray
  static constexpr float CLOSE_OVERTAKE_REWARD = 20.f;    // money per close overtake (free ride)
  static constexpr float DISTANCE_REWARD = 0.25f;         // money per metre driven (free ride)
  static constexpr float REBIRTH_TIME_REWARD = 5.f;       // s given back to the mode timer
  static constexpr float REBIRTH_TIME = 5.f;              // s the continue offer counts down
  static constexpr float MAX_MUSIC_VOLUME = 0.4f;         // highest music volume, 0..1

  struct BRAKE_FORCE {
    static constexpr int MIN = 300;   // brake torque; declared, not read
    static constexpr int MAX = 4000;  // brake torque, full scale of the brake bar
  };
  struct SUSPENSION_HEIGHT {
    static constexpr float MIN = 0.05f;  // m, lowest air-suspension travel
    static constexpr float MAX = 0.2f;   // m, highest travel; default stored air height
  };
  struct HANDLING {
    static constexpr float MIN = 0.8f;  // road-grip stiffness; declared, not read
    static constexpr float MAX = 2.5f;  // road-grip stiffness, full scale of the handling bar
  };
};

}  // namespace laneway
