// The navigation agent component: a crowd agent that follows its object and moves it.
#include "platform/engine/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/navigation_system.h"

namespace engine {
namespace {

// Keeps a scene object and its crowd agent in step. beforeStep carries moves made by game code
// into the crowd and afterStep writes the crowd's result back, so the two must run on either side
// of the crowd's own step. m_written, the position last given to the object, tells an outside move
// from the agent's own. placedCrowd guards the use of the stored handle, which counts only for the
// mesh generation it was made in. Setters store their value in the component first, so it also
// reaches an agent placed later.
constexpr float kTurnMinSpeed = 0.1f;  // m/s; slower agents keep their facing rather than jitter
// The square of 0.0001 m: shifts of up to a tenth of a millimetre do not count as a move.
constexpr float kMovedEpsilonSq = 1e-8f;

std::string describe(const glm::vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return buf;
}

// NaN and infinity keep the fallback, while -2 becomes 0. The finite test is needed because
// std::max(NaN, 0) would return the NaN.
float nonNegative(float v, float fallback) { return std::isfinite(v) ? std::max(v, 0.0f) : fallback; }

}  // namespace

const MethodTable& NavMeshAgent::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

// angularSpeed, baseOffset and the update flags are left out because this component applies them
// itself.
nav::AgentDef NavMeshAgent::agentDef() const {
  nav::AgentDef d;
  d.radius = m_def.radius;
  d.height = m_def.height;
  d.speed = m_def.speed;
  d.acceleration = m_def.acceleration;
  d.stoppingDistance = m_def.stoppingDistance;
  d.avoidOthers = m_def.avoidOthers;
  return d;
}

nav::Crowd* NavMeshAgent::placedCrowd() const {
  if (!m_handle.valid()) return nullptr;
  const NavigationSystem* sys = world().system<NavigationSystem>();
  // The epoch is compared before the handle is looked up, so a handle from an earlier mesh is not
  // tried on a later crowd.
  if (!sys || sys->meshEpoch() != m_epoch || !sys->crowd() || !sys->crowd()->contains(m_handle)) return nullptr;
  return sys->crowd();
}

void NavMeshAgent::unplace() {
  if (nav::Crowd* crowd = placedCrowd()) crowd->remove(m_handle);
  m_handle = {};
}

bool NavMeshAgent::place(bool logFailure) {
  unplace();
  NavigationSystem* sys = world().system<NavigationSystem>();
  const glm::vec3 offset(0.0f, m_def.baseOffset, 0.0f);
  // With a baseOffset of 0.5, an object at height 1.5 asks for a mesh point near 1.0; the offset
  // is added back before the object is moved.
  const glm::vec3 at = transform().position() - offset;
  std::string reason;
  if (!sys) {
    reason = "the world has no navigation system";
  } else {
    m_epoch = sys->meshEpoch();
    nav::AgentError error = nav::AgentError::OffMesh;
    if (nav::Crowd* crowd = sys->crowd()) {
      m_handle = crowd->add(at, agentDef(), &error);
      if (m_handle.valid()) {
        // setStopped may have been called while off the mesh, so the kept flag is handed to the
        // new crowd agent.
        crowd->setStopped(m_handle, m_stopped);
        m_written = crowd->position(m_handle) + offset;
        if (m_def.updatePosition) transform().setPosition(m_written);
        return true;
      }
    }
    // The missing mesh is tested first because `error` starts as OffMesh and would otherwise blame
    // the position.
    if (!sys->mesh())
      reason = "the scene has no navigation mesh";
    else if (error == nav::AgentError::CrowdFull)
      reason = "the crowd is full";
    else
      reason = "no navigation mesh near " + describe(at);
  }
  // beforeStep retries only once one of these differs, so an agent that cannot be placed does not
  // search the mesh every frame.
  m_failedVersion = transform().version();
  m_failedEpoch = m_epoch;
  if (logFailure && m_def.reportOffMesh && !m_warnedOffMesh) {
    logError("navigation: agent '" + gameObject().path() + "' is not on the navigation mesh: " + reason);
    m_warnedOffMesh = true;
  }
  return false;
}

void NavMeshAgent::onEnable() {
  m_warnedOffMesh = false;
  m_warnedDestination = false;
  if (NavigationSystem* sys = world().system<NavigationSystem>()) sys->attach(*this);
  place(true);
}

void NavMeshAgent::onDisable() {
  unplace();
  if (NavigationSystem* sys = world().system<NavigationSystem>()) sys->detach(*this);
}

void NavMeshAgent::beforeStep() {
  nav::Crowd* crowd = placedCrowd();
  if (!crowd) {
    const NavigationSystem* sys = world().system<NavigationSystem>();
    if (sys && (transform().version() != m_failedVersion || sys->meshEpoch() != m_failedEpoch)) place(true);
    return;
  }
  if (!m_def.updatePosition) return;
  const glm::vec3 now = transform().position();
  const glm::vec3 d = now - m_written;
  if (glm::dot(d, d) <= kMovedEpsilonSq) return;
  // Game code moved the object: the agent goes with it and keeps heading for its destination.
  const bool hadDestination = crowd->hasDestination(m_handle);
  // Read before the warp, since that drops the path and its target.
  const glm::vec3 destination = crowd->destination(m_handle);
  // If the warp is refused, afterStep puts the object back at the crowd agent's position.
  if (crowd->warp(m_handle, now - glm::vec3(0.0f, m_def.baseOffset, 0.0f)) && hadDestination)
    crowd->setDestination(m_handle, destination);
}

void NavMeshAgent::afterStep(float dt) {
  nav::Crowd* crowd = placedCrowd();
  if (!crowd) return;
  if (m_def.updatePosition) {
    const glm::vec3 at = crowd->position(m_handle) + glm::vec3(0.0f, m_def.baseOffset, 0.0f);
    // A standing agent leaves its object untouched: a write would count as a move for everything that syncs on it
    // (its colliders' bodies, the figure below it).
    if (at != m_written || transform().position() != at) transform().setPosition(at);
    m_written = at;
  }
  if (m_def.updateRotation && dt > 0.0f) {
    const glm::vec3 v = crowd->velocity(m_handle);
    // Only horizontal speed counts: (0.03, 0, 0.04) gives 0.0025, below the limit of 0.01, so the
    // facing stays.
    if (v.x * v.x + v.z * v.z < kTurnMinSpeed * kTurnMinSpeed) return;
    const glm::vec3 f = transform().forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float target = glm::degrees(std::atan2(v.x, v.z));
    const float maxStep = m_def.angularSpeed * dt;
    // At 120 degrees/s and a dt of 0.05 s the step is at most 6 degrees, so a 90 degree turn takes
    // many frames.
    const float step = std::clamp(math::deltaAngle(current, target), -maxStep, maxStep);
    // Multiplying on the left applies the yaw after the present rotation, so a tilted object keeps
    // its tilt.
    if (step != 0.0f) transform().setRotation(math::angleAxis(step, math::kUp) * transform().rotation());
  }
}

// A point given while off the mesh is not remembered; the caller has to ask again once the agent
// is placed.
bool NavMeshAgent::setDestination(const glm::vec3& point) {
  nav::Crowd* crowd = placedCrowd();
  if (!crowd) {
    if (m_def.reportOffMesh && !m_warnedDestination)
      logError("navigation: agent '" + gameObject().path() +
               "': setDestination on an agent that is not on the "
               "navigation mesh");
    m_warnedDestination = true;  // once per enable: callers retry on a timer
    return false;
  }
  return crowd->setDestination(m_handle, point);
}

glm::vec3 NavMeshAgent::destination() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd ? crowd->destination(m_handle) : transform().position();
}

void NavMeshAgent::resetPath() {
  if (nav::Crowd* crowd = placedCrowd()) crowd->clearDestination(m_handle);
}

void NavMeshAgent::setStopped(bool stopped) {
  m_stopped = stopped;
  if (nav::Crowd* crowd = placedCrowd()) crowd->setStopped(m_handle, stopped);
}

bool NavMeshAgent::hasPath() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd && crowd->hasPath(m_handle);
}

bool NavMeshAgent::pathPending() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd && crowd->isPathPending(m_handle);
}

bool NavMeshAgent::isPathPartial() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd && crowd->isPathPartial(m_handle);
}

// 0 also stands for an agent off the mesh, so an arrival test has to check isOnNavMesh() too.
float NavMeshAgent::remainingDistance() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd ? crowd->remainingDistance(m_handle) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd ? crowd->velocity(m_handle) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
  const nav::Crowd* crowd = placedCrowd();
  return crowd ? crowd->desiredVelocity(m_handle) : glm::vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const { return placedCrowd() != nullptr; }

bool NavMeshAgent::warp(const glm::vec3& point) {
  const glm::vec3 offset(0.0f, m_def.baseOffset, 0.0f);
  if (nav::Crowd* crowd = placedCrowd()) {
    if (!crowd->warp(m_handle, point - offset)) return false;
    // Recorded so that beforeStep does not take this write for a move by game code.
    m_written = crowd->position(m_handle) + offset;
    if (m_def.updatePosition) transform().setPosition(m_written);
    return true;
  }
  // Not on the mesh yet: a warp onto it places the agent.
  const NavigationSystem* sys = world().system<NavigationSystem>();
  if (!isActiveAndEnabled() || !sys || !sys->mesh()) return false;
  // Tested before the object moves, so a point off the mesh leaves it where it is.
  if (!sys->mesh()->nearestPoint(point - offset).found) return false;
  transform().setPosition(point);
  return place(true);
}

void NavMeshAgent::setSpeed(float speed) {
  m_def.speed = nonNegative(speed, m_def.speed);
  if (nav::Crowd* crowd = placedCrowd()) crowd->setSpeed(m_handle, m_def.speed);
}

void NavMeshAgent::setAcceleration(float acceleration) {
  m_def.acceleration = nonNegative(acceleration, m_def.acceleration);
  if (nav::Crowd* crowd = placedCrowd()) crowd->setAcceleration(m_handle, m_def.acceleration);
}

// Nothing goes to the crowd: afterStep reads the value when it turns the object.
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
  m_def.angularSpeed = nonNegative(degreesPerSecond, m_def.angularSpeed);
}

void NavMeshAgent::setRadius(float radius) {
  // Written as !(radius > 0) so that NaN is rejected too. Bad values are ignored, not clamped to 0
  // as for speed, which keeps the radius above 0.
  if (!(radius > 0.0f) || !std::isfinite(radius)) return;
  m_def.radius = radius;
  if (nav::Crowd* crowd = placedCrowd()) crowd->setRadius(m_handle, radius);
}

void NavMeshAgent::setHeight(float height) {
  if (!(height > 0.0f) || !std::isfinite(height)) return;
  m_def.height = height;
  if (nav::Crowd* crowd = placedCrowd()) crowd->setHeight(m_handle, height);
}

void NavMeshAgent::setStoppingDistance(float distance) {
  m_def.stoppingDistance = nonNegative(distance, m_def.stoppingDistance);
  if (nav::Crowd* crowd = placedCrowd()) crowd->setStoppingDistance(m_handle, m_def.stoppingDistance);
}

}  // namespace engine
