#pragma once
// The sound device (OpenAL Soft). The main loop owns one and calls update() once a frame,
// after drawing: it mirrors every enabled SoundSource (clip, position, pitch, volume, mute,
// loop, one-shots) onto OpenAL voices and places the listener at the first AudioListener.
//
// Kinds of device:
//   Default   the system's default output. When it does not open (no sound card, no sound
//             server: the usual case on build machines) the device says so in the log and
//             carries on silently; everything else behaves the same.
//   Loopback  no backend at all: render() mixes as many samples as asked, at once. Tests
//             listen to the game this way.
//   Silent    the same as a Default device that failed, without trying.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace lw {

struct AudioDeviceSettings {
  enum class Kind { Default, Loopback, Silent };
  Kind kind = Kind::Default;
  int sampleRate = 44100;   // Hz, the loopback's output rate
  int channels = 2;         // 1 (mono) or 2 (stereo), the loopback's output layout
  int maxVoices = 64;       // OpenAL sources kept at most; further sounds stay unheard
  std::string outputName;   // Default: this output device by name; empty or not found: the system's default
};

class AudioDevice {
 public:
  explicit AudioDevice(AudioDeviceSettings settings = {});
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when nothing reaches a speaker (the fallback or a Silent device).
  bool silent() const;
  bool loopback() const;
  /// The OpenAL device's name, or what stands in for it.
  const std::string& name() const;

  /// Once a frame (the main loop's end-of-frame phase): syncs every enabled SoundSource.
  void update();
  /// Master volume, 0..1 (the listener's gain).
  void setMasterVolume(float volume);

  /// Loopback only: mixes `frames` sample frames of what plays now; interleaved floats,
  /// channels() per frame. Other devices answer an empty buffer.
  std::vector<float> render(int frames);
  int sampleRate() const;
  int channels() const;
  /// OpenAL voices in use (sources with a clip or a one-shot playing).
  std::size_t voiceCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lw
