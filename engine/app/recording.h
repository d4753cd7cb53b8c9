#pragma once
// Recording a run and playing it back. A recording holds what the platform handed the main
// loop each frame (the whole input state, the pointers, the focus, the frame time) with the
// seed and the scene the run started in, so the same game given the same frames reaches the
// same end: every random choice comes from the seed and every step from the recorded time.
// The end state (the bodies' positions, values the game reports) is stored with it, so a
// replay can say whether it arrived where the run did.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/platform.h"
#include "engine/input/input.h"

namespace lw {

class World;

struct RecordedFrame {
  double seconds = 0;       // unscaled frame time
  bool focused = true;      // the application had the focus
  std::string input;        // Input::snapshot() after the platform's events
  std::vector<PointerSample> pointers;
  std::size_t repeat = 1;   // this many frames in a row were the same (a key held, nothing else)
};

struct Recording {
  uint64_t seed = 0;
  std::string scene;         // the scene the run started in
  int width = 1280, height = 720;  // px, the screen the pointers were on
  double startClock = 0;     // s, the platform clock in the first frame (waits on it end alike)
  std::string randomState;   // the random source as the run began (empty: the seed alone)
  double physicsCarry = 0;   // s of scaled time the physics had not yet stepped as the run began
  std::map<std::string, std::string> start;  // what the game set up before the first frame
  std::vector<RecordedFrame> frames;  // runs of equal frames, each with its repeat count
  std::map<std::string, std::string> endState;  // name -> value at the end of the run
};

/// The number of frames the recording plays.
std::size_t frameCount(const Recording& recording);
/// Adds one frame, folded into the last run when it is the same.
void appendFrame(Recording& recording, RecordedFrame frame);

/// Writes the recording as JSON, a run of equal frames as one entry with its count.
bool writeRecording(const std::string& path, const Recording& recording, std::string* error);
/// Reads one back; on failure `error` names the file and the frame or field.
std::optional<Recording> readRecording(const std::string& path, std::string* error);
/// The same from text already read; `source` names it in errors.
std::optional<Recording> parseRecording(const std::string& text, const std::string& source, std::string* error);

/// Passes a platform through and writes down each frame it hands out.
class RecordingPlatform : public Platform {
 public:
  RecordingPlatform(std::unique_ptr<Platform> inner, Recording& into) : inner_(std::move(inner)), into_(into) {}
  void pollEvents() override;
  double frameSeconds() override;
  double now() override;
  std::vector<PointerSample> pointers() override;
  void present() override;
  bool headless() const override { return inner_->headless(); }
  Platform& inner() { return *inner_; }
  /// Hands the platform it wraps back (between frames); this one is spent.
  std::unique_ptr<Platform> release() { return std::move(inner_); }

 private:
  std::unique_ptr<Platform> inner_;
  Recording& into_;
  RecordedFrame frame_;
  InputMark lastInput_;     // the input state of the last frame written down
  bool sameInput_ = false;  // this frame's input is that one (its text is not made again)
  bool clockNoted_ = false;
};

/// Hands the main loop the recorded frames, one a frame, and asks to quit after the last
/// (unless `quitAtEnd` is false: a replay inside the game, which then hands the frames of the
/// inner platform on until it is taken out). With an inner platform (a window), its events
/// are drained and its pictures shown, but what the player does there is ignored.
class ReplayPlatform : public Platform {
 public:
  explicit ReplayPlatform(const Recording& recording, std::unique_ptr<Platform> inner = nullptr, bool quitAtEnd = true)
      : recording_(recording), inner_(std::move(inner)), clock_(recording.startClock), quitAtEnd_(quitAtEnd) {}
  void pollEvents() override;
  double frameSeconds() override;
  double now() override;
  std::vector<PointerSample> pointers() override;
  void present() override;
  bool headless() const override { return !inner_ || inner_->headless(); }
  bool finished() const { return run_ >= recording_.frames.size(); }
  /// False once a frame's input could not be put back (a damaged recording).
  bool sound() const { return sound_; }
  /// A replay inside the game: the player pressed back (Escape, or a pad's B) on the inner
  /// platform while it played, asking to stop watching.
  bool stopAsked() const { return stopAsked_; }
  /// Hands the platform it wraps back (between frames); this one is spent.
  std::unique_ptr<Platform> release() { return std::move(inner_); }

 private:
  const RecordedFrame* current() const;
  const Recording& recording_;
  std::unique_ptr<Platform> inner_;
  std::size_t run_ = 0, inRun_ = 0;  // the frame being played: its run, and its place in the run
  double clock_ = 0;
  bool quitAtEnd_ = true;
  bool sound_ = true;
  bool stopAsked_ = false;
};

/// Where a recording keeps the store it started from: "<recording>.store".
std::string recordedStoreDir(const std::string& recordingPath);
/// A fresh folder in the system's temporary folder for a throw-away store.
std::string throwAwayDataDir();

/// The world positions of every rigid body in the loaded scenes, by object path, in
/// millimetres ("Player Car" -> "1234 0 -5678"), for comparing two runs' ends.
std::map<std::string, std::string> bodyPositions(World& world);
/// The differences between the end a run recorded and the one a replay reached: bodies
/// farther apart than `tolerance` metres, values that differ, things only one of them has.
std::vector<std::string> compareEndStates(const std::map<std::string, std::string>& recorded,
                                          const std::map<std::string, std::string>& replayed, double tolerance);

}  // namespace lw
