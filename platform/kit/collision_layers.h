// The physics layers that have a meaning in the game, and the layer masks of its queries. Everything that sets a
// layer or a mask takes it from here, so a layer moves in one place.
#pragma once

#include <cstdint>

#include "platform/engine/physics/physics_types.h"

namespace kit {

using engine::physics::layerBit;

// Layers.
inline constexpr int kPropsLayer = 0;  // level geometry and props; where an object stays unless it says otherwise
inline constexpr int kIgnoreRaycastLayer = engine::physics::kIgnoreRaycastLayer;  // left out of default queries
inline constexpr int kPlayerLayer = 11;                                           // the player's body
inline constexpr int kNpcLayer = 13;                                              // NPC bodies
// Spare layers that NPC sight tests besides props, the player and NPCs (nothing is placed on them yet).
inline constexpr int kNpcSeenLayerA = 10;
inline constexpr int kNpcSeenLayerB = 20;

// Masks.
inline constexpr uint32_t kAllLayers = engine::physics::kAllLayers;
inline constexpr uint32_t kDefaultQueryLayers = engine::physics::kDefaultRaycastLayers;
// What the player's shots, arrows and use ray test: everything queries see, less the player's own body.
inline constexpr uint32_t kPlayerShotMask = kDefaultQueryLayers & ~layerBit(kPlayerLayer);
inline constexpr uint32_t kPlayerUseMask = kPlayerShotMask;
// What the player's capsule collides with while it moves.
inline constexpr uint32_t kPlayerMovementMask = kDefaultQueryLayers & ~layerBit(kPlayerLayer);
// What keeps the third-person camera off walls (not the player it circles).
inline constexpr uint32_t kCameraClipMask = kDefaultQueryLayers & ~layerBit(kPlayerLayer);
// Bodies that set off a mine.
inline constexpr uint32_t kMineTriggerMask = layerBit(kPlayerLayer) | layerBit(kNpcLayer);
// What a blast looks for, and what it pushes.
inline constexpr uint32_t kBlastSearchMask = kDefaultQueryLayers;
inline constexpr uint32_t kBlastPushMask = kAllLayers;
// What an NPC's sight ray and its weapon test once the agent is enabled.
inline constexpr uint32_t kNpcSightMask = layerBit(kPropsLayer) | layerBit(kNpcSeenLayerA) | layerBit(kPlayerLayer) |
                                          layerBit(kNpcLayer) | layerBit(kNpcSeenLayerB);
static_assert(kNpcSightMask == 1059841u, "the NPC sight mask is the documented layer set 0, 10, 11, 13, 20");

}  // namespace kit
