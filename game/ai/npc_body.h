// Assembles an NPC on a fresh object: its body collider on the NPC layer, a navigation agent, the model that
// carries the animator, the kit's damage receiver and weapon, and the agent configured from an AIConfig.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "game/ai/ai_config.h"
#include "platform/engine/anim/controller.h"
#include "platform/engine/audio/clip.h"

namespace engine {
class GameObject;
}

namespace game {

class AI;

struct NpcBodyDef {
  float radius = 0.4f;        // m, > 0: the capsule and the navigation agent
  float height = 1.8f;        // m, > 2 × radius; the object's origin is at the feet
  float hitPoints = 100.0f;   // > 0
  float bodyLifetime = 5.0f;  // s a fallen body stays
  // The NPC weapon.
  float damage = 10.0f;     // hit points per hit, >= 0
  float range = 100.0f;     // m, > 0
  float inaccuracy = 1.5f;  // degrees, [0, 45]
  std::vector<engine::audio::ClipPtr> fireSounds;
  // The animator controller of the model (content/animators/npc.json); none leaves the model without one.
  engine::anim::ControllerPtr animator;
  glm::vec4 color{0.42f, 0.45f, 0.30f, 1.0f};  // the soldier's uniform, times its camouflage texture
};

// The shipped NPC animator controller, content/animators/npc.json in the content folder, read once per folder.
// On failure `error` names the file and the field.
const engine::anim::ControllerResult& npcAnimator();
inline constexpr const char* kNpcAnimatorFile = "animators/npc.json";

// Fills `go` (not yet awake: build it inside a scene build or a prefab) and returns its agent. The model is a
// child named "Model" that carries the animator and the stand-in mesh; it is the agent's objectWithAnims.
AI& buildNpcBody(engine::GameObject& go, const NpcBodyDef& body, const AIConfig& config);

}  // namespace game
