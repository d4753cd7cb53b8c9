/*
 * Turns a run into a list of repeated frames, stores it as JSON and feeds it back to the main
 * loop. While recording, a frame is filled in from pollEvents() on, and present() folds it into
 * the last run or appends it. While replaying, a cursor moves on in present(), so the other calls
 * of one frame read the same entry. Both therefore need pollEvents() first and present() last in
 * each frame. Parsing reports broken data through the error text, and the end-state functions
 * compare where two runs arrived.
 */
#include "engine/app/recording.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/json_numbers.h"
#include "engine/physics/rigid_body.h"

namespace lw {
namespace {
using nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr const char* kPositionPrefix = "position: ";  // end-state names compared with a tolerance

json pointersJson(const std::vector<PointerSample>& pointers) {
  json out = json::array();
  // The order of the six values is the file format: pointersFrom() reads them back by index.
  for (const PointerSample& p : pointers) out.push_back({p.id, p.screenPosition.x, p.screenPosition.y, p.down, p.held, p.up});
  return out;
}

std::vector<PointerSample> pointersFrom(const json& j) {
  std::vector<PointerSample> out;
  for (const json& p : j)
    out.push_back({json_numbers::whole<int>(p.at(0)), {json_numbers::finiteFloat(p.at(1)), json_numbers::finiteFloat(p.at(2))},
                   p.at(3).get<bool>(), p.at(4).get<bool>(), p.at(5).get<bool>()});
  return out;
}

bool samePointers(const std::vector<PointerSample>& a, const std::vector<PointerSample>& b) {
  // Given both ends, std::equal also returns false when the lists differ in length.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PointerSample& p, const PointerSample& q) {
    return p.id == q.id && p.screenPosition == q.screenPosition && p.down == q.down && p.held == q.held && p.up == q.up;
  });
}

/// All but the input text and the repeat count.
bool sameMoment(const RecordedFrame& a, const RecordedFrame& b) {
  // Frame times must be exactly equal: a run is replayed with one time for all its frames, so
  // folding nearly equal ones would shift the clock.
  return a.seconds == b.seconds && a.focused == b.focused && samePointers(a.pointers, b.pointers);
}

bool sameFrame(const RecordedFrame& a, const RecordedFrame& b) {  // all but the repeat count
  return sameMoment(a, b) && a.input == b.input;
}

json frameJson(const RecordedFrame& f) {
  json j = {{"dt", f.seconds}, {"input", f.input}};
  // Focus and pointers are written only when they differ from the defaults that frameFrom() fills
  // in.
  if (!f.focused) j["focused"] = false;
  if (!f.pointers.empty()) j["pointers"] = pointersJson(f.pointers);
  return j;
}

RecordedFrame frameFrom(const json& j) {
  RecordedFrame f;
  f.seconds = j.at("dt").get<double>();
  // Zero is allowed. The throw, like those of at() and get(), is caught in parseRecording(), which
  // adds the entry's number.
  if (!std::isfinite(f.seconds) || f.seconds < 0) throw std::invalid_argument("dt is not a frame time");
  f.input = j.at("input").get<std::string>();
  f.focused = j.value("focused", true);
  if (j.contains("pointers")) f.pointers = pointersFrom(j.at("pointers"));
  return f;
}

void walk(SceneObject& o, const std::string& parentPath, const std::function<void(SceneObject&, const std::string&)>& visit) {
  const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
  visit(o, path);
  for (auto& child : o.children()) walk(*child, path, visit);
}

std::optional<vec3> parsePosition(const std::string& text) {
  std::istringstream in(text);
  vec3 p;
  // Turns "1234 0 -5678" into (1.234, 0, -5.678) metres; text that does not start with three
  // numbers gives nothing.
  if (!(in >> p.x >> p.y >> p.z)) return std::nullopt;
  return p / 1000.f;
}

}  // namespace

std::size_t frameCount(const Recording& r) {
  std::size_t n = 0;
  for (const RecordedFrame& f : r.frames) n += f.repeat;
  return n;
}

void appendFrame(Recording& r, RecordedFrame frame) {
  if (!r.frames.empty() && sameFrame(r.frames.back(), frame)) {
    // Adds the incoming count rather than 1, so a frame that already stands for several keeps them
    // all.
    r.frames.back().repeat += frame.repeat;
    return;
  }
  r.frames.push_back(std::move(frame));
}

bool writeRecording(const std::string& path, const Recording& r, std::string* error) {
  json frames = json::array();
  for (const RecordedFrame& run : r.frames) {
    json f = frameJson(run);
    if (run.repeat > 1) f["repeat"] = run.repeat;
    frames.push_back(std::move(f));
  }
  json j = {{"version", kFormatVersion}, {"seed", r.seed},     {"scene", r.scene},       {"width", r.width},
            {"height", r.height},        {"frames", frames},   {"endState", r.endState}};
  // Fields at their default are left out, and parseRecording() leaves the default in place when
  // they are absent.
  if (r.startClock != 0) j["clock"] = r.startClock;
  if (!r.start.empty()) j["start"] = r.start;
  if (!r.randomState.empty()) j["random"] = r.randomState;
  if (r.physicsCarry != 0) j["physicsCarry"] = r.physicsCarry;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << j.dump() << '\n';
  // The stream keeps its failed state, so this one test also catches a file that did not open or a
  // write that failed.
  if (!out.flush()) {
    if (error) *error = "cannot write the recording " + path;
    return false;
  }
  return true;
}

std::optional<Recording> readRecording(const std::string& path, std::string* error) {
  const std::optional<std::string> text = Resources::readFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  return parseRecording(*text, path, error);
}

std::optional<Recording> parseRecording(const std::string& text, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<Recording> {
    if (error) *error = path + ": " + what;
    return std::nullopt;
  };
  // With exceptions off, a syntax error gives a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("is not a recording (not a JSON object)");
  Recording r;
  try {
    constexpr int kMaxSide = 16384;  // px, a screen's side
    // Checked before the other fields, so a different format is reported as such and not as a
    // broken header.
    if (json_numbers::whole<int>(j.at("version")) != kFormatVersion) return fail("is a recording of another version");
    r.seed = json_numbers::whole<uint64_t>(j.at("seed"));
    r.scene = j.at("scene").get<std::string>();
    r.width = json_numbers::whole<int>(j.at("width"), 1, kMaxSide);
    r.height = json_numbers::whole<int>(j.at("height"), 1, kMaxSide);
    r.endState = j.value("endState", std::map<std::string, std::string>{});
    r.start = j.value("start", std::map<std::string, std::string>{});
    r.randomState = j.value("random", std::string());
    if (j.contains("physicsCarry")) r.physicsCarry = json_numbers::finiteDouble(j.at("physicsCarry"));
    if (j.contains("clock")) r.startClock = json_numbers::finiteDouble(j.at("clock"));
  } catch (const std::exception& e) {
    return fail(std::string("has a broken header: ") + e.what());
  }
  // A missing list becomes a null value, which fails the array test below.
  const json& frames = j.contains("frames") ? j["frames"] : json();
  if (!frames.is_array()) return fail("has no list of frames");
  constexpr std::size_t kMaxFrames = 100'000'000;  // about 19 days at 60 frames a second
  std::size_t total = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    try {
      RecordedFrame f = frameFrom(frames[i]);
      f.repeat = frames[i].contains("repeat") ? json_numbers::whole<std::size_t>(frames[i]["repeat"]) : 1;
      total += f.repeat;
      // The single count is tested as well as the total, because a huge one could wrap the sum
      // round to a small number.
      if (f.repeat == 0 || f.repeat > kMaxFrames || total > kMaxFrames)
        return fail("frame entry " + std::to_string(i) + " repeats a wrong number of times");
      r.frames.push_back(std::move(f));
    } catch (const std::exception& e) {
      return fail("frame entry " + std::to_string(i) + " is broken: " + e.what());
    }
  }
  return r;
}

double RecordingPlatform::now() {
  const double clock = inner_->now();
  // Only the first reading is kept; ReplayPlatform starts its clock from it.
  if (!clockNoted_) into_.startClock = clock;
  clockNoted_ = true;
  return clock;
}

void RecordingPlatform::pollEvents() {
  inner_->pollEvents();
  // Read after the inner poll, which is what reports focus changes to Time.
  frame_.focused = Time::applicationFocused();
  // The first frame has no run to share its text with, so it takes a snapshot whatever the mark
  // says.
  sameInput_ = !into_.frames.empty() && lastInput_.unchanged();
  // Leaves frame_.input empty; present() either counts up the last run or copies its text.
  if (sameInput_) return;
  frame_.input = Input::snapshot();
  lastInput_.keep();
}

double RecordingPlatform::frameSeconds() {
  frame_.seconds = inner_->frameSeconds();
  return frame_.seconds;
}

std::vector<PointerSample> RecordingPlatform::pointers() {
  frame_.pointers = inner_->pointers();
  return frame_.pointers;
}

void RecordingPlatform::present() {
  inner_->present();
  // A frame like the last one only counts up (a steady frame makes nothing new).
  if (sameInput_ && sameMoment(into_.frames.back(), frame_)) {
    ++into_.frames.back().repeat;
  } else {
    // Same input, but the time, focus or pointers changed: the new run needs its own copy of the
    // text.
    if (sameInput_) frame_.input = into_.frames.back().input;
    appendFrame(into_, std::move(frame_));
  }
  // Moving leaves the members unspecified, so the next frame starts from a fresh value.
  frame_ = {};
}

const RecordedFrame* ReplayPlatform::current() const {
  return run_ < recording_.frames.size() ? &recording_.frames[run_] : nullptr;
}

void ReplayPlatform::pollEvents() {
  if (inner_) inner_->pollEvents();  // keeps a window answering; its input is not the run's
  // Must come before Input::restore() below, which replaces the player's live keys with the
  // recorded ones.
  if (inner_ && !quitAtEnd_ && (Input::getKeyDown(Key::Escape) || Input::getGamepadButtonDown(GamepadButton::B)))
    stopAsked_ = true;
  const RecordedFrame* f = current();
  if (!f) {
    if (quitAtEnd_) Time::quit();
    // In a replay inside the game, the live input just polled now stands.
    return;
  }
  // One failure marks the whole replay for good, though it plays on.
  if (!Input::restore(f->input)) sound_ = false;
  Time::setApplicationFocused(f->focused);
}

double ReplayPlatform::frameSeconds() {
  const double live = inner_ ? inner_->frameSeconds() : 0.0;  // keeps a window's frame clock going
  const RecordedFrame* f = current();
  return f ? f->seconds : live;
}

double ReplayPlatform::now() {
  if (!current() && !quitAtEnd_ && inner_) return inner_->now();
  // Starts at the recorded clock and grows by recorded frame times, so it holds still within a
  // frame, however long the replay really takes.
  return clock_;
}

std::vector<PointerSample> ReplayPlatform::pointers() {
  const RecordedFrame* f = current();
  if (!f && !quitAtEnd_ && inner_) return inner_->pointers();
  return f ? f->pointers : std::vector<PointerSample>{};
}

void ReplayPlatform::present() {
  if (inner_) inner_->present();
  const RecordedFrame* f = current();
  if (!f) {
    if (quitAtEnd_) Time::quit();
    return;
  }
  clock_ += f->seconds;
  // A run with repeat 3 is handed out for three presents; the third moves to the next run and
  // resets the place.
  if (++inRun_ >= f->repeat) ++run_, inRun_ = 0;
  // Tested right after the step, so quitting is asked for at the end of the last recorded frame,
  // not one frame later.
  if (finished() && quitAtEnd_) Time::quit();
}

std::string recordedStoreDir(const std::string& recordingPath) { return recordingPath + ".store"; }

std::string throwAwayDataDir() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "laneway-run-XXXXXX").string();
  // mkdtemp creates the folder and writes its name over the X's in this string's own buffer.
  if (!mkdtemp(pattern.data())) return (fs::temp_directory_path() / "laneway-run").string();
  return pattern;
}

std::map<std::string, std::string> bodyPositions(World& world) {
  std::map<std::string, std::string> out;
  auto visit = [&](SceneObject& o, const std::string& path) {
    // Returning skips just this object; walk() still visits its children.
    if (!o.activeInHierarchy() || !o.getComponent<RigidBody>()) return;
    const vec3 p = o.transform().position() * 1000.f;
    std::ostringstream text;
    // Rounded to whole millimetres: 1.2344 m is stored as 1234.
    text << std::lround(p.x) << ' ' << std::lround(p.y) << ' ' << std::lround(p.z);
    std::string name = kPositionPrefix + path;
    while (out.count(name)) name += "'";  // two bodies with one path keep both
    out[name] = text.str();
  };
  for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
    for (auto& root : scene->roots()) walk(*root, "", visit);
  return out;
}

std::vector<std::string> compareEndStates(const std::map<std::string, std::string>& recorded,
                                          const std::map<std::string, std::string>& replayed, double tolerance) {
  std::vector<std::string> differences;
  for (const auto& [name, value] : recorded) {
    auto it = replayed.find(name);
    if (it == replayed.end()) {
      differences.push_back(name + ": recorded " + value + ", missing in the replay");
      continue;
    }
    const bool isPosition = name.rfind(kPositionPrefix, 0) == 0;
    auto a = parsePosition(value), b = parsePosition(it->second);
    // Positions compare by distance: "1000 0 0" against "1003 0 0" is 0.003 m apart and passes a
    // tolerance of 0.01. Other values, or positions that do not parse, must match as text.
    const bool same = isPosition && a && b ? glm::length(*a - *b) <= tolerance : value == it->second;
    if (!same) differences.push_back(name + ": recorded " + value + ", replayed " + it->second);
  }
  // The first pass walks recorded names, so extras in the replay need this second one.
  for (const auto& [name, value] : replayed)
    if (!recorded.count(name)) differences.push_back(name + ": only in the replay (" + value + ")");
  return differences;
}

}  // namespace lw
