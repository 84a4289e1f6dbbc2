// Articulated low-poly soldiers: the figure (one skinned mesh over twelve part objects) and the poses
// an animator blends on it (idle, walk, run, aim, fire, hit, the fall of a death).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace art {

enum class Bone : uint8_t {
  Hips,
  Spine,
  Head,
  UpperArmL,
  ForearmL,
  UpperArmR,
  ForearmR,
  ThighL,
  ShinL,
  ThighR,
  ShinR,
  Gun,
  Count
};
inline constexpr int kBoneCount = static_cast<int>(Bone::Count);

struct HumanoidLook {
  glm::vec4 uniform{0.42f, 0.45f, 0.30f, 1.0f};  // jacket and trousers (times the texture)
  glm::vec4 gear{0.20f, 0.22f, 0.16f, 1.0f};     // vest, helmet, belt
  glm::vec4 skin{0.80f, 0.62f, 0.50f, 1.0f};
  glm::vec4 boots{0.12f, 0.11f, 0.10f, 1.0f};
  glm::vec4 gun{0.16f, 0.16f, 0.18f, 1.0f};
  std::string texture = "camo";  // over the whole figure; white parts show it plainly
  bool helmet = true;
  bool rifle = true;  // a rifle in the right hand
};

// The pose blend's inputs, written by whoever drives the figure each frame.
struct PoseInput {
  float speed = 0.0f;       // m/s over the ground
  float distance = 0.0f;    // m walked so far (the stride's phase)
  float aim = 0.0f;         // 0..1: rifle at the shoulder
  float fireKick = 0.0f;    // 0..1: recoil of the last shot, decaying
  float hitFlinch = 0.0f;   // 0..1: the last hit's flinch, decaying
  float hitSide = 1.0f;     // -1 or 1: which way the flinch twists
  float deathTime = -1.0f;  // s since death; < 0 while alive
  float time = 0.0f;        // s, for breathing
};

// Local Euler angles (degrees) of every bone and the hips' lift, for a pose input.
struct Pose {
  std::array<glm::vec3, kBoneCount> angles{};
  float hipsLift = 0.0f;  // m added to the hips' rest height
  float fall = 0.0f;      // 0..1: how far the body has toppled backwards (death)
};
Pose poseFor(const PoseInput& in);

// Walk below this speed blends from idle; run above kRunSpeed.
inline constexpr float kWalkSpeed = 1.6f;
inline constexpr float kRunSpeed = 3.8f;
inline constexpr float kFallSeconds = 0.75f;

// Puts the figure's part objects under `model` (whose origin is the feet, facing +z) and a skinned
// renderer on `model` itself; returns the renderer. The parts are named after their bones.
engine::MeshRenderer& buildHumanoid(engine::GameObject& model, const HumanoidLook& look = {});

// Applies poses to a figure built by buildHumanoid on the same object. Whatever drives it writes
// `input` (kit::KitBodyAnimator does it from an NPC's or the player's state); posing runs in late update.
// While dead, the figure falls about its feet from where it stood, whatever its parents do.
class HumanoidAnimator : public engine::Component {
  QV_COMPONENT(HumanoidAnimator)
 public:
  PoseInput input;
  // The pose last applied, for tests and the curious.
  const Pose& pose() const { return pose_; }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  friend engine::MeshRenderer& buildHumanoid(engine::GameObject& model, const HumanoidLook& look);
  std::array<engine::Ref<engine::GameObject>, kBoneCount> bones_;
  std::array<glm::vec3, kBoneCount> rest_{};
  bool fallStarted_ = false;
  glm::vec3 fallFeet_{0.0f};
  glm::quat fallUpright_{1.0f, 0.0f, 0.0f, 0.0f};
  Pose pose_;
};

const char* boneName(Bone b);

}  // namespace art
