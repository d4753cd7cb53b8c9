#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace lw::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

std::size_t frameCountFor(float seconds) {
  return static_cast<std::size_t>(std::max(1.0, std::round(static_cast<double>(seconds) * kSampleRate)));
}

/// Uniform values in [-1, 1] from a fixed generator (the same on every platform).
class WhiteNoise {
 public:
  explicit WhiteNoise(uint32_t seed) : engine_(seed) {}
  float next() {
    constexpr double kRange = 4294967295.0;  // 2^32 - 1, mt19937's largest value
    return static_cast<float>(engine_() / kRange * 2.0 - 1.0);
  }

 private:
  std::mt19937 engine_;
};

/// Scales the samples so their peak is `amplitude`.
void normalise(std::vector<float>& s, float amplitude) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return;
  const float k = std::clamp(amplitude, 0.f, 1.f) / peak;
  for (float& v : s) v *= k;
}

/// Whole cycles of `frequency` that fit in `frames` samples (at least one).
double wholeCycles(float frequency, std::size_t frames) {
  return std::max(1.0, std::round(static_cast<double>(frequency) * static_cast<double>(frames) / kSampleRate));
}

/// Linear fade in over `in` and out over `out` seconds.
void fadeEdges(std::vector<float>& s, float in, float out) {
  const auto n = s.size();
  const auto inFrames = std::min(n, static_cast<std::size_t>(std::max(0.f, in) * kSampleRate));
  const auto outFrames = std::min(n, static_cast<std::size_t>(std::max(0.f, out) * kSampleRate));
  for (std::size_t i = 0; i < inFrames; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(inFrames);
  for (std::size_t i = 0; i < outFrames; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(outFrames);
}

/// One-pole low-pass run twice round the buffer, so its output wraps without a seam.
void circularLowPass(std::vector<float>& s, float coefficient) {
  float y = 0;
  for (float v : s) y += coefficient * (v - y);  // warm the filter up on the loop itself
  for (float& v : s) {
    y += coefficient * (v - y);
    v = y;
  }
}

}  // namespace

std::shared_ptr<SoundClip> tone(std::string name, const ToneSettings& t) {
  std::vector<float> s(frameCountFor(t.seconds));
  const double w = kTwoPi * t.frequency / kSampleRate;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = t.amplitude * static_cast<float>(std::sin(w * static_cast<double>(i)));
  fadeEdges(s, t.fadeSeconds, t.fadeSeconds);
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

std::shared_ptr<SoundClip> noise(std::string name, const NoiseSettings& n) {
  std::vector<float> s(frameCountFor(n.seconds));
  WhiteNoise white(n.seed);
  for (float& v : s) v = n.amplitude * white.next();
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

std::shared_ptr<SoundClip> engineLoop(std::string name, const EngineLoopSettings& e) {
  const std::size_t frames = frameCountFor(e.seconds);
  const double cycles = wholeCycles(e.firingFrequency, frames);
  const auto cycleCount = static_cast<std::size_t>(cycles);
  // Each firing cycle gets its own strength; cycle n wraps to cycle 0, so the loop is seamless.
  std::vector<double> strength(cycleCount);
  WhiteNoise white(e.seed);
  const double rough = std::clamp(e.roughness, 0.f, 1.f);
  for (double& a : strength) a = 1.0 - rough * 0.5 * (white.next() + 1.0);
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double u = cycles * static_cast<double>(i) / static_cast<double>(frames);  // firing cycles so far
    const auto c = static_cast<std::size_t>(u);
    const double f = u - static_cast<double>(c);
    const double blend = 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * f);  // smooth step between cycles
    const double env = strength[c % cycleCount] * (1 - blend) + strength[(c + 1) % cycleCount] * blend;
    double sum = 0, h = 1;
    for (int k = 1; k <= e.harmonics + 1; ++k, h *= e.harmonicFalloff) sum += h * std::sin(kTwoPi * k * u + 0.7 * k);
    s[i] = static_cast<float>(env * sum);
  }
  normalise(s, e.amplitude);
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

std::shared_ptr<SoundClip> chime(std::string name, const ChimeSettings& c) {
  // Partials of a small bell: frequency ratio and relative amplitude; higher ones die sooner.
  constexpr std::array<std::pair<double, double>, 4> kPartials{{{1.0, 1.0}, {2.76, 0.5}, {5.40, 0.25}, {8.93, 0.12}}};
  std::vector<float> s(frameCountFor(c.seconds));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double sum = 0;
    for (auto [ratio, gain] : kPartials)
      sum += gain * std::exp(-c.decay * std::sqrt(ratio) * t) * std::sin(kTwoPi * c.frequency * ratio * t);
    s[i] = static_cast<float>(sum);
  }
  fadeEdges(s, c.attackSeconds, c.attackSeconds);
  normalise(s, c.amplitude);
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

std::shared_ptr<SoundClip> hiss(std::string name, const HissSettings& h) {
  std::vector<float> s(frameCountFor(h.seconds));
  WhiteNoise white(h.seed);
  for (float& v : s) v = white.next();
  constexpr float kDullest = 0.05f;  // low-pass coefficient at brightness 0
  circularLowPass(s, kDullest + (1 - kDullest) * std::clamp(h.brightness, 0.f, 1.f));
  fadeEdges(s, h.attackSeconds, h.releaseSeconds);
  normalise(s, h.amplitude);
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

std::shared_ptr<SoundClip> squeal(std::string name, const SquealSettings& q) {
  const std::size_t frames = frameCountFor(q.seconds);
  const double length = static_cast<double>(frames) / kSampleRate;
  const double f = wholeCycles(q.frequency, frames) / length;
  const double wobble = wholeCycles(q.wobbleFrequency, frames) / length;
  std::vector<float> grit(frames);
  WhiteNoise white(q.seed);
  for (float& v : grit) v = white.next();
  circularLowPass(grit, 0.3f);
  const double mix = std::clamp(q.noiseMix, 0.f, 1.f);
  // Frequency modulation: phase = 2 pi f t + (depth f / wobble) sin(2 pi wobble t).
  const double index = q.wobbleDepth * f / wobble;
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double phase = kTwoPi * f * t + index * std::sin(kTwoPi * wobble * t);
    s[i] = static_cast<float>((1 - mix) * std::sin(phase) + mix * grit[i]);
  }
  normalise(s, q.amplitude);
  return std::make_shared<SoundClip>(std::move(name), std::move(s), kSampleRate);
}

}  // namespace lw::synth
