// The player rig: body, camera and the weapons in the holder's order.
#include "app/player_rig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/sound_cues.h"
#include "game/flow/controls_menu.h"
#include "game/progress/prefs_keys.h"
#include "game/world/camera/camera_control.h"
#include "platform/art/humanoid.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/gun_def.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_combat_effects.h"
#include "platform/kit/kit_footsteps.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_body_animator.h"
#include "platform/kit/kit_player_model.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/kit_weapon_sway.h"
#include "platform/kit/motor_step.h"

namespace app {
namespace {}  // namespace

float lookSensitivity(float slider) {
  // The menu's slider runs 0..10 with 5 in the middle (a stored 0 reads as never set); the middle is the look's
  // own default of 2 degrees per unit, and the ends a fifth of it and twice it.
  constexpr float kDefault = 2.0f;
  if (!(slider > 0.0f) || !std::isfinite(slider)) return kDefault;
  return kDefault * std::clamp(slider, 0.5f, 10.0f) / 5.0f;
}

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
  // What the player chose in the menu's settings.
  game::applyStoredBindings(input.bindings);
  input.invertY = engine::Prefs::getInt(game::keys::kInvertY) == 1;
  body.addComponent<kit::KitPlayerMotor>();
  auto& player = body.addComponent<kit::KitPlayer>();
  body.addComponent<kit::KitSights>();
  rig.player = &player;
  // The player's own soldier, seen in third person; its feet at the bottom of the 2 m capsule.
  engine::GameObject& figure = scene.createObject("PlayerModel", &body);
  figure.setLayer(kit::kPlayerLayer);
  figure.transform().setLocalPosition({0.0f, -1.0f, 0.0f});
  art::HumanoidLook look;
  look.uniform = {0.55f, 0.62f, 0.78f, 1.0f};
  look.gear = {0.22f, 0.25f, 0.30f, 1.0f};
  look.helmet = false;
  art::buildHumanoid(figure, look);
  figure.addComponent<kit::KitPlayerBodyAnimator>().player = player;
  auto& model = body.addComponent<kit::KitPlayerModel>();
  model.modelObj = figure;
  rig.effects = &body.addComponent<kit::KitCombatEffects>();
  if (engine::Transform* hand = figure.transform().find("Hips/Spine/UpperArmR/ForearmR/Gun"))
    rig.effects->bodyMuzzle = hand->gameObject();
  // The body's own voice: footsteps, the grunt of a hit, the death.
  body.addComponent<engine::AudioSource>().playOnAwake = false;
  auto& steps = body.addComponent<kit::KitFootsteps>();
  for (const char* name : sound_cue::kFootsteps)
    if (engine::audio::ClipPtr clip = engine::audio::sound(name)) steps.sounds.push_back(clip);
  player.hurtSound = engine::audio::sound(sound_cue::kPlayerHurt);
  player.deathSound = engine::audio::sound(sound_cue::kPlayerDeath);
  // Grenades and the world's props explode through these.
  auto& effects = body.addComponent<kit::KitImpactEffects>();
  effects.explosionSound = engine::audio::sound(sound_cue::kExplosion);
  player.effects = effects;

  engine::GameObject& pivot = scene.createObject("CameraPivot", &body);
  pivot.transform().setLocalPosition({0.0f, 0.7f, 0.0f});
  auto& mouseLook = pivot.addComponent<kit::KitMouseLook>();
  mouseLook.input = input;
  mouseLook.sensitivity = lookSensitivity(engine::Prefs::getFloat(game::keys::kSensitivity));
  pivot.addComponent<kit::KitCameraAnims>();

  engine::GameObject& camera = scene.createObject("Main Camera", &pivot);
  camera.tag = "MainCamera";
  // Close enough that the gun in view, a hand's length from the eye, is not cut away.
  camera.addComponent<engine::Camera>().nearClip = 0.05f;
  camera.addComponent<engine::AudioListener>();
  camera.addComponent<engine::Animator>();  // the camera's own animations (none yet)
  auto& view = camera.addComponent<game::CameraControl>();
  view.playerObj = body;
  // Third person straight behind the body at the kit's standing eye height, and the glide back heading just
  // past the eye (it ends where the smoothed distance falls below this + 0.2): the view leaves and rejoins the
  // eye without a jump either way. The camera writes the model's switch time when the glide ends.
  const float eye = kit::MotorSettings{}.standEye;
  view.offset = {0.0f, eye};
  view.fpZoomHeadHeight = eye;
  view.tpModeSwitchZoomDist = -0.23f;
  view.PlayerModelComponent = model;
  view.thirdPersonActive = engine::Settings::current().getBool(engine::setting::kCameraThirdPerson);

  // The holder sits at the eye, so shots leave from the view; the gun models hang below and to the right.
  engine::GameObject& weapons = scene.createObject("Weapons", &camera);
  auto& holder = weapons.addComponent<kit::KitWeaponHolder>();
  holder.player = player;
  weapons.addComponent<kit::KitWeaponSway>();
  weapons.addComponent<engine::AudioSource>().playOnAwake = false;
  holder.weaponOrder.resize(kit::kGrenadePosition + 1);
  for (const kit::GunDef& def : guns) {
    kit::KitWeapon& w = kit::buildGun(scene, holder, def);
    if (def.slot == kit::kGrenadePosition) rig.grenade = &w.gameObject();
  }
  rig.holder = &holder;

  player.weaponObj = weapons;
  player.cameraPivot = pivot;
  return rig;
}

}  // namespace app
