#pragma once
// Sound synthesis: the game's clips are made in code. Every generator is deterministic (noise
// comes from a seed), returns a mono clip, and keeps its samples within [-1, 1].
// Loops (engineLoop, squeal) hold a whole number of cycles of every partial, so the last
// sample runs into the first without a click.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/sound_clip.h"

namespace lw::synth {

inline constexpr int kSampleRate = 44100;  // Hz, the rate of every generated clip

struct ToneSettings {
  float frequency = 440.f;   // Hz
  float seconds = 1.f;       // s, length
  float amplitude = 0.5f;    // 0..1, peak
  float fadeSeconds = 0.005f;  // s, linear fade in and out against clicks
};
/// A sine tone.
std::shared_ptr<SoundClip> tone(std::string name, const ToneSettings& settings = {});

struct NoiseSettings {
  float seconds = 1.f;      // s
  float amplitude = 0.3f;   // 0..1, peak
  uint32_t seed = 1;
};
/// White noise.
std::shared_ptr<SoundClip> noise(std::string name, const NoiseSettings& settings = {});

struct EngineLoopSettings {
  float firingFrequency = 55.f;  // Hz, cylinder firings per second at pitch 1 (nudged to fit the loop)
  float seconds = 0.5f;          // s, length of the loop (rounded to whole sample frames)
  int harmonics = 8;             // partials above the firing frequency
  float harmonicFalloff = 0.6f;  // each partial's amplitude is this times the one below
  float roughness = 0.25f;       // 0..1, cycle-to-cycle amplitude jitter (an uneven idle)
  float amplitude = 0.5f;        // 0..1, peak
  uint32_t seed = 7;
};
/// An engine note: harmonics of a firing frequency with a slight per-cycle unevenness,
/// seamlessly loopable. The driving model raises its pitch with the revs.
std::shared_ptr<SoundClip> engineLoop(std::string name, const EngineLoopSettings& settings = {});

struct ChimeSettings {
  float frequency = 880.f;     // Hz, the fundamental
  float seconds = 0.8f;        // s
  float decay = 5.f;           // 1/s, exponential decay rate of the fundamental
  float amplitude = 0.5f;      // 0..1, peak
  float attackSeconds = 0.004f;  // s, rise time against a click
};
/// A bell-like interface chime: a few inharmonic partials that ring out.
std::shared_ptr<SoundClip> chime(std::string name, const ChimeSettings& settings = {});

struct HissSettings {
  float seconds = 1.f;          // s
  float amplitude = 0.3f;       // 0..1, peak
  float brightness = 0.5f;      // 0..1, 0 dull (low-passed) .. 1 plain white noise
  float attackSeconds = 0.05f;  // s, fade in
  float releaseSeconds = 0.3f;  // s, fade out
  uint32_t seed = 3;
};
/// A hiss of air (the air suspension's pump and valves).
std::shared_ptr<SoundClip> hiss(std::string name, const HissSettings& settings = {});

struct SquealSettings {
  float frequency = 1100.f;    // Hz, the squeal's pitch (nudged to fit the loop)
  float seconds = 1.f;         // s
  float wobbleFrequency = 6.f;  // Hz, pitch wobble rate (nudged to fit the loop)
  float wobbleDepth = 0.02f;   // fraction of the frequency
  float noiseMix = 0.2f;       // 0..1, share of rough noise
  float amplitude = 0.4f;      // 0..1, peak
  uint32_t seed = 5;
};
/// A tyre squeal: a wobbling tone with some grit, seamlessly loopable.
std::shared_ptr<SoundClip> squeal(std::string name, const SquealSettings& settings = {});

}  // namespace lw::synth
