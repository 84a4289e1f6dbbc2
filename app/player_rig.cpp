// The player rig: body, camera and the weapons in the holder's order.
#include "app/player_rig.h"

#include <algorithm>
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
#include "platform/kit/gun_def.h"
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

// The gun's look: a dark box hanging below and to the right of the eye.
void addGunModel(engine::Scene& scene, engine::GameObject& gun) {
  engine::GameObject& model = scene.createObject("Model", &gun);
  model.transform().setLocalPosition({0.2f, -0.2f, 0.65f});  // beyond the near clip plane
  model.transform().setLocalScale({0.05f, 0.08f, 0.32f});
  model.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4{0.15f, 0.15f, 0.17f, 1.0f});
}

}  // namespace

std::vector<int32_t> gunHolderPositions(const std::vector<kit::GunDef>& guns) {
  std::vector<const kit::GunDef*> sold;
  for (const kit::GunDef& g : guns)
    if (g.shopIndex >= 0) sold.push_back(&g);
  std::sort(sold.begin(), sold.end(),
            [](const kit::GunDef* a, const kit::GunDef* b) { return a->shopIndex < b->shopIndex; });
  std::vector<int32_t> out;
  for (const kit::GunDef* g : sold) out.push_back(g->slot);
  return out;
}

PlayerRig buildPlayer(engine::Scene& scene, const std::vector<kit::GunDef>& guns) {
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
  holder.weaponOrder.resize(kit::kGrenadePosition + 1);
  for (const kit::GunDef& def : guns) {
    kit::KitWeapon& w = kit::buildGun(scene, holder, def);
    addGunModel(scene, w.gameObject());
    if (def.slot == kit::kGrenadePosition) rig.grenade = &w.gameObject();
  }
  rig.holder = &holder;

  player.weaponObj = weapons;
  player.cameraPivot = pivot;
  return rig;
}

}  // namespace app
