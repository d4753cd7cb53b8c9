#include "game/audio/game_sounds.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/audio/note_synth.h"

namespace laneway {
namespace {

using notes::Instrument;
using notes::Mix;
using notes::Note;

constexpr int kStepsPerBar = 16;    // sixteenth notes in a bar of 4/4
constexpr int kBarsPerSection = 8;  // the arrangement changes every eight bars

struct Chord {
  int root;    // semitones above the key's root
  bool minor;
};

struct TrackPlan {
  const char* name;
  double bpm;
  int keyRoot;              // MIDI pitch of the key's root in the bass octave
  std::array<Chord, 4> progression;
  int bars;                 // a whole number of progressions
  uint16_t kickSteps;       // bit n: a kick on sixteenth n
  uint16_t bassSteps;       // bit n: a bass note starts on sixteenth n
  uint32_t seed;            // the arpeggio's choices
};

// Two moods: a driving minor track and a warmer, slower major one.
constexpr std::array<TrackPlan, 2> kTracks{{
    {"MusicCityDrive", 118, 45, {{{0, true}, {8, false}, {3, false}, {10, false}}}, 32,
     0b0001'0101'0001'0001, 0b0100'0101'0100'1001, 11},
    {"MusicNightHighway", 96, 38, {{{0, false}, {9, true}, {5, false}, {7, false}}}, 28,
     0b0000'0101'0000'0001, 0b0001'0100'0100'0101, 23},
}};

bool bit(uint16_t steps, int n) { return (steps >> n) & 1u; }

std::array<int, 4> chordTones(const Chord& c) {
  const int third = c.minor ? 3 : 4;
  return {c.root, c.root + third, c.root + 7, c.root + 12};
}

/// The drums of one bar: kicks, back-beat snares, eighth-note hats, a snare fill at a phrase's end.
void addDrums(Mix& mix, const TrackPlan& plan, double barStart, double step, bool light, bool fill) {
  for (int s = 0; s < kStepsPerBar; ++s) {
    const double t = barStart + s * step;
    if (bit(plan.kickSteps, s) && !(light && s % 8 != 0)) mix.add({Instrument::Kick, t, 0, 0, 1});
    if (s == 4 || s == 12) mix.add({Instrument::Snare, t, 0, 0, light ? 0.6f : 1.f});
    if (fill && s >= 12 && s != 12) mix.add({Instrument::Snare, t, 0, 0, 0.45f + 0.1f * (s - 12)});
    if (s % 2 == 0) mix.add({Instrument::HiHat, t, 0, 0, s % 4 == 0 ? 1.f : 0.55f});
  }
}

std::shared_ptr<lw::SoundClip> render(const TrackPlan& plan, const std::atomic<bool>* stop) {
  const double step = 60.0 / plan.bpm / 4;  // s, a sixteenth
  const double bar = step * kStepsPerBar;
  Mix mix(bar * plan.bars, kMusicSampleRate, /*wraps=*/true);
  uint32_t choice = plan.seed;
  for (int b = 0; b < plan.bars; ++b) {
    if (stop && stop->load(std::memory_order_relaxed)) return nullptr;
    const double start = b * bar;
    const Chord& chord = plan.progression[static_cast<std::size_t>(b) % plan.progression.size()];
    const auto tones = chordTones(chord);
    const int section = b / kBarsPerSection;
    const bool light = section % 4 == 0;  // the opening and every fourth section breathe
    const bool lastOfPhrase = b % kBarsPerSection == kBarsPerSection - 1;
    addDrums(mix, plan, start, step, light, lastOfPhrase);
    for (int tone : tones) mix.add({Instrument::Pad, start, bar - 0.05, plan.keyRoot + 24 + tone, 1});
    for (int s = 0; s < kStepsPerBar; ++s) {
      if (!bit(plan.bassSteps, s)) continue;
      const int octave = (s % 8 == 6) ? 12 : 0;
      mix.add({Instrument::Bass, start + s * step, step * 1.6, plan.keyRoot + chord.root + octave, 1});
    }
    if (light) continue;
    for (int s = 0; s < kStepsPerBar; s += 2) {  // an eighth-note arpeggio over the chord
      choice = choice * 1103515245u + 12345u;
      const int pick = static_cast<int>((choice >> 16) % tones.size());
      if ((choice >> 28) % 5 == 0) continue;  // a rest now and then
      const float accent = s % 4 == 0 ? 1.f : 0.7f;
      mix.add({Instrument::Pluck, start + s * step, step, plan.keyRoot + 36 + tones[pick], accent});
    }
  }
  return mix.clip(plan.name, kMusicPeak);
}

/// A short interface sound: notes on one instrument, not wrapping.
std::shared_ptr<lw::SoundClip> jingle(const char* name, double seconds, Instrument instrument,
                                      std::initializer_list<std::pair<double, int>> startsAndPitches,
                                      double noteLength, float peak) {
  Mix mix(seconds, kMusicSampleRate, /*wraps=*/false);
  for (auto [start, pitch] : startsAndPitches) mix.add({instrument, start, noteLength, pitch, 1});
  return mix.clip(name, peak);
}

}  // namespace

int musicTrackCount() { return static_cast<int>(kTracks.size()); }

std::shared_ptr<lw::SoundClip> makeMusicTrack(int index, const std::atomic<bool>* stop) {
  return render(kTracks[static_cast<std::size_t>(index) % kTracks.size()], stop);
}

std::vector<std::shared_ptr<lw::SoundClip>> makeMusicTracks(const std::atomic<bool>* stop) {
  std::vector<std::shared_ptr<lw::SoundClip>> tracks;
  for (int i = 0; i < musicTrackCount(); ++i)
    if (auto track = makeMusicTrack(i, stop)) tracks.push_back(std::move(track));
  return tracks;
}

EffectSounds makeEffectSounds() {
  EffectSounds e;
  // Coins: a quick rising run of bells.
  e.reward = jingle("Reward", 0.9, Instrument::Bell, {{0, 84}, {0.07, 88}, {0.14, 91}, {0.21, 96}}, 0.65, 0.8f);
  // Completion: a major chord spread upwards.
  e.complete = jingle("Complete", 1.6, Instrument::Pluck, {{0, 72}, {0.1, 76}, {0.2, 79}, {0.3, 84}}, 0.9, 0.8f);
  // Failure: a falling minor line.
  e.failed = jingle("Failed", 1.4, Instrument::Pluck, {{0, 67}, {0.22, 63}, {0.44, 60}}, 0.5, 0.8f);
  // A checkpoint: two bright bells.
  e.checkpoint = jingle("Checkpoint", 0.7, Instrument::Bell, {{0, 93}, {0.09, 100}}, 0.6, 0.8f);
  e.click = jingle("Click", 0.06, Instrument::Bell, {{0, 96}}, 0.06, 0.5f);
  e.countdownBeep = jingle("CountdownBeep", 0.18, Instrument::Bell, {{0, 81}}, 0.18, 0.6f);
  return e;
}

}  // namespace laneway
