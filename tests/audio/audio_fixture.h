#pragma once
// Listens to a world headless through the loopback sound device.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/systems.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/sound_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace lw::test {

inline constexpr int kRate = 48000;         // Hz
inline constexpr double kFrameTime = 1.0 / 60;  // s; 800 sample frames a frame

/// The engine run frame by frame headless, with a loopback sound device that mixes exactly one
/// frame's worth of samples after each frame, as a speaker would play them.
struct Listening {
  static EngineSettings loopback() {
    EngineSettings s;
    s.audio = AudioKind::Loopback;
    s.loopbackRate = kRate;
    s.loopbackChannels = 1;
    return s;
  }
  SoundSource& source(const char* name) { return world.createObject(name).addComponent<SoundSource>(); }
  void frame() {
    engine.frame();
    auto s = device.render(static_cast<int>(std::lround(kFrameTime * kRate)));
    heard.insert(heard.end(), s.begin(), s.end());
  }
  /// Plays `s` seconds and returns what was heard in them.
  std::vector<float> listen(double s) {
    heard.clear();
    for (int n = static_cast<int>(std::lround(s / kFrameTime)); n > 0; --n) frame();
    return heard;
  }
  HeadlessEngine engine{loopback(), kFrameTime};
  World& world = engine.world();
  AudioDevice& device = engine.engine().system<AudioSystem>()->device();
  std::vector<float> heard;
};

inline double rms(const std::vector<float>& s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

/// Power of one frequency in a block (Goertzel's filter), normalised by the block length.
inline double goertzel(const std::vector<float>& s, double frequency, int rate) {
  const double k = 2 * std::cos(2 * 3.141592653589793 * frequency / rate);
  double a = 0, b = 0;
  for (float v : s) {
    const double c = v + k * a - b;
    b = a;
    a = c;
  }
  const double power = a * a + b * b - k * a * b;
  return power / (static_cast<double>(s.size()) * static_cast<double>(s.size()));
}

/// Frequency from upward zero crossings.
inline double zeroCrossingFrequency(const std::vector<float>& s, int rate) {
  int crossings = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  return crossings * static_cast<double>(rate) / static_cast<double>(s.size());
}

inline std::vector<float> tail(const std::vector<float>& s, std::size_t n) {
  return {s.end() - static_cast<std::ptrdiff_t>(std::min(n, s.size())), s.end()};
}

}  // namespace lw::test
