/*
 * Stores mono samples as floats and converts them to and from 16-bit PCM. The constructor sets up
 * what the rest relies on: a positive sample rate, by which length() divides, and finite samples,
 * which toPcm16() can round.
 */
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace lw {
namespace {
constexpr float kPcm16Scale = 32767.f;  // full scale of a signed 16-bit sample
constexpr int kFallbackSampleRate = 44100;  // Hz, used when a clip is given a rate <= 0
}  // namespace

SoundClip::SoundClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
  if (sampleRate_ <= 0) {
    Log::write("Sound clip '", name_, "' has sample rate ", sampleRate_, "; using ", kFallbackSampleRate, " Hz");
    sampleRate_ = kFallbackSampleRate;
  }
  for (float& s : samples_)
    if (!std::isfinite(s)) s = 0;  // a NaN would poison the mixer
}

std::shared_ptr<SoundClip> SoundClip::fromPcm16(std::string name, const std::vector<int16_t>& samples,
                                                int sampleRate) {
  std::vector<float> f(samples.size());
  // Dividing by 32767 puts -32768 slightly below -1; toPcm16() clamps that, so it comes back as
  // -32767.
  std::transform(samples.begin(), samples.end(), f.begin(), [](int16_t s) { return s / kPcm16Scale; });
  return std::make_shared<SoundClip>(std::move(name), std::move(f), sampleRate);
}

float SoundClip::length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

std::vector<int16_t> SoundClip::toPcm16() const {
  std::vector<int16_t> out(samples_.size());
  std::transform(samples_.begin(), samples_.end(), out.begin(), [](float s) {
    // Clamped before scaling so that the result fits 16 bits: 1.5 becomes 1 and then 32767.
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * kPcm16Scale));
  });
  return out;
}

}  // namespace lw
