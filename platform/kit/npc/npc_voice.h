// Plays a response clip on an NPC agent's voice source at the slightly random pitch voices use.
#pragma once

#include "platform/engine/audio/clip.h"

namespace kit {

class NpcAgent;

inline constexpr float kVoicePitchMin = 0.94f;
inline constexpr float kVoicePitchMax = 1.0f;

// Plays `clip` on the agent's vocalFx main voice (replacing what it said), fully 3D when `spatial`, flat
// otherwise. False when the clip or the source is missing.
bool playVoice(NpcAgent& npc, const engine::audio::ClipPtr& clip, bool spatial);
// Ends whatever the agent's voice is saying.
void stopVoice(NpcAgent& npc);

}  // namespace kit
