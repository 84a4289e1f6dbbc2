// The player rig: body, camera and the weapons in the holder's order.
#include "app/player_rig.h"

#include <string>

#include "game/world/camera/camera_control.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/kit_weapon_sway.h"

namespace app {
namespace {

// One weapon of the holder's order.
struct WeaponDef {
  const char* name;
  kit::WeaponKind kind;
  int clip;
  int ammo;
  float damage;
  int pellets;
  float fireRate;
  bool automatic;
  float spread;
  float range;
};

// The holder's weapon order. Position 0 is the knife, always carried; 1..5 are the menu's guns 0..4 (pistol,
// SMG, shotgun, assault rifle, sniper rifle); 6..9 are free for later guns; 10 is the frag grenade.
constexpr int kWeaponSlots = kit::kGrenadePosition + 1;
const WeaponDef kKnife{"Knife", kit::WeaponKind::Melee, 1, 0, 50.0f, 1, 1.5f, false, 0.0f, 1.6f};
const WeaponDef kGuns[] = {
    {"Pistol", kit::WeaponKind::Hitscan, 12, 48, 20.0f, 1, 4.0f, false, 0.6f, 120.0f},
    {"SMG", kit::WeaponKind::Hitscan, 30, 120, 14.0f, 1, 12.0f, true, 1.2f, 100.0f},
    {"Shotgun", kit::WeaponKind::Hitscan, 6, 24, 12.0f, 8, 1.2f, false, 4.0f, 40.0f},
    {"AssaultRifle", kit::WeaponKind::Hitscan, 30, 90, 25.0f, 1, 9.0f, true, 0.8f, 200.0f},
    {"Sniper", kit::WeaponKind::Hitscan, 5, 20, 100.0f, 1, 0.8f, false, 0.05f, 400.0f},
};
const WeaponDef kFragGrenade{"FragGrenade", kit::WeaponKind::Thrown, 1, 3, 150.0f, 1, 1.0f, false, 0.0f, 0.0f};

kit::KitWeapon& addWeapon(engine::Scene& scene, kit::KitWeaponHolder& holder, int position, const WeaponDef& def) {
  engine::GameObject& go = scene.createObject(def.name, &holder.gameObject());
  go.setActive(false);  // only the weapon in hand is active
  auto& w = go.addComponent<kit::KitWeapon>();
  w.kind = def.kind;
  w.bulletsPerClip = def.clip;
  w.bulletsLeft = def.clip;
  w.ammo = def.ammo;
  w.damage = def.damage;
  w.meleeDamage = def.damage;
  w.blastDamage = def.damage;
  w.projectileCount = def.pellets;
  w.fireRate = def.fireRate;
  w.automatic = def.automatic;
  w.spread = def.spread;
  w.range = def.range > 0.0f ? def.range : w.range;
  w.canZoom = def.kind == kit::WeaponKind::Hitscan;
  if (def.kind == kit::WeaponKind::Hitscan) w.fireSound = engine::audio::synthGunshot({});
  engine::GameObject& model = scene.createObject("Model", &go);
  model.transform().setLocalPosition({0.2f, -0.2f, 0.65f});  // beyond the near clip plane
  model.transform().setLocalScale({0.05f, 0.08f, 0.32f});
  model.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4{0.15f, 0.15f, 0.17f, 1.0f});
  holder.weaponOrder[static_cast<size_t>(position)] = go;
  return w;
}

}  // namespace

const std::vector<int32_t>& gunHolderPositions() {
  static const std::vector<int32_t> positions{1, 2, 3, 4, 5};
  return positions;
}

PlayerRig buildPlayer(engine::Scene& scene) {
  PlayerRig rig;
  engine::GameObject& root = scene.createObject("Player");
  root.setActive(false);
  rig.root = &root;

  engine::GameObject& body = scene.createObject("FPSPlayer", &root);
  body.setLayer(kit::kPlayerLayer);
  body.tag = "Player";
  body.transform().setLocalPosition({0.0f, 1.05f, 0.0f});
  auto& input = body.addComponent<kit::KitInput>();
  body.addComponent<kit::KitPlayerMotor>();
  auto& player = body.addComponent<kit::KitPlayer>();
  body.addComponent<kit::KitSights>();
  rig.player = &player;

  engine::GameObject& pivot = scene.createObject("CameraPivot", &body);
  pivot.transform().setLocalPosition({0.0f, 0.7f, 0.0f});
  pivot.addComponent<kit::KitMouseLook>().input = input;
  pivot.addComponent<kit::KitCameraAnims>();

  engine::GameObject& camera = scene.createObject("Main Camera", &pivot);
  camera.tag = "MainCamera";
  camera.addComponent<engine::Camera>();
  camera.addComponent<engine::AudioListener>();
  camera.addComponent<engine::Animator>();  // the camera's own animations (none yet)
  camera.addComponent<game::CameraControl>().playerObj = body;

  // The holder sits at the eye, so shots leave from the view; the gun models hang below and to the right.
  engine::GameObject& weapons = scene.createObject("Weapons", &camera);
  auto& holder = weapons.addComponent<kit::KitWeaponHolder>();
  holder.player = player;
  weapons.addComponent<kit::KitWeaponSway>();
  weapons.addComponent<engine::AudioSource>().playOnAwake = false;
  holder.weaponOrder.resize(kWeaponSlots);
  addWeapon(scene, holder, 0, kKnife).haveWeapon = true;
  const std::vector<int32_t>& positions = gunHolderPositions();
  for (size_t i = 0; i < positions.size(); ++i) addWeapon(scene, holder, positions[i], kGuns[i]);
  rig.grenade = &addWeapon(scene, holder, kit::kGrenadePosition, kFragGrenade).gameObject();
  rig.holder = &holder;

  player.weaponObj = weapons;
  player.cameraPivot = pivot;
  return rig;
}

}  // namespace app
