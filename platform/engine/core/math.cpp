// Rotation conventions and smoothing helpers.
#include "platform/engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// std::fmod keeps the sign of its input, so -30 stays -30 and the first correction lifts it to
// 330.
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative remainder such as -1e-6 rounds to exactly 360 when 360 is added; this second
  // step turns it into 0 and keeps the range half-open.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

glm::quat angleAxis(float deg, const glm::vec3& axis) { return glm::angleAxis(deg * kDegToRad, glm::normalize(axis)); }

glm::quat euler(float xDeg, float yDeg, float zDeg) {
  return glm::angleAxis(yDeg * kDegToRad, kUp) * glm::angleAxis(xDeg * kDegToRad, kRight) *
         glm::angleAxis(zDeg * kDegToRad, kForward);
}

glm::vec3 eulerAngles(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  const glm::vec3 f = n * kForward;
  const glm::vec3 r = n * kRight;
  const glm::vec3 u = n * kUp;
  // A pitch of x turns forward into (0, -sin x, cos x), and the later yaw leaves y alone, so -f.y
  // is the sine of the pitch. The clamp stops rounding from pushing asin outside its domain, which
  // would give NaN.
  const float sx = std::clamp(-f.y, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y;
  float z;
  if (std::abs(sx) > 0.99999f) {
    // Looking straight up or down: yaw and roll share an axis, so put it all into yaw.
    z = 0.0f;
    // With roll fixed at 0, right is (cos y, 0, -sin y), so its x and z parts give the yaw.
    // Forward can't be used here because its x and z parts are almost zero.
    y = std::atan2(-r.z, r.x);
  } else {
    // f.x and f.z are sin y and cos y, both scaled by cos x. Since asin keeps x within 90 degrees
    // of level, that factor is positive and cancels in atan2; the roll on the next line works the
    // same way. A pitch of 120 therefore comes back as 60, with yaw and roll turned by 180.
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  }
  return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return kIdentity;
  const glm::vec3 z = forward / len;
  glm::vec3 x = glm::cross(up, z);
  // A zero up vector also lands here, because its cross product is zero.
  if (glm::length(x) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    x = glm::cross(std::abs(z.y) < 0.9f ? kUp : kRight, z);
  }
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; otherwise equal
  // rotations could measure 360 degrees apart.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Differences below about 0.16 degrees come back as exactly 0, which hides the rounding noise
  // acos has near 1.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

float angle(const glm::vec3& a, const glm::vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-12f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float deltaAngle(float a, float b) {
  // The remainder lies between -360 and 360, so one correction is enough: from 350 to 10 it is
  // -340, which becomes 20. A difference of -180 becomes 180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// The result isn't wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float a, float b, float maxDelta) {
  if (std::abs(b - a) <= maxDelta) return b;
  return a + (b > a ? maxDelta : -maxDelta);
}

glm::vec3 moveTowards(const glm::vec3& a, const glm::vec3& b, float maxDelta) {
  const glm::vec3 d = b - a;
  const float dist = glm::length(d);
  // The second test matters when maxDelta is negative: it prevents a division by zero for
  // coinciding points.
  if (dist <= maxDelta || dist < 1e-9f) return b;
  return a + d / dist * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  // Worked step from 0 to 10 with no velocity, smoothTime 1 and dt 0.1: omega is 2, e about 0.819,
  // change -10 and temp -2, so velocity becomes about 3.28 and the output about 0.17.
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // Rising from 0 to 10 with an output of 10.2 makes both sides true, so the value snaps to 10.
  // Clearing the velocity keeps the next call from carrying it past again.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = current - target;
  const glm::vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  glm::vec3 output = target + (change + temp) * e;
  // The dot product is positive once the output lies beyond the target along the line of approach.
  // Purely sideways motion doesn't count as an overshoot.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

}  // namespace engine::math
