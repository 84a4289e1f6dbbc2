// The player's capsule body: input to a motor command, the step against the physics world, the published state.
#include "platform/kit/kit_player_motor.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <glm/geometric.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_water_zone.h"

namespace kit {
namespace {

// The motor's world queries: capsule sweeps through the physics world, water from the water zones.
//
// A physics sweep does not report what it starts touching, so a body placed exactly on the floor would fall
// through it. Each sweep therefore starts a little behind the capsule; what it meets within that back-off is
// reported at distance 0.
class PhysicsMotorWorld final : public MotorWorld {
 public:
  // Built anew for each motor update, so next_ starts at 0 and the nth sweep of a frame meets the
  // memo left by the nth sweep of the frame before. The memos belong to the motor and must outlive
  // this object; the world is held by reference too.
  PhysicsMotorWorld(engine::physics::PhysicsWorld& world, const engine::physics::QueryFilter& filter,
                    std::span<engine::physics::SweepMemo> memos)
      : world_(world), filter_(filter), memos_(memos) {}

  bool castCapsule(const glm::vec3& bottom, const glm::vec3& top, float radius, const glm::vec3& dir, float maxDistance,
                   SweepHit& hit) override {
    constexpr float kBackOff = 0.05f;  // m; more than any contact gap the step keeps or a placement leaves
    engine::physics::RaycastHit h;
    const glm::vec3 back = dir * kBackOff;
    // Sweeps beyond the number of memos still run, just without one. The length grows by the
    // back-off so that the far end of the sweep stays where the caller asked.
    const bool found = next_ < memos_.size() ? world_.capsuleCast(bottom - back, top - back, radius, dir,
                                                                  maxDistance + kBackOff, h, filter_, memos_[next_++])
                                             : world_.capsuleCast(bottom - back, top - back, radius, dir,
                                                                  maxDistance + kBackOff, h, filter_);
    if (!found) return false;
    // Takes the back-off out again: a hit at 0.25 m along the longer sweep is 0.20 m from the
    // capsule, and one at 0.03 m becomes 0.
    hit.distance = std::max(0.0f, h.distance - kBackOff);
    hit.normal = h.normal;
    hit.point = h.point;
    return true;
  }

  bool waterAt(const glm::vec3& point, float& surfaceY) override { return KitWaterZone::anyContains(point, surfaceY); }

 private:
  engine::physics::PhysicsWorld& world_;
  engine::physics::QueryFilter filter_;
  std::span<engine::physics::SweepMemo> memos_;
  size_t next_ = 0;
};

}  // namespace

const engine::MethodTable& KitPlayerMotor::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

// Keeps whatever the object or the scene setup already supplies and creates only what is missing.
// The lean object has to exist before its collider is looked up on it.
void KitPlayerMotor::ensureBodyParts() {
  engine::GameObject& body = gameObject();
  if (!capsule) {
    capsule = body.getComponent<engine::CapsuleCollider>();
    if (!capsule) capsule = &body.addComponent<engine::CapsuleCollider>(settings.radius, settings.standHeight);
  }
  if (body.getComponent<engine::Rigidbody>() == nullptr) body.addComponent<engine::Rigidbody>(80.0f, true);
  if (!leanObj) {
    engine::GameObject& lean = body.scene().createObject(body.name + " Lean", &body);
    lean.setLayer(body.layer());
    lean.tag = body.tag;
    leanObj = &lean;
  }
  if (!leanCollider) {
    leanCollider = leanObj->getComponent<engine::SphereCollider>();
    if (!leanCollider) leanCollider = &leanObj->addComponent<engine::SphereCollider>(0.2f);
    if (leanObj->getComponent<engine::Rigidbody>() == nullptr) leanObj->addComponent<engine::Rigidbody>(1.0f, true);
  }
  // The lean sphere rides on the same body as the capsule, so the two must not push on each other.
  engine::Physics::ignoreCollision(*capsule, *leanCollider);
}

void KitPlayerMotor::awake() {
  ensureBodyParts();
  // The container the body lives in; the camera treats any other parent as riding something.
  if (engine::Transform* parent = transform().parent()) mainObj = &parent->gameObject();
  state_.position = transform().position();
  state_.capsuleHeight = settings.standHeight;
  state_.midPos = settings.standEye;
  state_.airTopY = state_.position.y;
  // Zero differs from any real height, so the call below sets up the collider the first time.
  appliedHeight_ = 0.0f;
  applyCapsuleShape();
  publish();
}

void KitPlayerMotor::start() {
  dropTime = world().time().time();
  // The floor of 0.05 s applies to the camera's own value; with no camera the field's default
  // stays.
  if (PlayerCameraLink* cam = hooks::playerCamera()) dampBase_ = std::max(0.05f, cam->getCamSmoothSpeed());
  cameraDampSpeed = dampBase_;
}

void KitPlayerMotor::onEnable() {
  // Coming back from a ride: take the body where it is now, at rest.
  state_.position = transform().position();
  state_.velocity = glm::vec3(0.0f);
  state_.grounded = false;
  // Height lost during the ride must not count as part of a fall that starts now.
  state_.airTopY = state_.position.y;
}

uint64_t KitPlayerMotor::sweepsReused() const {
  uint64_t n = 0;
  for (const engine::physics::SweepMemo& m : sweepMemos_) n += m.reuses();
  return n;
}

// The update writes this yaw back to the body, so without a mouse look the body simply keeps its
// own heading.
float KitPlayerMotor::facingYaw() const {
  const KitPlayer* player = gameObject().getComponent<KitPlayer>();
  if (player != nullptr)
    if (const KitMouseLook* look = player->mouseLook()) return look->yaw;
  return transform().eulerAngles().y;
}

// Sets the transform and the state together, since each step starts from the transform. Fall
// height and fall distance restart here, so the jump in position is not taken for a drop.
// Publishing at once lets readers see the new state before the next step.
void KitPlayerMotor::teleport(const glm::vec3& position) {
  transform().setPosition(position);
  state_.position = position;
  state_.velocity = glm::vec3(0.0f);
  state_.grounded = false;
  state_.airTopY = position.y;
  state_.fallingDistance = 0.0f;
  const float now = world().time().time();
  dropTime = now;
  if (PlayerCameraLink* cam = hooks::playerCamera()) cam->setMovingTime(now);
  publish();
}

// An upward push clears grounded so that the next step starts with the body off the floor. The
// published velocity follows when the state is next published.
void KitPlayerMotor::addVelocity(const glm::vec3& delta) {
  state_.velocity += delta;
  if (delta.y > 0.0f) state_.grounded = false;
}

// The height is compared with the one last applied, so the collider is touched only on a change.
// The radius is written along with the height.
void KitPlayerMotor::applyCapsuleShape() {
  engine::CapsuleCollider* c = capsule.get();
  if (c == nullptr || state_.capsuleHeight == appliedHeight_) return;
  appliedHeight_ = state_.capsuleHeight;
  c->setRadius(settings.radius);
  c->setHeight(state_.capsuleHeight);
  // The bottom offset does not depend on the height, so a change of stance moves the top of the
  // capsule while its foot stays in place.
  const float centre = (capsuleBottomOffset(settings) + capsuleTopOffset(settings, state_.capsuleHeight)) * 0.5f;
  c->setCenter(glm::vec3(0.0f, centre, 0.0f));
}

// Copies one way, from the private state to the fields others read. A value written to one of
// these fields from outside is overwritten here and never reaches the step; use teleport or
// addVelocity for that.
void KitPlayerMotor::publish() {
  fallingDistance = state_.fallingDistance;
  midPos = state_.midPos;
  moving = state_.moving;
  capsuleHeight = state_.capsuleHeight;
  crouched = state_.stance == Stance::Crouched;
  prone = state_.stance == Stance::Prone;
  sprinting = state_.sprinting;
  jumping = state_.jumping;
  swimming = state_.swimming;
  grounded = state_.grounded;
  leanAmt = state_.leanAmt;
  leanPos = state_.leanPos;
  velocity = state_.velocity;
  if (engine::GameObject* lean = leanObj.get()) lean->transform().setLocalPosition(glm::vec3(leanPos, midPos, 0.0f));
}

// Builds a command from input, steps the state, then moves the body, and only after that reshapes
// the capsule and publishes, so readers get the result of this frame's step. Fall damage and the
// camera's underwater flag come last because they need the new state.
void KitPlayerMotor::update() {
  engine::World& w = world();
  const float dt = w.time().deltaTime();
  if (dt <= 0.0f) return;

  KitPlayer* player = gameObject().getComponent<KitPlayer>();
  KitInput* input = player != nullptr ? player->input() : gameObject().getComponent<KitInput>();
  // A dead player's body still steps, but with no movement, jump or lean; the last wanted stance
  // is kept.
  const bool alive = player == nullptr || !player->dead;
  MotorCommand cmd;
  cmd.dt = dt;
  cmd.yaw = facingYaw();
  if (input != nullptr && alive) {
    input->refresh();
    cmd.move = {input->moveX, input->moveY};
    cmd.sprint = input->sprintHold;
    // Holding both sides cancels out to 0.
    cmd.lean = (input->leanRightHold ? 1.0f : 0.0f) - (input->leanLeftHold ? 1.0f : 0.0f);
    if (crouchToggles) {
      // Crouch pressed while prone goes to crouched, not to standing. If both are pressed in one
      // frame, prone is handled second and wins.
      if (input->crouchPress) wantedStance_ = wantedStance_ == Stance::Crouched ? Stance::Standing : Stance::Crouched;
      if (input->pronePress) wantedStance_ = wantedStance_ == Stance::Prone ? Stance::Standing : Stance::Prone;
    } else {
      wantedStance_ = input->proneHold ? Stance::Prone : input->crouchHold ? Stance::Crouched : Stance::Standing;
    }
    // Jumping or sprinting from a low stance first stands up.
    if (input->jumpPress && state_.stance != Stance::Standing) {
      wantedStance_ = Stance::Standing;
    } else {
      // The press that stands the player up is used up by that; jumping takes another press.
      cmd.jump = input->jumpPress;
    }
    // Applies to toggles only: with hold commands the held key decides the stance, even while
    // sprinting.
    if (input->sprintHold && input->moveY > 0.1f && wantedStance_ != Stance::Standing && crouchToggles)
      wantedStance_ = Stance::Standing;
  }
  cmd.stance = wantedStance_;

  // Whatever moved the body since the last frame (a parent, a teleport) is where this step starts.
  state_.position = transform().position();
  engine::physics::QueryFilter filter;
  filter.layerMask = collisionMask;
  filter.triggers = engine::physics::TriggerQuery::Ignore;
  // The sweeps start inside the body's own capsule, which must not count as an obstacle.
  if (engine::CapsuleCollider* c = capsule.get()) filter.exclude = c->handle();
  PhysicsMotorWorld queries(engine::PhysicsSystem::of(w).physicsWorld(), filter, sweepMemos_);
  const Stance before = state_.stance;
  state_ = stepMotor(state_, cmd, settings, queries);
  if (state_.swimming) wantedStance_ = Stance::Standing;  // no crouching in water

  transform().setPosition(state_.position);
  // The body turns with the view, except while the third-person camera circles an idle player.
  const KitMouseLook* look = player != nullptr ? player->mouseLook() : nullptr;
  const bool idleOrbit = look != nullptr && look->thirdPerson && look->idleRotate && !state_.moving;
  if (!idleOrbit) transform().setRotation(engine::math::euler(0.0f, cmd.yaw, 0.0f));

  sidewaysInput = cmd.move.x;
  // A stance change raises the smoothing time to at least 0.15 s, which then falls by 0.2 per
  // second: back to a base of 0.1 in a quarter of a second.
  if (before != state_.stance)
    cameraDampSpeed = std::max(cameraDampSpeed, 0.15f);
  else
    cameraDampSpeed = engine::math::moveTowards(cameraDampSpeed, dampBase_, dt * 0.2f);
  applyCapsuleShape();
  publish();

  // With the default settings a landing at 17 m/s costs (17 - 14) * 10 = 30 hit points, and one at
  // exactly 14 costs none.
  if (state_.landingSpeed > fallDamageSpeed && player != nullptr)
    player->applyDamage((state_.landingSpeed - fallDamageSpeed) * fallDamagePerSpeed);

  if (PlayerCameraLink* cam = hooks::playerCamera()) {
    // The query needs somewhere to put the surface height, but only its yes or no is used here.
    float surface = 0.0f;
    const bool eyeUnder = queries.waterAt(state_.position + glm::vec3(0.0f, state_.midPos, 0.0f), surface);
    cam->setViewUnderwater(eyeUnder);
  }
}

}  // namespace kit
