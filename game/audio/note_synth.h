#pragma once
// A small synthesiser for the game's music and interface effects: notes of a few instruments
// mixed into one buffer. A loop buffer wraps: a note that rings past the end carries on at the
// start, so a piece written in whole bars loops with no jump at the seam.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace laneway::notes {

enum class Instrument {
  Kick,    // a thump falling in pitch
  Snare,   // a noise burst over a short tone
  HiHat,   // a tick of bright noise
  Bass,    // a round plucked bass
  Pad,     // soft sustained chord voices, slightly detuned
  Pluck,   // a bright square-ish pluck (arpeggios, melody)
  Bell,    // a clear ringing tone (interface chimes)
};

struct Note {
  Instrument instrument = Instrument::Pluck;
  double start = 0;     // s from the start of the buffer
  double length = 0.2;  // s the note is held (drums ignore it)
  int pitch = 69;       // MIDI note number; 69 is A4, 440 Hz
  float velocity = 1;   // 0..1
};

double frequencyOf(int midiPitch);

class Mix {
 public:
  /// A buffer of `seconds`; `wraps`: notes running past the end continue at the start.
  Mix(double seconds, int sampleRate, bool wraps);
  void add(const Note& note);
  /// The mix scaled to the given peak (0..1), as a clip.
  std::shared_ptr<lw::SoundClip> clip(std::string name, float peak) const;
  const std::vector<float>& samples() const { return samples_; }

 private:
  void addSample(int64_t index, float value);
  std::vector<float> samples_;
  int sampleRate_;
  bool wraps_;
  uint32_t noiseState_ = 0x9e3779b9u;  // the drums' noise, the same on every run
};

}  // namespace laneway::notes
