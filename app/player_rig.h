// The player rig of the gameplay scene: the body with the kit's player components, the camera and the weapon
// holder with the knife, the five guns and the frag grenade.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace kit {
class KitCombatEffects;
class KitPlayer;
class KitWeaponHolder;
struct GunDef;
}  // namespace kit

namespace app {

struct PlayerRig {
  engine::GameObject* root = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  engine::GameObject* grenade = nullptr;
  kit::KitCombatEffects* effects = nullptr;  // tracers, impacts and the combat markers
};

// Degrees per unit of the look axes for the menu's sensitivity slider value (0..10, 5 the middle; 0 = never set).
float lookSensitivity(float slider);

// The holder positions of the menu's guns 0.., in shop order, as the gun set takes them.
std::vector<int32_t> gunHolderPositions(const std::vector<kit::GunDef>& guns);

// Player (the container, switched on by the mission controller at the level's start point). The player's key
// bindings, inverted look and sensitivity come from the saved progress (the menu's settings).
//   FPSPlayer (the body: KitPlayer, KitPlayerMotor, KitInput, KitSights; tag "Player", the player layer)
//     CameraPivot (KitMouseLook, KitCameraAnims)
//       Main Camera (Camera, AudioListener, Animator, CameraControl; tag "MainCamera")
//         Weapons (KitWeaponHolder, KitWeaponSway) with the weapon order's objects
// The weapons are `guns` (the guns file); a frag grenade is the one in the grenade slot, if any.
PlayerRig buildPlayer(engine::Scene& scene, const std::vector<kit::GunDef>& guns);

}  // namespace app
