// The sound output and its voices: OpenAL Soft renders, the game's own clock decides what plays.
#include "platform/engine/audio/device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/engine/audio/driver_choice.h"
#include "platform/engine/base/log.h"

namespace engine::audio {
namespace {

// A voice ends when it is this close to its clip's end, so that N frames of exactly
// length / N seconds end it on frame N despite rounding in the sum.
constexpr double kEndEpsilon = 1e-9;
// The clock in update() and the pitch sent in push() share this limit, so a voice's position and
// the sound OpenAL plays advance at the same rate.
constexpr float kMaxPitch = 3.0f;

// OpenAL Soft reads ALSOFT_DRIVERS once, at its first alc call in the process.
struct DriverState {
  // Held for the whole of fixDrivers(), so two devices opening on different threads cannot both
  // believe they are first.
  std::mutex mutex;
  bool fixed = false;
  std::string drivers;
};
DriverState& driverState() {
  static DriverState s;
  return s;
}

// Applies the driver choice if no alc call has happened yet; returns the reason to report.
std::string fixDrivers(const DeviceDef& def) {
  DriverState& s = driverState();
  std::lock_guard lock(s.mutex);
  const char* env = std::getenv("ALSOFT_DRIVERS");
  const std::string envValue = env != nullptr ? env : "";
  // Looking for a sound card touches the file system, so it is done only when nothing earlier in
  // the order decides. Otherwise the true passed below is a filler that chooseDrivers() never
  // reaches.
  const bool needProbe = !def.headless && def.drivers.empty() && envValue.empty();
  DriverChoice choice = chooseDrivers(def.drivers, def.headless, envValue, needProbe ? soundCardPresent() : true);
  if (s.fixed) {
    // A choice without a list of its own accepts whatever is in force, so only a differing,
    // non-empty list is worth a warning.
    if (!choice.drivers.empty() && choice.drivers != s.drivers) {
      logWarning("audio: the driver list is fixed at the first device of the process ('" + s.drivers + "'); '" +
                 choice.drivers + "' is not used");
    }
    return "drivers " + (s.drivers.empty() ? std::string("default") : s.drivers);
  }
  // The final 1 overwrites a value already in the environment, because a headless run or a
  // configured list ranks above it.
  if (!choice.drivers.empty()) setenv("ALSOFT_DRIVERS", choice.drivers.c_str(), 1);
  s.fixed = true;
  s.drivers = choice.drivers.empty() ? envValue : choice.drivers;
  return choice.reason;
}

// std::clamp hands a NaN straight back, so callers filter with this before they clamp.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// OpenAL is right-handed with -z ahead; the engine has +z ahead.
void toAl(const glm::vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// One playing sound. The voice exists, and keeps time, whether or not it holds an OpenAL source.
// Each sent value starts outside the range push() can produce, and NAN compares unequal to
// everything, so the first push() sends them all. That matters because a reused source still
// carries the settings of its previous voice.
struct Voice {
  ClipPtr clip;
  double position = 0.0;  // seconds into the clip
  float volumeScale = 1.0f;
  ALuint al = 0;  // 0 = not heard (no OpenAL source was free)
  // What OpenAL was last told, so unchanged values are not sent again.
  float sentGain = -1.0f;
  float sentPitch = -1.0f;
  float sentRef = -1.0f;
  float sentMax = -1.0f;
  int sentLoop = -1;
  int sentRelative = -1;
  glm::vec3 sentPos{NAN};
};

// Storage behind a SourceHandle. A slot is reused after its source is destroyed, and the
// generation tells the old handle from the new one. shots is ordered oldest first.
struct Slot {
  uint32_t generation = 0;
  bool alive = false;
  SourceDef def;
  std::optional<Voice> main;
  std::vector<Voice> shots;
};

// An OpenAL copy of a clip's samples, keyed by clip id. The weak pointer lets the clip die while
// the copy exists, which is how sweepBuffers() learns that the copy can go.
struct Buffer {
  ALuint id = 0;
  std::weak_ptr<const Clip> clip;
};

}  // namespace

struct Device::Impl {
  DeviceDef def;
  Output output = Output::Silent;
  std::string name = "silent";
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<ALuint> freeSources;
  int createdSources = 0;
  bool warnedVoices = false;
  std::unordered_map<uint64_t, Buffer> buffers;
  uint32_t updatesSinceSweep = 0;

  glm::vec3 listenerPos{0.0f};
  glm::quat listenerRot{1.0f, 0.0f, 0.0f, 0.0f};
  float masterVolume = 1.0f;
  bool paused = false;
  bool opened = false;

  // The output is opened when something first needs it (a voice starts, the output is asked for), not when
  // the device is made: starting OpenAL's context and mixer costs more than building a whole scene, and a
  // run that never plays a sound never pays it.
  void ensureOpen() {
    if (opened) return;
    // Set before the attempt, so a failed opening is not tried again with every new voice; the
    // device then stays silent.
    opened = true;
    open();
  }
  void open();
  bool openOutputDevice(const std::string& reason);
  bool openLoopback(const std::string& reason);
  void close();
  // OpenAL calls act on the current context, and another device may have made its own current.
  // Entry points therefore call this before touching sources or buffers. It does nothing while
  // there is no context.
  void bind() const {
    if (context != nullptr && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }
  void setupContext();
  void applyListener() const;

  // Resolves a handle, giving null for generation 0, an index out of range, a destroyed source or
  // a slot that has since been reused. The pointer is into slots, so it lasts only until
  // createSource() grows that vector.
  Slot* slot(SourceHandle h) {
    if (h.generation == 0 || h.index >= slots.size()) return nullptr;
    Slot& s = slots[h.index];
    return s.alive && s.generation == h.generation ? &s : nullptr;
  }
  const Slot* slot(SourceHandle h) const { return const_cast<Impl*>(this)->slot(h); }

  ALuint acquireSource();
  void releaseSource(ALuint& al);
  ALuint bufferFor(const ClipPtr& clip);
  void sweepBuffers();
  void startVoice(const Slot& s, Voice& v, bool loop);
  // Gives back only the OpenAL source; the caller still has to remove the Voice itself.
  void endVoice(Voice& v) { releaseSource(v.al); }
  void push(const SourceDef& d, Voice& v, bool loop);
};

void Device::Impl::open() {
  if (def.output == OutputRequest::Silent) {
    log("audio: output off (silent)");
    return;
  }
  // Even a loopback device reads the driver list, so it is fixed before any alc call.
  const std::string reason = fixDrivers(def);
  // Only Auto tries a real output. A Loopback request goes straight to the next step, so it never
  // opens the machine's sound device.
  if (def.output == OutputRequest::Auto && openOutputDevice(reason)) return;
  if (openLoopback(reason)) {
    if (def.output == OutputRequest::Auto)
      logWarning("audio: no output device could be opened (" + reason + "); rendering to a loopback device");
    return;
  }
  logError("audio: no output device or loopback device could be opened (" + reason + "); sound is off");
}

bool Device::Impl::openOutputDevice(const std::string& reason) {
  device = alcOpenDevice(def.deviceName.empty() ? nullptr : def.deviceName.c_str());
  if (device == nullptr) return false;
  context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    // close() also undoes a half-finished opening, leaving device and context null for the
    // loopback attempt that follows.
    close();
    return false;
  }
  output = Output::Device;
  const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
  name = specifier != nullptr ? specifier : "OpenAL device";
  setupContext();
  log("audio: output '" + name + "' (" + reason + ")");
  return true;
}

bool Device::Impl::openLoopback(const std::string& reason) {
  // No device is open yet, so the extension and its functions are looked up on the null device.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return false;
  auto openLoop =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (openLoop == nullptr || renderSamples == nullptr) return false;
  device = openLoop(nullptr);
  if (device == nullptr) return false;
  // No HRTF, so that what a test renders does not depend on the machine's configuration.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          def.loopbackRate,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          0};
  // The attributes ask for stereo float at loopbackRate, which must match the two floats per frame
  // that render() allocates.
  context = alcCreateContext(device, attrs);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    close();
    return false;
  }
  output = Output::Loopback;
  name = "loopback";
  setupContext();
  if (def.output == OutputRequest::Loopback) log("audio: output loopback (" + reason + ")");
  return true;
}

void Device::Impl::setupContext() {
  // With this model the gain falls in a straight line between the two distances: for a minimum of
  // 10 and a maximum of 110, a source 60 away plays at half gain.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  // Doppler is context-wide in OpenAL; the game asks for none.
  alDopplerFactor(0.0f);
  alListenerf(AL_GAIN, masterVolume);
  const ALfloat zero[3] = {0, 0, 0};
  alListenerfv(AL_VELOCITY, zero);
  // What the game set before the output opened.
  applyListener();
}

// OpenAL takes the orientation as six floats, forward then up. An unrotated listener faces (0, 0,
// 1) in engine axes, which becomes (0, 0, -1) here. Needs the context to be current.
void Device::Impl::applyListener() const {
  ALfloat p[3];
  toAl(listenerPos, p);
  alListenerfv(AL_POSITION, p);
  ALfloat orientation[6];
  toAl(listenerRot * glm::vec3(0, 0, 1), orientation);
  toAl(listenerRot * glm::vec3(0, 1, 0), orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
}

// Tears down in dependency order. Ending the voices detaches their buffers and puts every source
// in freeSources, so one call deletes them all, and then no buffer is still in use when it is
// deleted. The context is released as current before it is destroyed, and the device goes last.
// Also runs when nothing, or only the device, was opened.
void Device::Impl::close() {
  if (context != nullptr) {
    bind();
    for (Slot& s : slots) {
      if (s.main) endVoice(*s.main);
      for (Voice& v : s.shots) endVoice(v);
    }
    if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
    for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device != nullptr) alcCloseDevice(device);
  freeSources.clear();
  buffers.clear();
  context = nullptr;
  device = nullptr;
  output = Output::Silent;
  name = "silent";
}

// Reuses a released source before generating a new one, so sources are created only up to the
// largest number needed at once. Returns 0 when there is no context or no source left; the voice
// then plays unheard.
ALuint Device::Impl::acquireSource() {
  if (context == nullptr) return 0;
  if (!freeSources.empty()) {
    const ALuint al = freeSources.back();
    freeSources.pop_back();
    return al;
  }
  if (createdSources < def.maxVoices) {
    ALuint al = 0;
    // Clears any error left by an earlier call, so that the check below judges alGenSources alone.
    alGetError();
    alGenSources(1, &al);
    if (alGetError() == AL_NO_ERROR && al != 0) {
      ++createdSources;
      return al;
    }
    def.maxVoices = createdSources;  // the device has no more; stop asking
  }
  if (!warnedVoices) {
    warnedVoices = true;
    logWarning("audio: all " + std::to_string(createdSources) +
               " voices are in use; further sounds keep time but are not heard until one ends");
  }
  return 0;
}

// Taking the buffer off lets sweepBuffers() delete it later. Zeroing the caller's variable makes a
// second release do nothing and stops push() from writing to a source that now belongs to another
// voice.
void Device::Impl::releaseSource(ALuint& al) {
  if (al == 0) return;
  alSourceStop(al);
  alSourcei(al, AL_BUFFER, 0);
  freeSources.push_back(al);
  al = 0;
}

// Returns the clip's OpenAL buffer, uploading it on first use; later voices of the same clip share
// it. Returns 0 on failure, which is not remembered, so the next play tries again.
ALuint Device::Impl::bufferFor(const ClipPtr& clip) {
  if (auto it = buffers.find(clip->id()); it != buffers.end()) return it->second.id;
  ALuint id = 0;
  alGetError();
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // For a deferred clip, samples() makes the samples here, so the first heard play bears that
  // cost. The size is in bytes: 1000 samples are 2000 bytes.
  alBufferData(id, format, clip->samples().data(), static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)),
               clip->sampleRate());
  if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    logError("audio: clip '" + clip->name() + "' could not be given to OpenAL (error " + std::to_string(err) + ")");
    return 0;
  }
  buffers.emplace(clip->id(), Buffer{id, clip});
  return id;
}

void Device::Impl::sweepBuffers() {
  // A clip nobody holds any more has no voice either, so its buffer is attached to no source.
  for (auto it = buffers.begin(); it != buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
}

// Brings one OpenAL source in line with the settings, sending only what changed since the last
// call. Settings are written by callers without checks, so bad values are replaced or clamped
// here. A volume of 0.5 with a one-shot scale of 0.5 gives a gain of 0.25.
void Device::Impl::push(const SourceDef& d, Voice& v, bool loop) {
  if (v.al == 0) return;
  const float gain = std::clamp(finiteOr(d.volume, 1.0f), 0.0f, 1.0f) * v.volumeScale;
  const float pitch = std::clamp(finiteOr(d.pitch, 1.0f), 0.0f, kMaxPitch);
  const float blend = std::clamp(finiteOr(d.spatialBlend, 0.0f), 0.0f, 1.0f);
  const float ref = std::max(finiteOr(d.minDistance, 1.0f), 0.01f);
  // Keeps the maximum above the minimum, so the roll-off never has a zero or negative span. A
  // minimum of 10 with a maximum of 5 becomes 10 to 10.01.
  const float maxDist = std::max(finiteOr(d.maxDistance, 500.0f), ref + 0.01f);
  const int relative = blend <= 0.0f ? 1 : 0;
  // A partial blend moves the source toward the listener: it is panned as a 3D source and
  // attenuated as if nearer. Fully 2D sources sit on the listener, unpanned and unattenuated.
  glm::vec3 pos{0.0f};
  if (!relative) {
    const glm::vec3 p = finite(d.position) ? d.position : listenerPos;
    // With the listener at x = 0, a source at x = 10 and a blend of 0.25, the sound is placed at x
    // = 2.5. The result depends on the listener, so it is worked out again on each push.
    pos = listenerPos + blend * (p - listenerPos);
  }
  if (gain != v.sentGain) alSourcef(v.al, AL_GAIN, v.sentGain = gain);
  if (pitch != v.sentPitch) alSourcef(v.al, AL_PITCH, v.sentPitch = pitch);
  if (ref != v.sentRef) alSourcef(v.al, AL_REFERENCE_DISTANCE, v.sentRef = ref);
  if (maxDist != v.sentMax) alSourcef(v.al, AL_MAX_DISTANCE, v.sentMax = maxDist);
  if (static_cast<int>(loop) != v.sentLoop) alSourcei(v.al, AL_LOOPING, (v.sentLoop = loop) != 0 ? AL_TRUE : AL_FALSE);
  if (relative != v.sentRelative)
    alSourcei(v.al, AL_SOURCE_RELATIVE, (v.sentRelative = relative) != 0 ? AL_TRUE : AL_FALSE);
  if (pos != v.sentPos) {
    v.sentPos = pos;
    ALfloat p[3];
    toAl(pos, p);
    alSourcefv(v.al, AL_POSITION, p);
  }
}

// Tries to make a voice heard. Opening comes before binding, since there may be no context until
// then. Any failure leaves v.al at 0, and since sources are acquired only here, such a voice stays
// unheard until it ends, even if a source becomes free.
void Device::Impl::startVoice(const Slot& s, Voice& v, bool loop) {
  ensureOpen();
  bind();
  v.al = acquireSource();
  if (v.al == 0) return;
  const ALuint buffer = bufferFor(v.clip);
  if (buffer == 0) {
    releaseSource(v.al);
    return;
  }
  alSourcei(v.al, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(v.al, AL_ROLLOFF_FACTOR, 1.0f);
  const ALfloat zero[3] = {0, 0, 0};
  alSourcefv(v.al, AL_VELOCITY, zero);
  // Settings go in before playback starts, so the first samples mixed already have the right gain,
  // pitch and place.
  push(s.def, v, loop);
  // On a paused device the source stays in its initial state, and setPaused(false) starts it.
  if (!paused) alSourcePlay(v.al);
}

Device::Device(const DeviceDef& def) : impl_(std::make_unique<Impl>()) {
  impl_->def = def;
  impl_->def.maxVoices = std::clamp(def.maxVoices, 1, 255);
  impl_->def.loopbackRate = std::clamp(def.loopbackRate, kMinSampleRate, kMaxSampleRate);
  // A silent output makes no OpenAL call, so there is no cost to put off.
  if (def.output == OutputRequest::Silent) impl_->ensureOpen();
}

Device::~Device() { impl_->close(); }

Output Device::output() const {
  impl_->ensureOpen();
  return impl_->output;
}
const std::string& Device::outputName() const {
  impl_->ensureOpen();
  return impl_->name;
}
bool Device::opened() const { return impl_->opened; }
int Device::loopbackRate() const { return impl_->def.loopbackRate; }

SourceHandle Device::createSource(const SourceDef& def) {
  Impl& m = *impl_;
  uint32_t index;
  if (!m.freeSlots.empty()) {
    index = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(m.slots.size());
    // Growing the vector can move every slot, which invalidates pointers that settings() gave out
    // earlier.
    m.slots.emplace_back();
  }
  Slot& s = m.slots[index];
  // Generation 0 means no source, so a counter that wraps from 4294967295 skips to 1.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.alive = true;
  s.def = def;
  return {index, s.generation};
}

void Device::destroySource(SourceHandle source) {
  Impl& m = *impl_;
  Slot* s = m.slot(source);
  if (s == nullptr) return;
  m.bind();
  // Must run while the slot is still alive, because stop() resolves the handle again and would
  // ignore a dead one, leaving its voices holding their sources.
  stop(source);
  s->alive = false;
  m.freeSlots.push_back(source.index);
}

bool Device::valid(SourceHandle source) const { return impl_->slot(source) != nullptr; }

SourceDef* Device::settings(SourceHandle source) {
  Slot* s = impl_->slot(source);
  return s != nullptr ? &s->def : nullptr;
}

const SourceDef* Device::settings(SourceHandle source) const {
  const Slot* s = impl_->slot(source);
  return s != nullptr ? &s->def : nullptr;
}

void Device::play(SourceHandle source, const ClipPtr& clip) {
  Impl& m = *impl_;
  Slot* s = m.slot(source);
  if (s == nullptr) return;
  if (clip == nullptr) {
    logError("audio: play without a clip");
    return;
  }
  m.bind();
  // Ending the old voice first returns its source to the pool, so the new one can be heard even
  // when all the others are taken.
  if (s->main) m.endVoice(*s->main);
  s->main.emplace();
  s->main->clip = clip;
  m.startVoice(*s, *s->main, s->def.loop);
}

void Device::playOneShot(SourceHandle source, const ClipPtr& clip, float volumeScale) {
  Impl& m = *impl_;
  Slot* s = m.slot(source);
  if (s == nullptr) return;
  if (clip == nullptr) {
    logError("audio: playOneShot without a clip");
    return;
  }
  m.bind();
  // At 32 one-shots the front one, the oldest, makes room and frees its source for the new voice.
  if (s->shots.size() >= static_cast<size_t>(kMaxOneShots)) {
    m.endVoice(s->shots.front());
    s->shots.erase(s->shots.begin());
  }
  Voice& v = s->shots.emplace_back();
  v.clip = clip;
  v.volumeScale = std::clamp(finiteOr(volumeScale, 1.0f), 0.0f, 1.0f);
  m.startVoice(*s, v, false);
}

void Device::stop(SourceHandle source) {
  Impl& m = *impl_;
  Slot* s = m.slot(source);
  if (s == nullptr) return;
  m.bind();
  if (s->main) m.endVoice(*s->main);
  s->main.reset();
  for (Voice& v : s->shots) m.endVoice(v);
  s->shots.clear();
}

// Answers from the game's clock, so unheard voices count too. A finished voice is removed by
// update(), not at the moment its sound ends.
bool Device::isPlaying(SourceHandle source) const {
  const Slot* s = impl_->slot(source);
  return s != nullptr && (s->main.has_value() || !s->shots.empty());
}

int Device::voiceCount(SourceHandle source) const {
  const Slot* s = impl_->slot(source);
  return s == nullptr ? 0 : static_cast<int>(s->shots.size()) + (s->main ? 1 : 0);
}

double Device::time(SourceHandle source) const {
  const Slot* s = impl_->slot(source);
  return s != nullptr && s->main ? s->main->position : 0.0;
}

void Device::setListener(const glm::vec3& position, const glm::quat& rotation) {
  Impl& m = *impl_;
  // One bad component rejects the whole call, so position and rotation always change together.
  if (!finite(position) || !finite(glm::vec3(rotation.x, rotation.y, rotation.z)) || !std::isfinite(rotation.w)) return;
  m.listenerPos = position;
  m.listenerRot = rotation;
  // Before the output opens the values are only stored; setupContext() applies them later.
  if (m.context == nullptr) return;
  m.bind();
  m.applyListener();
}

void Device::setMasterVolume(float volume) {
  Impl& m = *impl_;
  const float v = std::clamp(finiteOr(volume, 1.0f), 0.0f, 1.0f);
  if (v == m.masterVolume) return;
  m.masterVolume = v;
  if (m.context == nullptr) return;
  m.bind();
  alListenerf(AL_GAIN, m.masterVolume);
}

float Device::masterVolume() const { return impl_->masterVolume; }

void Device::setPaused(bool paused) {
  Impl& m = *impl_;
  if (m.paused == paused) return;
  m.paused = paused;
  if (m.context == nullptr) return;
  m.bind();
  auto apply = [&](Voice& v) {
    if (v.al == 0) return;
    if (paused) {
      alSourcePause(v.al);
      return;
    }
    ALint state = 0;
    alGetSourcei(v.al, AL_SOURCE_STATE, &state);
    // A source that OpenAL has already played to its end is in the stopped state, and playing it
    // would start it over. Such a voice is left alone until the game's clock ends it.
    if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.al);
  };
  for (Slot& s : m.slots) {
    if (!s.alive) continue;
    if (s.main) apply(*s.main);
    for (Voice& v : s.shots) apply(v);
  }
}

bool Device::paused() const { return impl_->paused; }

void Device::update(float unscaledDt) {
  Impl& m = *impl_;
  // A pause only zeroes the step; the loop still runs, so changed settings reach OpenAL while
  // paused.
  const double dt = std::isfinite(unscaledDt) && unscaledDt > 0.0f && !m.paused ? unscaledDt : 0.0;
  m.bind();
  for (Slot& s : m.slots) {
    if (!s.alive) continue;
    const double step = dt * std::clamp(finiteOr(s.def.pitch, 1.0f), 0.0f, kMaxPitch);
    if (s.main) {
      Voice& v = *s.main;
      const double length = v.clip->length();
      v.position += step;
      if (v.position >= length - kEndEpsilon) {
        if (s.def.loop && length > 0.0) {
          // Keeps the overshoot: in a 2 s clip, a position of 2.15 becomes 0.15. The remainder
          // also copes with a step longer than the clip, and the length check above avoids
          // dividing by zero.
          v.position = std::fmod(v.position, length);
          if (v.position >= length - kEndEpsilon) v.position = 0.0;
        } else {
          m.endVoice(v);
          s.main.reset();
        }
      }
      if (s.main) m.push(s.def, v, s.def.loop);
    }
    for (auto it = s.shots.begin(); it != s.shots.end();) {
      it->position += step;
      if (it->position >= it->clip->length() - kEndEpsilon) {
        m.endVoice(*it);
        it = s.shots.erase(it);
      } else {
        m.push(s.def, *it, false);
        ++it;
      }
    }
  }
  // The sweep walks every buffer, so it runs once in 120 updates, about every two seconds at 60
  // updates a second.
  if (m.context != nullptr && ++m.updatesSinceSweep >= 120) {
    m.updatesSinceSweep = 0;
    m.sweepBuffers();
  }
}

bool Device::render(int frames, std::vector<float>& out) {
  Impl& m = *impl_;
  m.ensureOpen();
  // A loopback device asked for no frames still succeeds, with an empty result.
  if (m.output != Output::Loopback || frames <= 0) {
    out.clear();
    return m.output == Output::Loopback;
  }
  out.assign(static_cast<size_t>(frames) * 2, 0.0f);
  // Mixing does not advance the voices' positions; update() does that. To keep both in step at
  // 44100 Hz, 735 frames go with an update of 1/60 s.
  m.renderSamples(m.device, out.data(), frames);
  return true;
}

int Device::activeVoices() const {
  int n = 0;
  for (const Slot& s : impl_->slots)
    if (s.alive) n += static_cast<int>(s.shots.size()) + (s.main ? 1 : 0);
  return n;
}

// Counts voices holding an OpenAL source, whatever their volume, so a silent output gives 0 while
// activeVoices() can be higher.
int Device::audibleVoices() const {
  int n = 0;
  for (const Slot& s : impl_->slots) {
    if (!s.alive) continue;
    if (s.main && s.main->al != 0) ++n;
    for (const Voice& v : s.shots) n += v.al != 0 ? 1 : 0;
  }
  return n;
}

}  // namespace engine::audio
