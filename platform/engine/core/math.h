// Rotation conventions and the smoothing helpers shared by the camera and the rest of the game.
//
// Axes: +x right, +y up, +z forward. Euler angles are in degrees and compose as roll about z
// first, then pitch about x, then yaw about y (q = yaw * pitch * roll). Positive pitch looks down,
// positive yaw turns right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

glm::quat euler(float xDeg, float yDeg, float zDeg);
inline glm::quat euler(const glm::vec3& deg) { return euler(deg.x, deg.y, deg.z); }
// Angles in [0, 360) that rebuild `q` through euler().
glm::vec3 eulerAngles(const glm::quat& q);
glm::quat angleAxis(float deg, const glm::vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Angle in degrees between two rotations.
float angle(const glm::quat& a, const glm::quat& b);
// Unsigned angle in degrees between two directions.
float angle(const glm::vec3& a, const glm::vec3& b);

// Interpolation with the factor clamped to [0, 1].
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
float lerpAngle(float a, float b, float t);
// Steps a toward b by at most maxDelta (never past b).
float moveTowards(float a, float b, float maxDelta);
glm::vec3 moveTowards(const glm::vec3& a, const glm::vec3& b, float maxDelta);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);

// Critically damped smoothing (omega = 2/T, x = omega*dt, e = 1/(1 + x + 0.48x^2 + 0.235x^3)),
// unbounded speed; the change and the velocity decay by e and an overshoot of the target is
// clamped to the target. `velocity` is the caller's state.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt);

}  // namespace engine::math
