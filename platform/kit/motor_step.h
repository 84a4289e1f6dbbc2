// The player's movement as a pure step: a state, this frame's command and world queries in, the next state out.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kit {

enum class Stance { Standing, Crouched, Prone };

// Tuning of the body. The body's origin is the centre of the standing capsule; lower stances keep the feet
// where they are and shrink the capsule from the top.
struct MotorSettings {
  float radius = 0.4f;       // capsule radius, m, > 0
  float standHeight = 2.0f;  // capsule heights, caps included, m, each >= 2 × radius
  float crouchHeight = 1.2f;
  float proneHeight = 0.8f;
  float standEye = 0.7f;  // eye above the body origin per stance, m (the camera's head height target)
  float crouchEye = 0.0f;
  float proneEye = -0.55f;
  float walkSpeed = 4.0f;  // m/s
  float sprintSpeed = 7.5f;
  float crouchSpeed = 2.0f;
  float proneSpeed = 1.0f;
  float swimSpeed = 3.0f;
  float backwardFactor = 0.7f;       // speed factor when walking backwards, 0..1
  float groundAcceleration = 40.0f;  // m/s², how fast the ground speed reaches the wanted speed
  float airAcceleration = 6.0f;
  float waterAcceleration = 10.0f;
  float jumpSpeed = 5.5f;      // m/s upwards at take-off
  float gravity = 20.0f;       // m/s² downwards
  float maxFallSpeed = 40.0f;  // m/s
  float stepHeight = 0.4f;     // ledges up to this high are climbed without a jump, m
  float slopeLimit = 46.0f;    // steepest walkable ground, degrees
  float skin = 0.02f;          // gap kept to surfaces, m, > 0
  float swimDepth = 1.1f;      // the body swims when the water surface is this far above the feet, m
  float buoyancy = 6.0f;       // m/s² upwards while swimming below the float line
  float leanDistance = 0.5f;   // eye offset at full lean, m
  float leanSpeed = 4.0f;      // lean amount change per second
};

struct MotorCommand {
  glm::vec2 move{0.0f};              // x strafe right, y forward, each -1..1 (longer vectors are shortened to 1)
  float yaw = 0.0f;                  // facing, degrees (positive turns right)
  bool jump = false;                 // pressed this frame
  bool sprint = false;               // held
  Stance stance = Stance::Standing;  // wanted stance; taller stances wait for head room
  float lean = 0.0f;                 // -1 left .. 1 right
  float dt = 0.0f;                   // s, >= 0
};

struct SweepHit {
  float distance = 0.0f;  // how far the shape travelled before touching, m
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 point{0.0f};
};

// What the step asks of the world. Sweeps report what they start touching at distance 0, and never what they
// start deep inside of.
class MotorWorld {
 public:
  virtual ~MotorWorld() = default;
  // A capsule with sphere centres `bottom` and `top` and `radius`, moved along unit `dir` up to `maxDistance`.
  virtual bool castCapsule(const glm::vec3& bottom, const glm::vec3& top, float radius, const glm::vec3& dir,
                           float maxDistance, SweepHit& hit) = 0;
  // Whether `point` lies in water, and the surface height there.
  virtual bool waterAt(const glm::vec3& point, float& surfaceY) = 0;
};

struct MotorState {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  Stance stance = Stance::Standing;
  float capsuleHeight = 2.0f;
  bool grounded = false;
  glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
  bool jumping = false;
  bool sprinting = false;
  bool swimming = false;
  bool moving = false;
  float airTopY = 0.0f;          // highest point of the current time off the ground
  float fallingDistance = 0.0f;  // drop from that point, 0 on the ground
  float landingSpeed = 0.0f;     // downward speed on the frame the body landed, else 0
  float leanAmt = 0.0f;          // -1..1
  float leanPos = 0.0f;          // sideways eye offset, m (signed like leanAmt)
  float midPos = 0.7f;           // eye above the body origin for the stance, m
};

// Capsule sphere centres for a stance height, relative to the body origin.
float capsuleBottomOffset(const MotorSettings& s);
float capsuleTopOffset(const MotorSettings& s, float height);
float stanceHeight(const MotorSettings& s, Stance stance);
float stanceEye(const MotorSettings& s, Stance stance);

// One frame of movement with collide-and-slide against `world`.
MotorState stepMotor(const MotorState& state, const MotorCommand& command, const MotorSettings& settings,
                     MotorWorld& world);

}  // namespace kit
