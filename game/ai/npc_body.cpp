// Assembles an NPC object for the enemy agent.
#include "game/ai/npc_body.h"

#include "platform/art/humanoid.h"

#include <algorithm>
#include <filesystem>

#include "game/ai/ai.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/controller_file.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/npc/kit_npc_attack.h"
#include "platform/kit/npc/kit_npc_body_animator.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace game {

const engine::anim::ControllerResult& npcAnimator() {
  static bool loaded = false;
  static std::filesystem::path loadedFrom;
  static engine::anim::ControllerResult result;
  const std::filesystem::path file = engine::content::file(kNpcAnimatorFile);
  if (!loaded || file != loadedFrom) {
    result = engine::anim::loadController(file);
    loadedFrom = file;
    loaded = true;
  }
  return result;
}

AI& buildNpcBody(engine::GameObject& go, const NpcBodyDef& body, const AIConfig& config) {
  const float radius = std::max(body.radius, 0.05f);
  const float height = std::max(body.height, 2.0f * radius + 0.01f);
  go.setLayer(kit::kNpcLayer);
  auto& capsule = go.addComponent<engine::CapsuleCollider>(radius, height);
  capsule.setCenter({0.0f, height * 0.5f, 0.0f});
  // Kinematic: the navigation agent moves the NPC every frame, and the physics layer moves kinematic bodies far more
  // cheaply than static colliders (nor does it bake them into the navigation mesh).
  go.addComponent<engine::Rigidbody>(80.0f, true);

  engine::NavMeshAgentDef nav;
  nav.radius = radius;
  nav.height = height;
  nav.speed = config.runSpeed;
  // The agent reports an NPC that cannot find the mesh in its own words.
  nav.reportOffMesh = false;
  go.addComponent<engine::NavMeshAgent>(nav);

  engine::GameObject& model = go.scene().createObject("Model", &go);
  model.setLayer(kit::kNpcLayer);
  // The soldier figure stands on the object's origin (the feet); its parts follow the animator's states.
  art::HumanoidLook look;
  look.uniform = body.color;
  art::buildHumanoid(model, look);
  model.transform().setLocalScale(glm::vec3(height / 1.8f));
  if (body.animator) model.addComponent<engine::Animator>(body.animator);
  model.addComponent<kit::KitNpcBodyAnimator>();

  auto& damage = go.addComponent<kit::KitNpcDamage>();
  damage.hitPoints = body.hitPoints;
  damage.bodyLifetime = body.bodyLifetime;
  auto& weapon = go.addComponent<kit::KitNpcAttack>();
  weapon.damage = body.damage;
  weapon.range = body.range;
  weapon.inaccuracy = body.inaccuracy;
  weapon.fireSounds = body.fireSounds;

  auto& ai = go.addComponent<AI>();
  ai.configure(config);
  ai.objectWithAnims = model.transform();
  return ai;
}

}  // namespace game
