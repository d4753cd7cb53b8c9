#pragma once
// The game's own sounds, made in code: the music tracks (drums, bass, chords and an arpeggio,
// each a minute or more and looping without a seam) and the interface effects.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace laneway {

struct EffectSounds {
  std::shared_ptr<lw::SoundClip> reward, complete, failed, checkpoint, click, countdownBeep;
};

/// The interface effects; quick enough to make at start-up.
EffectSounds makeEffectSounds();

inline constexpr int kMusicSampleRate = 32000;  // Hz; the tracks hold nothing above 16 kHz
inline constexpr float kMusicPeak = 0.85f;      // peak level of a track, below clipping

int musicTrackCount();
/// Track `index` (0 .. musicTrackCount() - 1); takes a fraction of a second, so the game makes
/// them off the main thread.
/// When `stop` turns true the making ends at the next bar and the track is none (nullptr).
std::shared_ptr<lw::SoundClip> makeMusicTrack(int index, const std::atomic<bool>* stop = nullptr);
/// Every track; with `stop` turned true, only those made by then.
std::vector<std::shared_ptr<lw::SoundClip>> makeMusicTracks(const std::atomic<bool>* stop = nullptr);

}  // namespace laneway
