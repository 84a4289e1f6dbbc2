// The few things the NPC components read from the player's motor, kept in one place.
#pragma once

#include "platform/kit/kit_player_motor.h"

namespace kit {

inline bool playerCrouching(const KitPlayerMotor& motor) { return motor.crouched; }
inline bool playerProne(const KitPlayerMotor& motor) { return motor.prone; }
inline float playerCapsuleHeight(const KitPlayerMotor& motor) { return motor.capsuleHeight; }

}  // namespace kit
