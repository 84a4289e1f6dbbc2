// A scene object that walks on the scene's navigation mesh: destination, stopped flag, speed and the rest.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/nav/crowd.h"

namespace engine {

class NavigationSystem;

struct NavMeshAgentDef {
  float speed = 3.5f;             // m/s, >= 0
  float acceleration = 8.0f;      // m/s², >= 0; also the braking rate
  float angularSpeed = 120.0f;    // degrees/s, >= 0; how fast updateRotation turns the object
  float radius = 0.5f;            // m, > 0
  float height = 2.0f;            // m, > 0
  float stoppingDistance = 0.0f;  // m, >= 0; stops once the path left is this short
  float baseOffset = 0.0f;        // m; the object's position is this far above the agent's point on the mesh
  bool updatePosition = true;     // the agent moves its object's position every frame
  bool updateRotation = true;     // and turns it (yaw only) towards its velocity
  bool avoidOthers = true;        // steers around other agents
  // Logs an error line when it cannot be placed, or is sent somewhere while off the mesh. Off for owners that
  // report the fault in their own words (the enemy agent), so one fault gives one line.
  bool reportOffMesh = true;
};

// Needs a NavigationSystem in the world. While enabled it is placed on the mesh at its object's position;
// disabling takes it off (forgetting its path), enabling again puts it back at wherever the object is then.
// An agent that cannot be placed reports isOnNavMesh() false and logs an error naming its object; it tries
// again when its object moves or the scene's mesh changes. Moving the object's position from game code
// moves the agent there too (keeping its destination).
class NavMeshAgent : public Component {
  QV_COMPONENT(NavMeshAgent)
 public:
  NavMeshAgent() = default;
  explicit NavMeshAgent(const NavMeshAgentDef& def) : m_def(def) {}

  // False when the agent is not on the mesh or the point is off it; the old destination then stands.
  bool setDestination(const glm::vec3& point);
  glm::vec3 destination() const;  // the resolved point; the agent's own position without one
  void resetPath();               // forget the destination and the path

  // A stopped agent keeps its destination and path, brakes and stays put until the flag is cleared.
  bool isStopped() const { return m_stopped; }
  void setStopped(bool stopped);

  bool hasPath() const;             // following a path (complete or to the nearest reachable point)
  bool pathPending() const;         // asked for, not found yet
  bool isPathPartial() const;       // the destination cannot be reached
  float remainingDistance() const;  // m along the path; 0 without a destination
  glm::vec3 velocity() const;
  glm::vec3 desiredVelocity() const;
  bool isOnNavMesh() const;
  // Places the agent (and its object) at the mesh point nearest `point`, forgetting its path. False when
  // that point is off the mesh (nothing moves).
  bool warp(const glm::vec3& point);

  float speed() const { return m_def.speed; }
  void setSpeed(float speed);
  float acceleration() const { return m_def.acceleration; }
  void setAcceleration(float acceleration);
  float angularSpeed() const { return m_def.angularSpeed; }
  void setAngularSpeed(float degreesPerSecond);
  float radius() const { return m_def.radius; }
  void setRadius(float radius);
  float height() const { return m_def.height; }
  void setHeight(float height);
  float stoppingDistance() const { return m_def.stoppingDistance; }
  void setStoppingDistance(float distance);
  float baseOffset() const { return m_def.baseOffset; }
  void setBaseOffset(float offset) { m_def.baseOffset = offset; }
  bool updatePosition() const { return m_def.updatePosition; }
  void setUpdatePosition(bool on) { m_def.updatePosition = on; }
  bool reportOffMesh() const { return m_def.reportOffMesh; }
  void setReportOffMesh(bool on) { m_def.reportOffMesh = on; }
  bool updateRotation() const { return m_def.updateRotation; }
  void setUpdateRotation(bool on) { m_def.updateRotation = on; }
  const NavMeshAgentDef& definition() const { return m_def; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationSystem;
  nav::Crowd* placedCrowd() const;  // the crowd holding this agent, or null
  bool place(bool logFailure);
  void unplace();
  void beforeStep();         // follows moves made by game code; retries placement
  void afterStep(float dt);  // writes the transform
  nav::AgentDef agentDef() const;

  NavMeshAgentDef m_def;
  bool m_stopped = false;
  nav::AgentHandle m_handle;
  uint64_t m_epoch = 0;          // the system's mesh generation the handle belongs to
  glm::vec3 m_written{0.0f};     // position this agent last gave its object
  uint64_t m_failedVersion = 0;  // transform version of the last failed placement
  uint64_t m_failedEpoch = 0;
  bool m_warnedOffMesh = false;
  bool m_warnedDestination = false;
};

}  // namespace engine
