// The player's capsule body in the physics world: walking, sprinting, stances, jumping, falling, swimming, leaning.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/motor_step.h"

namespace engine {
class CapsuleCollider;
class GameObject;
class SphereCollider;
}  // namespace engine

namespace kit {

class KitInput;
class KitMouseLook;

// On the player body (layer 11). Adds a kinematic capsule (CapsuleCollider + kinematic Rigidbody) when the body
// has none, and a lean object with a small sphere collider at the eye. Each frame it turns KitInput into a
// MotorCommand, runs stepMotor against the physics world and moves the body. Disable the component to hold the
// body still (riding a vehicle): the capsule keeps following the body's transform.
class KitPlayerMotor : public engine::Component {
  QV_COMPONENT(KitPlayerMotor)

 public:
  MotorSettings settings;
  uint32_t collisionMask = kPlayerMovementMask;  // layers the body collides with
  bool crouchToggles = true;                     // the crouch and prone commands toggle (touch style) rather than hold
  float fallDamageSpeed = 14.0f;                 // landing faster than this (m/s) hurts the player...
  float fallDamagePerSpeed = 10.0f;              // ...by this many hit points per m/s above it

  // --- state the camera and the NPCs read ---
  float dropTime = 0.0f;         // game time the body was last placed in the level (start, teleport), s
  float fallingDistance = 0.0f;  // drop since the top of the current time off the ground, m; 0 on the ground
  float midPos = 0.7f;           // head height target: the eye above the body origin for the stance, m
  float cameraDampSpeed = 0.1f;  // smoothing time the camera uses for the head height, s
  bool moving = false;
  float sidewaysInput = 0.0f;               // strafe input this frame, -1..1
  engine::Ref<engine::GameObject> mainObj;  // the body's container (its parent at start) unless root-detached
  engine::Ref<engine::CapsuleCollider> capsule;
  float capsuleHeight = 2.0f;  // current capsule height, m
  bool crouched = false;
  bool prone = false;
  bool sprinting = false;
  bool jumping = false;
  bool swimming = false;
  bool grounded = false;
  engine::Ref<engine::GameObject> leanObj;  // at the leaning eye; NPCs aim at it while the player leans
  engine::Ref<engine::SphereCollider> leanCollider;
  float leanAmt = 0.0f;  // signed lean, -1 left .. 1 right
  float leanPos = 0.0f;  // sideways eye offset, m
  glm::vec3 velocity{0.0f};

  const MotorState& state() const { return state_; }
  // Places the body at `position` (keeping its facing), stops it and records the drop time; also tells the
  // camera the player was moved by force.
  void teleport(const glm::vec3& position);
  // Applies an instantaneous velocity change (knock-back, jump pads), m/s.
  void addVelocity(const glm::vec3& delta);
  // The facing the motor walks by: the mouse look's yaw when there is one, else the body's.
  float facingYaw() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void onEnable() override;

 private:
  void ensureBodyParts();
  void publish();
  void applyCapsuleShape();
  MotorState state_;
  Stance wantedStance_ = Stance::Standing;
  float appliedHeight_ = 0.0f;
  float dampBase_ = 0.1f;  // the head-height smoothing time between stance changes
  // The step's sweeps by their order in the frame: a body at rest asks the same ones each frame.
  engine::physics::SweepMemo sweepMemos_[4];

 public:
  // How many of the motor's sweeps were answered from the last frame's (nothing around had changed).
  uint64_t sweepsReused() const;
};

}  // namespace kit
