#pragma once
// A sound clip: mono samples at a sample rate, with a name for the log. Clips are shared
// (std::shared_ptr) between the sources that play them and the device that uploads them;
// treat a clip's samples as fixed once a source has played it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lw {

class SoundClip {
 public:
  /// Mono float samples in [-1, 1].
  SoundClip(std::string name, std::vector<float> samples, int sampleRate);
  /// Mono 16-bit PCM samples.
  static std::shared_ptr<SoundClip> fromPcm16(std::string name, const std::vector<int16_t>& samples, int sampleRate);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  std::size_t frameCount() const { return samples_.size(); }
  /// Length in seconds.
  float length() const;
  /// The samples as 16-bit PCM (values beyond [-1, 1] are clipped).
  std::vector<int16_t> toPcm16() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

}  // namespace lw
