/*
 * Turns notes into samples by adding sine partials and noise into one buffer, then scales the
 * whole to a peak and hands it over as a clip. Each note is computed sample by sample from its own
 * time; only the noise generator's state runs on from one drum hit to the next, so the order of
 * add calls shapes the drums. Nothing is limited while notes pile up, because clip rescales the
 * result, so the instrument levels matter only relative to each other.
 */
#include "game/audio/note_synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace laneway::notes {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kEdgeSeconds = 0.004;  // s, every note rises and ends this smoothly (no click)

/// One cycle of a sine, read with linear interpolation: the synthesiser's only oscillator.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  /// sin(2 pi cycles)
  float at(double cycles) const {
    // Only the fraction of the cycle counts, so a phase may grow through a long note: 2.25 gives u
    // = 1024, where the table holds 1. The one entry past kSize keeps i + 1 inside the table at i
    // = 4095.
    const double u = (cycles - std::floor(cycles)) * kSize;
    const auto i = static_cast<int>(u);
    const auto f = static_cast<float>(u - i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

 private:
  std::array<float, kSize + 1> table_{};
};

const SineTable& sine() {
  // Built on the first call. C++ guards a local static's construction, so music rendered on
  // another thread can share the table with effects made at the same time.
  static const SineTable table;
  return table;
}

struct Partial {
  double ratio;
  float gain;
};

// Timbres: frequency ratios and gains of their partials.
constexpr std::array<Partial, 4> kBassPartials{{{1, 1.f}, {2, 0.45f}, {3, 0.2f}, {4, 0.1f}}};
constexpr std::array<Partial, 3> kPadPartials{{{1, 1.f}, {2, 0.28f}, {3, 0.1f}}};
constexpr std::array<Partial, 4> kPluckPartials{{{1, 1.f}, {2, 0.3f}, {3, 0.15f}, {5, 0.05f}}};
constexpr std::array<Partial, 4> kBellPartials{{{1, 1.f}, {2.76, 0.4f}, {5.4, 0.18f}, {8.93, 0.08f}}};

// Levels of the instruments against each other, and their envelopes.
constexpr float kKickLevel = 0.9f, kSnareLevel = 0.45f, kHiHatLevel = 0.16f;
constexpr float kBassLevel = 0.42f, kPadLevel = 0.09f, kPluckLevel = 0.16f, kBellLevel = 0.4f;
constexpr double kKickSeconds = 0.38, kSnareSeconds = 0.22, kHiHatSeconds = 0.07;
constexpr double kPadAttack = 0.3, kPadRelease = 0.5;   // s
constexpr double kBassRelease = 0.06;                   // s
constexpr double kPluckRing = 0.35, kPluckDecay = 9;    // s past its length, 1/s
constexpr double kPadDetune = 0.003;                    // fraction between its two voices

template <std::size_t N>
float partials(const std::array<Partial, N>& p, double cycles) {
  float sum = 0;
  for (const Partial& q : p) sum += q.gain * sine().at(cycles * q.ratio);
  return sum;
}

/// 0 at both ends of a note, rising and falling over kEdgeSeconds.
double edges(double t, double total) {
  // For a 0.38 s kick, t = 0.002 gives half level and everything from 0.004 to 0.376 gives full
  // level.
  return std::clamp(std::min(t, total - t) / kEdgeSeconds, 0.0, 1.0);
}

}  // namespace

double frequencyOf(int midiPitch) { return 440.0 * std::pow(2.0, (midiPitch - 69) / 12.0); }

// At least one sample is kept even for zero seconds, so the remainder in addSample never divides
// by zero.
Mix::Mix(double seconds, int sampleRate, bool wraps)
    : samples_(static_cast<std::size_t>(std::max(1.0, std::round(seconds * sampleRate)))),
      sampleRate_(sampleRate),
      wraps_(wraps) {}

void Mix::addSample(int64_t index, float value) {
  const auto n = static_cast<int64_t>(samples_.size());
  // In a loop of 100 samples index 105 lands on 5. The remainder keeps its sign in C++, so a
  // negative index stays negative and is dropped by the range check.
  if (wraps_) index %= n;
  if (index >= 0 && index < n) samples_[static_cast<std::size_t>(index)] += value;
}

void Mix::add(const Note& note) {
  const double f = frequencyOf(note.pitch);
  double total = 0;  // s the note sounds
  switch (note.instrument) {
    case Instrument::Kick: total = kKickSeconds; break;
    case Instrument::Snare: total = kSnareSeconds; break;
    case Instrument::HiHat: total = kHiHatSeconds; break;
    case Instrument::Bass: total = note.length + kBassRelease; break;
    case Instrument::Pad: total = note.length + kPadRelease; break;
    case Instrument::Pluck: total = note.length + kPluckRing; break;
    case Instrument::Bell: total = note.length; break;
  }
  const auto first = static_cast<int64_t>(std::llround(note.start * sampleRate_));
  const auto count = static_cast<int64_t>(total * sampleRate_);
  const double dt = 1.0 / sampleRate_;
  double phase = 0;  // cycles, for the kick's falling pitch
  float lastNoise = 0;
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * dt;
    double v = 0;
    switch (note.instrument) {
      case Instrument::Kick:
        // The pitch slides from 140 Hz towards 45 Hz, so the phase is summed step by step;
        // multiplying the current frequency by t would give a different sweep.
        phase += (45 + 95 * std::exp(-t * 28)) * dt;
        v = kKickLevel * std::exp(-t * 8) * sine().at(phase);
        break;
      case Instrument::Snare: {
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly; divided by 2^23 and less 1 they run from -1 to
        // just under 1.
        const float noise = static_cast<float>(noiseState_ >> 8) / 8388608.f - 1.f;
        v = kSnareLevel * (0.7 * noise * std::exp(-t * 20) + 0.5 * std::exp(-t * 35) * sine().at(185 * t));
        break;
      }
      case Instrument::HiHat: {
        noiseState_ = noiseState_ * 1664525u + 1013904223u;
        const float noise = static_cast<float>(noiseState_ >> 8) / 8388608.f - 1.f;
        v = kHiHatLevel * (noise - lastNoise) * std::exp(-t * 60);  // a difference: only the highs
        lastNoise = noise;
        break;
      }
      case Instrument::Bass: {
        const double body = 0.6 + 0.4 * std::exp(-t * 6);
        // Held for 0.2 s, a note is at half its release level at t = 0.23 and silent at 0.26,
        // where total ends it.
        const double release = t > note.length ? 1 - (t - note.length) / kBassRelease : 1;
        v = kBassLevel * body * release * partials(kBassPartials, f * t);
        break;
      }
      case Instrument::Pad: {
        const double rise = std::min(1.0, t / kPadAttack);
        const double fall = t > note.length ? 1 - (t - note.length) / kPadRelease : 1;
        // The voices are moved in opposite directions: at 220 Hz they sound at 220.66 and 219.34
        // Hz and beat about 1.3 times a second.
        v = kPadLevel * rise * fall *
            (partials(kPadPartials, f * (1 + kPadDetune) * t) + partials(kPadPartials, f * (1 - kPadDetune) * t));
        break;
      }
      case Instrument::Pluck:
        v = kPluckLevel * std::exp(-t * kPluckDecay) * partials(kPluckPartials, f * t);
        break;
      case Instrument::Bell: {
        double sum = 0;
        // Higher partials die sooner: the decay is 4 per second at ratio 1 and about 12 at ratio
        // 8.93.
        for (const Partial& q : kBellPartials)
          sum += q.gain * std::exp(-t * 4 * std::sqrt(q.ratio)) * sine().at(f * q.ratio * t);
        v = kBellLevel * sum;
        break;
      }
    }
    addSample(first + i, static_cast<float>(v * note.velocity * edges(t, total)));
  }
}

std::shared_ptr<lw::SoundClip> Mix::clip(std::string name, float peak) const {
  std::vector<float> s = samples_;
  float highest = 0;
  for (float v : s) highest = std::max(highest, std::abs(v));
  // A silent mix is left as it is, since there is no peak to divide by. Quiet mixes are raised as
  // well as loud ones lowered: a highest sample of 2 with peak 0.85 scales by 0.425.
  if (highest > 0)
    for (float& v : s) v *= std::clamp(peak, 0.f, 1.f) / highest;
  return std::make_shared<lw::SoundClip>(std::move(name), std::move(s), sampleRate_);
}

}  // namespace laneway::notes
