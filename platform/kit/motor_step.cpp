// The player's movement step: stance, speeds, gravity, swimming, leaning, and collide-and-slide with steps.
#include "platform/kit/motor_step.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace kit {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;

struct Capsule {
  float bottom;  // sphere centre offsets from the body origin along y
  float top;
  float radius;
};

Capsule capsuleFor(const MotorSettings& s, float height) {
  return {capsuleBottomOffset(s), capsuleTopOffset(s, height), s.radius};
}

bool cast(MotorWorld& world, const Capsule& c, const glm::vec3& pos, const glm::vec3& dir, float dist, SweepHit& hit) {
  return world.castCapsule(pos + kUp * c.bottom, pos + kUp * c.top, c.radius, dir, dist, hit);
}

glm::vec2 horizontal(const glm::vec3& v) { return {v.x, v.z}; }

// Moves by `delta`, sliding along what it touches. `velocity` loses its parts into the surfaces hit.
glm::vec3 slide(MotorWorld& world, const Capsule& c, const MotorSettings& s, glm::vec3 pos, glm::vec3 delta,
                glm::vec3* velocity) {
  glm::vec3 planes[kSlideIterations];
  int planeCount = 0;
  for (int i = 0; i < kSlideIterations; ++i) {
    const float len = glm::length(delta);
    if (len < kTiny) break;
    const glm::vec3 dir = delta / len;
    SweepHit hit;
    if (!cast(world, c, pos, dir, len + s.skin, hit)) {
      pos += delta;
      break;
    }
    const float travel = std::max(0.0f, std::min(len, hit.distance - s.skin));
    pos += dir * travel;
    delta = dir * (len - travel);
    glm::vec3 n = hit.normal;
    const float nl = glm::length(n);
    n = nl > kTiny ? n / nl : -dir;
    // Clip the rest of the move against this plane and every earlier one; in a crease, run along it.
    auto clip = [](const glm::vec3& v, const glm::vec3& plane) {
      const float into = glm::dot(v, plane);
      return into < 0.0f ? v - plane * into : v;
    };
    delta = clip(delta, n);
    if (velocity != nullptr) *velocity = clip(*velocity, n);
    for (int p = 0; p < planeCount; ++p) {
      if (glm::dot(delta, planes[p]) < -kTiny) {
        glm::vec3 crease = glm::cross(planes[p], n);
        const float cl = glm::length(crease);
        if (cl < kTiny) {
          delta = glm::vec3(0.0f);
        } else {
          crease /= cl;
          delta = crease * glm::dot(delta, crease);
          if (velocity != nullptr) *velocity = crease * glm::dot(*velocity, crease);
        }
        break;
      }
    }
    planes[planeCount++] = n;
  }
  return pos;
}

bool walkable(const MotorSettings& s, const glm::vec3& normal) {
  return normal.y >= std::cos(glm::radians(s.slopeLimit)) - 1e-4f;
}

// Ground under a downward sweep's contact. Resting on an edge gives a tilted contact normal, so a thin probe looks
// straight down just past the contact, on the side away from the body, for the face that is really there.
bool standsOn(MotorWorld& world, const MotorSettings& s, const glm::vec3& bodyPos, const SweepHit& hit) {
  if (walkable(s, hit.normal)) return true;
  if (hit.normal.y <= 0.0f) return false;
  glm::vec3 out{hit.point.x - bodyPos.x, 0.0f, hit.point.z - bodyPos.z};
  const float len = glm::length(out);
  if (len > kTiny) out /= len;
  const glm::vec3 probe = hit.point + out * 0.02f + kUp * 0.05f;
  SweepHit face;
  return world.castCapsule(probe, probe, 0.005f, -kUp, 0.1f, face) && walkable(s, face.normal);
}

}  // namespace

float capsuleBottomOffset(const MotorSettings& s) { return -s.standHeight * 0.5f + s.radius; }

float capsuleTopOffset(const MotorSettings& s, float height) {
  return -s.standHeight * 0.5f + std::max(height, 2.0f * s.radius) - s.radius;
}

float stanceHeight(const MotorSettings& s, Stance stance) {
  switch (stance) {
    case Stance::Standing:
      return s.standHeight;
    case Stance::Crouched:
      return s.crouchHeight;
    case Stance::Prone:
      return s.proneHeight;
  }
  return s.standHeight;
}

float stanceEye(const MotorSettings& s, Stance stance) {
  switch (stance) {
    case Stance::Standing:
      return s.standEye;
    case Stance::Crouched:
      return s.crouchEye;
    case Stance::Prone:
      return s.proneEye;
  }
  return s.standEye;
}

MotorState stepMotor(const MotorState& state, const MotorCommand& command, const MotorSettings& s, MotorWorld& world) {
  MotorState st = state;
  st.landingSpeed = 0.0f;
  const float dt = command.dt;
  if (!(dt > 0.0f)) return st;

  // Water: swimming once the surface stands swimDepth above the feet.
  const float feet = -s.standHeight * 0.5f;
  float surfaceY = 0.0f;
  st.swimming = world.waterAt(st.position + kUp * (feet + s.swimDepth), surfaceY);

  // Stance: lower at once, rise only with head room.
  const Stance wanted = st.swimming ? Stance::Standing : command.stance;
  if (wanted != st.stance) {
    const float newHeight = stanceHeight(s, wanted);
    bool room = true;
    if (newHeight > st.capsuleHeight) {
      SweepHit hit;
      const Capsule now = capsuleFor(s, st.capsuleHeight);
      room = !cast(world, now, st.position, kUp, newHeight - st.capsuleHeight + s.skin, hit);
    }
    if (room) {
      st.stance = wanted;
      st.capsuleHeight = newHeight;
    }
  }
  const Capsule capsule = capsuleFor(s, st.capsuleHeight);

  // Wanted horizontal velocity from the command, turned by the facing.
  glm::vec2 move = command.move;
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  const float yaw = glm::radians(command.yaw);
  const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
  const glm::vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
  st.sprinting = command.sprint && move.y > 0.1f && st.stance == Stance::Standing && !st.swimming &&
                 (state.grounded || state.sprinting);
  float speed = s.walkSpeed;
  if (st.swimming)
    speed = s.swimSpeed;
  else if (st.stance == Stance::Crouched)
    speed = s.crouchSpeed;
  else if (st.stance == Stance::Prone)
    speed = s.proneSpeed;
  else if (st.sprinting)
    speed = s.sprintSpeed;
  if (move.y < 0.0f) speed *= s.backwardFactor;
  const glm::vec3 wish = (right * move.x + forward * move.y) * speed;
  const float accel = st.swimming ? s.waterAcceleration : (state.grounded ? s.groundAcceleration : s.airAcceleration);
  glm::vec2 h = horizontal(st.velocity);
  const glm::vec2 wishH = horizontal(wish);
  const glm::vec2 diff = wishH - h;
  const float step = accel * dt;
  h = glm::length(diff) <= step ? wishH : h + diff / glm::length(diff) * step;
  st.velocity.x = h.x;
  st.velocity.z = h.y;

  // Vertical: jump, gravity, buoyancy.
  bool jumped = false;
  if (st.swimming) {
    const float chest = st.position.y + feet + s.swimDepth;
    if (command.jump || chest < surfaceY - 0.1f) st.velocity.y += s.buoyancy * dt;
    st.velocity.y -= s.gravity * 0.1f * dt;
    st.velocity.y *= std::max(0.0f, 1.0f - 2.0f * dt);
    st.velocity.y = std::clamp(st.velocity.y, -s.swimSpeed, s.swimSpeed);
    st.jumping = false;
  } else if (state.grounded && command.jump && st.stance == Stance::Standing) {
    st.velocity.y = s.jumpSpeed;
    st.jumping = true;
    jumped = true;
  } else if (state.grounded) {
    st.velocity.y = std::min(st.velocity.y, 0.0f);
  }
  if (!st.swimming && (!state.grounded || jumped)) {
    st.velocity.y = std::max(st.velocity.y - s.gravity * dt, -s.maxFallSpeed);
  }

  // Move: on the ground, horizontally with a try at stepping up; in the air or water, freely.
  const glm::vec3 start = st.position;
  glm::vec3 pos = st.position;
  if (state.grounded && !jumped && !st.swimming) {
    const glm::vec3 deltaH{st.velocity.x * dt, 0.0f, st.velocity.z * dt};
    glm::vec3 velA = st.velocity;
    const glm::vec3 flat = slide(world, capsule, s, pos, deltaH, &velA);
    glm::vec3 chosen = flat;
    glm::vec3 chosenVel = velA;
    const float flatGain = glm::length(horizontal(flat - pos));
    if (flatGain + 1e-4f < glm::length(horizontal(deltaH))) {
      // Blocked: try the same move from stepHeight higher, then settle back down.
      SweepHit up;
      const float rise = cast(world, capsule, pos, kUp, s.stepHeight + s.skin, up)
                             ? std::max(0.0f, up.distance - s.skin)
                             : s.stepHeight;
      if (rise > s.skin) {
        glm::vec3 velB = st.velocity;
        glm::vec3 raised = slide(world, capsule, s, pos + kUp * rise, deltaH, &velB);
        SweepHit down;
        // What it lands on must be no higher than a step above the feet: the rounded bottom would otherwise
        // ride up any edge like a ramp, a step's height per frame.
        const float feetY = pos.y - s.standHeight * 0.5f;
        if (cast(world, capsule, raised, -kUp, rise + s.skin, down) && down.point.y - feetY <= s.stepHeight + s.skin &&
            standsOn(world, s, raised, down)) {
          raised.y -= std::max(0.0f, down.distance - s.skin);
          if (glm::length(horizontal(raised - pos)) > flatGain + 1e-4f) {
            chosen = raised;
            chosenVel = velB;
            chosenVel.y = 0.0f;
          }
        }
      }
    }
    pos = chosen;
    st.velocity.x = chosenVel.x;
    st.velocity.z = chosenVel.z;
  } else {
    pos = slide(world, capsule, s, pos, st.velocity * dt, &st.velocity);
  }

  // Ground: snap down onto walkable ground (a step's height when walking, a hair otherwise).
  const float fallSpeed = -st.velocity.y;
  bool grounded = false;
  if (!st.swimming && st.velocity.y <= 0.0f) {
    const float probe = (state.grounded && !jumped) ? s.stepHeight : 2.0f * s.skin;
    SweepHit down;
    if (cast(world, capsule, pos, -kUp, probe + s.skin, down) && standsOn(world, s, pos, down)) {
      pos.y -= std::max(0.0f, down.distance - s.skin);
      grounded = true;
      st.groundNormal = down.normal;
    }
  }
  if (grounded) {
    if (!state.grounded) st.landingSpeed = std::max(0.0f, fallSpeed);
    st.velocity.y = 0.0f;
    st.jumping = false;
  }
  st.grounded = grounded;
  st.position = pos;

  // Falling distance: the drop from the top of this time off the ground.
  if (grounded || st.swimming) {
    st.airTopY = pos.y;
    st.fallingDistance = 0.0f;
  } else {
    if (state.grounded || state.swimming) st.airTopY = std::max(start.y, pos.y);
    st.airTopY = std::max(st.airTopY, pos.y);
    st.fallingDistance = st.airTopY - pos.y;
  }

  st.moving = glm::length(move) > 0.1f && glm::length(horizontal(st.velocity)) > 0.1f;

  // Lean: not while sprinting or in the air; shortened by a wall at the side of the head.
  float leanTarget = std::clamp(command.lean, -1.0f, 1.0f);
  if (st.sprinting || (!st.grounded && !st.swimming)) leanTarget = 0.0f;
  const float leanStep = s.leanSpeed * dt;
  st.leanAmt = std::abs(leanTarget - st.leanAmt) <= leanStep
                   ? leanTarget
                   : st.leanAmt + (leanTarget > st.leanAmt ? leanStep : -leanStep);
  st.midPos = stanceEye(s, st.stance);
  st.leanPos = st.leanAmt * s.leanDistance;
  if (std::abs(st.leanPos) > kTiny) {
    const float headRadius = std::min(0.2f, s.radius);
    const glm::vec3 eye = st.position + kUp * st.midPos;
    const glm::vec3 side = right * (st.leanPos > 0.0f ? 1.0f : -1.0f);
    SweepHit wall;
    if (world.castCapsule(eye, eye, headRadius, side, std::abs(st.leanPos) + s.skin, wall)) {
      const float room = std::max(0.0f, wall.distance - s.skin);
      st.leanPos = st.leanPos > 0.0f ? std::min(st.leanPos, room) : std::max(st.leanPos, -room);
    }
  }
  return st;
}

}  // namespace kit
