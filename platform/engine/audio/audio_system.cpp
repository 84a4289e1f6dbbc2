// The world's sound: one audio device, stepped once per frame on the unscaled clock.
#include "platform/engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Drives the audio device from the world's draw phase and can record what it mixes. Sources and
// listeners register through attach() and detach(), and both use this helper, which also drops
// references whose object is gone. onDraw() then pushes listener, volume, pause and source
// settings to the device, advances it, and renders the same span of time into the recorder if
// there is one.
template <class T>
void removeRef(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace

AudioSystem::AudioSystem(const audio::DeviceDef& def) : device_(def) {}

// A destructor cannot return the status, so call finishRecording() first to learn whether the file
// was written.
AudioSystem::~AudioSystem() { finishRecording(); }

Status AudioSystem::recordTo(const std::filesystem::path& file) {
  if (device_.output() != audio::Output::Loopback)
    return Status::failure("audio: recording to " + file.string() + " needs a loopback device");
  auto recorder = std::make_unique<audio::WavRecorder>(file, 2, device_.loopbackRate());
  // recorder_ is replaced only after the new one opened, so a failure here leaves a running
  // recording in place.
  if (!recorder->ok()) return Status::failure(recorder->error());
  recorder_ = std::move(recorder);
  // A leftover fraction from an earlier recording must not shift the new file.
  renderDebt_ = 0.0;
  return Status::success();
}

Status AudioSystem::finishRecording() {
  if (!recorder_) return Status::success();
  const bool ok = recorder_->finish();
  // Copied out before reset() destroys the recorder that holds it.
  const std::string error = recorder_->error();
  recorder_.reset();
  return ok ? Status::success() : Status::failure(error);
}

void AudioSystem::attach(AudioSource& source) {
  // Removing first keeps a source attached twice from being listed twice.
  removeRef(sources_, source);
  sources_.emplace_back(source);
}

void AudioSystem::detach(AudioSource& source) { removeRef(sources_, source); }

void AudioSystem::attach(AudioListener& listener) {
  removeRef(listeners_, listener);
  listeners_.emplace_back(listener);
  // Equality logs when the count rises to two and not again for a third. front() can be
  // dereferenced because removeRef() has just dropped the dead references.
  if (listeners_.size() == 2)
    logWarning("audio: more than one enabled AudioListener; the first enabled one ('" +
               listeners_.front()->gameObject().path() + "') is heard");
}

void AudioSystem::detach(AudioListener& listener) { removeRef(listeners_, listener); }

void AudioSystem::notePlayed(const audio::Clip& clip, double unscaledTime) {
  // At 1000 entries the oldest 500 go at once, so the front of the vector is not shifted on every
  // further sound.
  if (played_.size() >= kPlayLogSize) played_.erase(played_.begin(), played_.begin() + kPlayLogSize / 2);
  played_.push_back({clip.name(), unscaledTime});
}

const AudioListener* AudioSystem::activeListener() const {
  for (const Ref<AudioListener>& l : listeners_)
    if (const AudioListener* listener = l.get()) return listener;
  return nullptr;
}

void AudioSystem::onDraw(World& world) {
  device_.setMasterVolume(AudioListener::volume());
  device_.setPaused(AudioListener::pause());
  // With no listener the device is left with the position it was last given.
  if (const AudioListener* listener = activeListener()) {
    const Transform& t = listener->transform();
    device_.setListener(t.position(), t.rotation());
  }
  for (const Ref<AudioSource>& r : sources_) {
    const AudioSource* s = r.get();
    // Idle sources can be skipped because play() and playOneShot() write the settings themselves.
    if (s == nullptr || !device_.isPlaying(s->handle_)) continue;
    if (audio::SourceDef* d = device_.settings(s->handle_)) *d = s->sourceDef();
  }
  const float dt = world.time().unscaledDeltaTime();
  device_.update(dt);
  if (recorder_ && std::isfinite(dt) && dt > 0.0f) {
    // Whole frames are rendered and the fraction carries over. At 44100 Hz a delta of 1/64 s owes
    // 689.0625 frames: 689 are rendered, and after 16 such draws the remainders add one more.
    // Dropping them would let the file run short of the clock.
    renderDebt_ += static_cast<double>(dt) * device_.loopbackRate();
    const int frames = static_cast<int>(renderDebt_);
    renderDebt_ -= frames;
    if (frames > 0 && device_.render(frames, rendered_)) recorder_->append(rendered_);
  }
}

}  // namespace engine
