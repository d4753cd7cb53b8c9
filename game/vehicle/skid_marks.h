#pragma once
// Skid marks of the player car: while a wheel slides sideways a dark line is laid on the road
// under it and its tyre squeals; when the slide ends the line stays where it was drawn and
// fades out. Each continuous slide draws one line.
//
// The lines come from a fixed ring made on the first slide, each with room for a fixed number
// of points, so sliding never allocates: a new line takes the oldest one of the ring, and a
// slide longer than a line carries on in the next. At the Low quality setting no line is
// made at all.
//
// Independently of the lines, every frame each watched wheel whose sideways slip is past the
// drift threshold is reported through `sliding` (the drift score counts these), at every
// quality setting.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace lw {
class LineRenderer;
class SoundClip;
class SoundSource;
class WheelCollider;
}  // namespace lw

namespace laneway {

class CarMovement;

struct SkidMarkSettings {
  float slideReportSlip = 0.32f;  // rad: a wheel slipping more than this is drifting
  float drawSlip = 0.35f;         // rad: a wheel slipping more than this lays a line
  float lift = 0.01f;             // m above the contact point, against z-fighting
  float pointSpacing = 0.1f;      // m the contact moves before a new point; closer moves the last
  int lineCount = 24;             // lines in the ring (all four wheels share it)
  int pointsPerLine = 160;        // points one line holds; a longer slide goes on in the next
  float holdTime = 10;            // s of scaled time a finished line shows at full strength
  float fadeTime = 5;             // s of scaled time it then takes to fade out
  lw::vec4 colour{0.04f, 0.04f, 0.04f, 0.75f};  // linear RGB and alpha of a fresh line
  float volumeShare = 0.05f;      // skid volume = effects volume x this
};

class SkidMarks : public lw::Behaviour<SkidMarks> {
 public:
  static constexpr int kWheels = 4;  // front left, front right, rear left, rear right

  /// One line of the ring.
  struct Line {
    lw::Ref<lw::LineRenderer> renderer;
    int wheel = -1;         // the wheel drawing it; -1 when finished or unused
    double endedAt = -1;    // scaled time the line was finished; < 0 while unused or drawing
  };

  SkidMarkSettings settings;
  /// Called once per frame for each watched wheel that slides past slideReportSlip.
  std::function<void()> sliding;

  SkidMarks() = default;
  /// A copy starts with no ring and no watched wheels: those belong to the original's run.
  SkidMarks(const SkidMarks& other);

  /// Starts watching a wheel (0..3 in wheel order); the car does so at its start.
  void watchWheel(int wheel);
  bool watching(int wheel) const { return wheels_[wheelIndex(wheel)].watched; }
  /// Silences every skid sound for the rest of the run (the end of a run calls it).
  void mute();
  bool muted() const { return muted_; }

  const std::vector<Line>& lines() const { return lines_; }
  /// The line a wheel is drawing now; null while it is not sliding.
  const Line* drawing(int wheel) const;
  lw::SoundSource* skidSound(int wheel) const { return wheels_[wheelIndex(wheel)].sound.get(); }
  /// The share of its full strength a line shows now (1 while drawn, falling to 0).
  float strength(const Line& line) const;

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  struct WheelState {
    bool watched = false;
    int line = -1;  // index into lines_ of the line being drawn
    lw::Ref<lw::SoundSource> sound;
  };
  static std::size_t wheelIndex(int wheel);
  lw::WheelCollider* collider(int wheel) const;
  void updateWheel(int wheel);
  void draw(int wheel, lw::vec3 point);
  void finish(int wheel);
  int takeLine(int wheel);
  void makeRing();
  void fade();
  void playSkidSound(WheelState& state);

  lw::Ref<CarMovement> car_;
  WheelState wheels_[kWheels];
  std::vector<Line> lines_;
  lw::Ref<lw::SceneObject> ring_;
  std::shared_ptr<lw::SoundClip> squeal_;
  int nextLine_ = 0;
  bool muted_ = false;
};

}  // namespace laneway
