// Which sound of content/sounds.json each moment of a match plays; the scene builders attach them.
#pragma once

#include <array>

namespace app::sound_cue {

inline constexpr std::array<const char*, 4> kFootsteps{"footstep-1", "footstep-2", "footstep-3", "footstep-4"};
inline constexpr const char* kPlayerHurt = "player-hurt";
inline constexpr const char* kPlayerDeath = "player-death";
inline constexpr const char* kEnemyHit = "hit-body";
inline constexpr const char* kEnemyDeath = "enemy-death";
inline constexpr const char* kEnemyShot = "enemy-shot";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kPickup = "pickup";
inline constexpr std::array<const char*, 2> kAlerts{"voice-alert", "voice-alert-2"};
inline constexpr const char* kTaunt = "voice-taunt";

}  // namespace app::sound_cue
