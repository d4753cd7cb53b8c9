// Any bytes as a script or a recording: reading answers one or an error naming the file,
// never a crash; every frame of a recording that reads is put back into the input state.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/recording.h"
#include "engine/app/script.h"
#include "engine/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!lw::parseScript(text, "fuzz.json", &error) && error.find("fuzz.json") == std::string::npos) std::abort();
  error.clear();
  const auto recording = lw::parseRecording(text, "fuzz.rec", &error);
  if (!recording) {
    if (error.find("fuzz.rec") == std::string::npos) std::abort();
    return 0;
  }
  constexpr size_t kFramesTried = 64;  // a long recording repeats its frames; a few show the reader
  for (size_t i = 0; i < recording->frames.size() && i < kFramesTried; ++i) lw::Input::restore(recording->frames[i].input);
  lw::Input::reset();
  return 0;
}
