// Plays a response clip on an NPC agent's voice source at the slightly random pitch voices use.
#include "platform/kit/npc/npc_voice.h"

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/random.h"
#include "platform/kit/npc/npc_agent.h"

namespace kit {

bool playVoice(NpcAgent& npc, const engine::audio::ClipPtr& clip, bool spatial) {
  engine::AudioSource* source = npc.vocalFx.get();
  if (!clip || source == nullptr) return false;
  source->pitch = engine::random().range(kVoicePitchMin, kVoicePitchMax);
  source->spatialBlend = spatial ? 1.0f : 0.0f;
  source->clip = clip;
  source->play();
  return true;
}

void stopVoice(NpcAgent& npc) {
  if (engine::AudioSource* source = npc.vocalFx.get()) source->stop();
}

}  // namespace kit
