/*
 * Mirrors the enabled sound sources onto OpenAL voices. The constructor opens an output or
 * loopback device, and update() then places the listener, finds voices for playing clips and
 * one-shots, and releases the voices no source claimed. Data flows one way: the sources keep their
 * own time, and OpenAL is not asked how far a sound has got. Buffers are uploaded on first use and
 * refer to their clip weakly, while voices hold it strongly, so a clip lives at least as long as a
 * voice plays it.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace lw {
namespace {

constexpr int kSilentSampleRate = 22050;  // Hz, the silent device is never rendered; any rate will do

// OpenAL is right-handed with -Z forward; the world is left-handed with +Z forward.
ALfloat alZ(float z) { return -z; }

// Reading the error also clears it, so call this once per failure.
std::string alcError(ALCdevice* device) {
  const ALCenum e = alcGetError(device);
  if (e == ALC_NO_ERROR) return "no error reported";
  const ALCchar* text = alcGetString(nullptr, e);
  return text ? text : "ALC error " + std::to_string(e);
}

// Packs index and generation into one number: index 3 with generation 2 gives 3 * 2^32 + 2 =
// 12884901890. The same index with a new generation gives another key, so a new source does not
// inherit an old one's voice.
uint64_t ownerKey(const SoundSource& s) {
  Handle h = s.handle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

}  // namespace

struct AudioDevice::Impl {
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<SoundClip> clip;  // kept alive while its buffer is queued
    // The source's play count at the last sync; a difference means play() was called again.
    uint64_t playCount = 0;
    // Cleared at the start of each update() and set when a source claims the voice; voices left
    // unset are released.
    bool seen = false;
  };
  struct Buffer {
    // Weak, so the cache does not keep clips alive, and so a new clip at a dead one's address can
    // be told apart.
    std::weak_ptr<SoundClip> clip;
    ALuint id = 0;
  };
  using VoiceKey = std::pair<uint64_t, uint64_t>;  // (source's handle, 0 for its clip or a one-shot id)

  AudioDeviceSettings settings;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool silent = false;
  bool loopback = false;
  bool floatBuffers = false;
  bool warnedVoices = false;
  std::string name;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::map<VoiceKey, Voice> voices;
  std::vector<ALuint> freeSources;
  // Sources generated so far, whether in a voice or waiting in freeSources; this is the count that
  // maxVoices limits.
  int createdSources = 0;
  std::unordered_map<const SoundClip*, Buffer> buffers;

  bool openDefault();
  bool openLoopback(int rate, int channels);
  void finishOpen();
  void close();
  ALuint bufferFor(const std::shared_ptr<SoundClip>& clip);
  Voice* voice(const VoiceKey& key);
  void release(Voice& v);
  void start(Voice& v, const std::shared_ptr<SoundClip>& clip, double offset);
  void apply(const Voice& v, const SoundSource& s, float gain, bool looping);
  void syncSource(const SoundSource& s);
  void syncListener();
  void collectBuffers();
};

bool AudioDevice::Impl::openDefault() {
  const std::string& wanted = settings.outputName;
  device = wanted.empty() ? nullptr : alcOpenDevice(wanted.c_str());
  if (!wanted.empty() && !device) Log::line("Sound: no output device named \"" + wanted + "\"; using the default one");
  if (!device) device = alcOpenDevice(nullptr);
  if (!device) return false;
  context = alcCreateContext(device, nullptr);
  if (!context) {
    // The error is read before the device is closed, because it belongs to that device.
    Log::write("Sound: the default device opened but gave no context (", alcError(device), ")");
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
  name = n ? n : "default";
  return true;
}

bool AudioDevice::Impl::openLoopback(int rate, int channels) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::line("Sound: OpenAL has no loopback device (ALC_SOFT_loopback)");
    return false;
  }
  auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openFn || !renderSamples) return false;
  device = openFn(nullptr);
  if (!device) return false;
  const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
  // No head-related filtering and no limiter: a test hears the plain mix.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  context = alcCreateContext(device, attributes);
  if (!context) {
    Log::write("Sound: the loopback device refused ", channels, " channels at ", rate, " Hz (", alcError(device), ")");
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  return true;
}

// Needs an open context and makes it current first, since the extension query and the distance
// model act on the current context.
void AudioDevice::Impl::finishOpen() {
  alcMakeContextCurrent(context);
  floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
  // Gain falls with distance, which is held between the source's two limits. With OpenAL's default
  // rolloff of 1, minDistance 2 and a distance of 8 give 2 / (2 + (8 - 2)) = 0.25.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// The order matters. OpenAL refuses to delete a buffer that a source still uses, so the voices let
// go first, then sources and buffers are deleted, and the context and device go last.
void AudioDevice::Impl::close() {
  if (!context) return;
  alcMakeContextCurrent(context);
  for (auto& [key, v] : voices) release(v);
  voices.clear();
  if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
  freeSources.clear();
  for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
  buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
  context = nullptr;
  device = nullptr;
}

// Uploads a clip once and returns the same buffer from then on, so changes to its samples after
// the first upload are not heard.
ALuint AudioDevice::Impl::bufferFor(const std::shared_ptr<SoundClip>& clip) {
  auto it = buffers.find(clip.get());
  if (it != buffers.end() && it->second.clip.lock() == clip) return it->second.id;
  ALuint id = 0;
  if (it != buffers.end()) {
    // No voice can still be playing it, since a voice keeps its clip alive, so new data may
    // replace the old.
    id = it->second.id;  // a dead clip's buffer at the same address: reuse the name
  } else {
    alGenBuffers(1, &id);
  }
  const auto rate = static_cast<ALsizei>(clip->sampleRate());
  if (floatBuffers) {
    const auto& f = clip->samples();
    alBufferData(id, AL_FORMAT_MONO_FLOAT32, f.data(), static_cast<ALsizei>(f.size() * sizeof(float)), rate);
  } else {
    const auto pcm = clip->toPcm16();
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
  }
  if (ALenum e = alGetError(); e != AL_NO_ERROR)
    Log::write("Sound: clip '", clip->name(), "' could not be uploaded (AL error ", e, ")");
  buffers[clip.get()] = Buffer{clip, id};
  return id;
}

// Finds the key's voice, or makes one from a recycled source, or else from a new one. Null means
// the sound goes unheard for this frame; the next update() asks again. The pointer stays good
// while other voices are added, because map entries do not move.
AudioDevice::Impl::Voice* AudioDevice::Impl::voice(const VoiceKey& key) {
  if (auto it = voices.find(key); it != voices.end()) return &it->second;
  ALuint source = 0;
  if (!freeSources.empty()) {
    source = freeSources.back();
    freeSources.pop_back();
  } else if (createdSources < settings.maxVoices) {
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    ++createdSources;
  } else {
    // Said once per device, or a full set of voices would fill the log frame after frame.
    if (!warnedVoices)
      Log::write("Sound: more than ", settings.maxVoices, " sounds at once; the extra ones stay unheard");
    warnedVoices = true;
    return nullptr;
  }
  Voice& v = voices[key];
  v.source = source;
  return &v;
}

// Detaches the buffer so that it can be deleted and hands the source back for reuse. The map entry
// stays; the caller must erase it, or the source would be listed as both free and in use.
void AudioDevice::Impl::release(Voice& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  freeSources.push_back(v.source);
  v.clip.reset();
}

void AudioDevice::Impl::start(Voice& v, const std::shared_ptr<SoundClip>& clip, double offset) {
  // OpenAL rejects a new buffer on a source that is playing, so it is stopped first.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
  // Joins the sound where its own clock stands: a one-shot that waited 0.5 s for a voice starts
  // 0.5 s in.
  alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
  alSourcePlay(v.source);
  v.clip = clip;
}

void AudioDevice::Impl::apply(const Voice& v, const SoundSource& s, float gain, bool looping) {
  alSourcef(v.source, AL_GAIN, gain);
  // Clamped as in SoundSource::advance, so the heard sound and the tracked time move at the same
  // rate.
  alSourcef(v.source, AL_PITCH, std::max(0.f, s.pitch));
  alSourcei(v.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  if (s.spatial) {
    const vec3 p = s.transform().position();
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(v.source, AL_POSITION, p.x, p.y, alZ(p.z));
    alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(0.f, s.minDistance));
    // The maximum may not fall below the minimum: minDistance 5 with maxDistance 2 uses 5 for
    // both.
    alSourcef(v.source, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
  } else {
    // At the listener and moving with it: heard the same everywhere.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
  }
}

void AudioDevice::Impl::syncSource(const SoundSource& s) {
  const uint64_t owner = ownerKey(s);
  if (const auto& clip = s.playingClip()) {
    // Id 0 is the voice of the source's clip; one-shot ids start at 1, so the two cannot collide.
    if (Voice* v = voice({owner, 0})) {
      // The play count catches a replay of the same clip, which comparing the clips alone would
      // miss.
      if (v->clip != clip || v->playCount != s.playCount()) start(*v, clip, s.time());
      v->playCount = s.playCount();
      v->seen = true;
      apply(*v, s, s.effectiveVolume(), s.loop);
    }
  }
  for (const SoundSource::OneShot& shot : s.oneShots()) {
    Voice* v = voice({owner, shot.id});
    if (!v) continue;
    // A voice has no clip just after voice() made it, so a one-shot is started once and then
    // merely updated.
    if (!v->clip) start(*v, shot.clip, shot.time);
    v->seen = true;
    apply(*v, s, s.effectiveVolume() * std::max(0.f, shot.volumeScale), false);
  }
}

void AudioDevice::Impl::syncListener() {
  // With no listener enabled, the scene is heard from the origin with the default forward and up.
  vec3 position{0}, forward = kForward, up = kUp;
  if (AudioListener* l = AudioListener::current()) {
    const Transform& t = l->transform();
    position = t.position();
    forward = t.forward();
    up = t.up();
  }
  alListener3f(AL_POSITION, position.x, position.y, alZ(position.z));
  const ALfloat orientation[] = {forward.x, forward.y, alZ(forward.z), up.x, up.y, alZ(up.z)};
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::Impl::collectBuffers() {
  for (auto it = buffers.begin(); it != buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
}

AudioDevice::AudioDevice(AudioDeviceSettings settings) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.settings = settings;
  // Anything but 1 becomes 2, so the layout asked of OpenAL matches the size of the buffer in
  // render().
  d.settings.channels = settings.channels == 1 ? 1 : 2;
  using Kind = AudioDeviceSettings::Kind;
  if (settings.kind == Kind::Loopback) {
    d.loopback = d.openLoopback(settings.sampleRate, d.settings.channels);
    if (d.loopback) d.name = "loopback";
  } else if (settings.kind == Kind::Default) {
    // OpenAL Soft's own error code here is unhelpful (a failed backend reads "Out of Memory").
    if (!d.openDefault()) {
      // Reading the error clears it, so the failed open leaves nothing behind for a later query.
      alcGetError(nullptr);
      Log::line("Sound: the default sound device did not open (no sound card or sound server answered); "
                "the game plays silently");
    }
  }
  if (!d.context) {
    // The silent device: a loopback device that nobody renders. Sources, clips and voices
    // work as usual, so nothing else needs to know that there is no sound card. (OpenAL Soft
    // reads ALSOFT_DRIVERS once, at its first call, so once the default device has failed the
    // null backend can no longer be chosen in this process; a run that sets ALSOFT_DRIVERS=null
    // beforehand gets the null backend as its default device instead.)
    d.silent = true;
    d.name = "silent";
    // loopback stays false on this path, so render() answers an empty buffer and sampleRate() and
    // channels() answer 0.
    if (!d.openLoopback(kSilentSampleRate, 2)) Log::line("Sound: no silent device either; sounds are not mixed");
  }
  // If even the silent device failed there is no context, and update(), setMasterVolume() and
  // render() return early.
  if (d.context) d.finishOpen();
}

AudioDevice::~AudioDevice() { impl_->close(); }

bool AudioDevice::silent() const { return impl_->silent; }
bool AudioDevice::loopback() const { return impl_->loopback; }
const std::string& AudioDevice::name() const { return impl_->name; }
int AudioDevice::sampleRate() const { return impl_->loopback ? impl_->settings.sampleRate : 0; }
int AudioDevice::channels() const { return impl_->loopback ? impl_->settings.channels : 0; }
std::size_t AudioDevice::voiceCount() const { return impl_->voices.size(); }

void AudioDevice::setMasterVolume(float volume) {
  if (!impl_->context) return;
  // The current context is shared by the whole process, and another AudioDevice may have set its
  // own.
  alcMakeContextCurrent(impl_->context);
  alListenerf(AL_GAIN, std::max(0.f, volume));
}

void AudioDevice::update() {
  Impl& d = *impl_;
  if (!d.context) return;
  alcMakeContextCurrent(d.context);
  d.syncListener();
  for (auto& [key, v] : d.voices) v.seen = false;
  for (const SoundSource* s : SoundSource::enabledSources()) d.syncSource(*s);
  // Voices are released after the sync, so a source freed here can serve a new sound from the next
  // update on.
  for (auto it = d.voices.begin(); it != d.voices.end();) {
    if (it->second.seen) {
      ++it;
    } else {
      d.release(it->second);
      it = d.voices.erase(it);
    }
  }
  // Comes last because releasing voices drops their hold on clips: a clip nobody else keeps loses
  // its buffer in the same update.
  d.collectBuffers();
}

std::vector<float> AudioDevice::render(int frames) {
  Impl& d = *impl_;
  if (!d.loopback || !d.context || frames <= 0) return {};
  alcMakeContextCurrent(d.context);
  // OpenAL counts frames while the vector counts floats: 1024 stereo frames need 2048.
  std::vector<float> out(static_cast<std::size_t>(frames) * static_cast<std::size_t>(d.settings.channels));
  d.renderSamples(d.device, out.data(), frames);
  return out;
}

}  // namespace lw
