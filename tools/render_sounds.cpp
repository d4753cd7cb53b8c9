// Writes the game's music and effects as 16-bit WAV files, to listen to them and look at
// their levels with any audio tool: render_sounds --out DIR [--loops N]

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/cli/command_line.h"
#include "game/audio/game_sounds.h"

namespace {

void put(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xff), f);
}

/// A mono 16-bit WAV of the clip played `loops` times end to end (to hear the seam).
bool writeWav(const lw::SoundClip& clip, const std::string& path, int loops) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  const std::vector<int16_t> pcm = clip.toPcm16();
  const auto dataBytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t) * static_cast<std::size_t>(loops));
  const auto rate = static_cast<uint32_t>(clip.sampleRate());
  std::fputs("RIFF", f.get());
  put(f.get(), 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", f.get());
  put(f.get(), 16, 4);        // format chunk size
  put(f.get(), 1, 2);         // PCM
  put(f.get(), 1, 2);         // mono
  put(f.get(), rate, 4);
  put(f.get(), rate * 2, 4);  // bytes a second
  put(f.get(), 2, 2);         // bytes a frame
  put(f.get(), 16, 2);        // bits a sample
  std::fputs("data", f.get());
  put(f.get(), dataBytes, 4);
  for (int i = 0; i < loops; ++i)
    for (int16_t s : pcm) put(f.get(), static_cast<uint16_t>(s), 2);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  int loops = 1;
  lw::CommandLine cli{"Writes the game's sounds as WAV files"};
  cli.option("--out", out, "Folder for the files");
  cli.option("--loops", loops, "Times each music track is written end to end");
  if (std::optional<int> exitCode = cli.parse(argc, argv)) return *exitCode;
  std::filesystem::create_directories(out);
  std::vector<std::shared_ptr<lw::SoundClip>> clips = laneway::makeMusicTracks();
  const laneway::EffectSounds e = laneway::makeEffectSounds();
  const std::size_t tracks = clips.size();
  clips.insert(clips.end(), {e.reward, e.complete, e.failed, e.checkpoint, e.click, e.countdownBeep});
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string path = out + "/" + clips[i]->name() + ".wav";
    if (!writeWav(*clips[i], path, i < tracks ? std::max(1, loops) : 1)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
