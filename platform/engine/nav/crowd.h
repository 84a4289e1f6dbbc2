// Agents that follow paths on one navigation mesh (DetourCrowd), addressed by generation-checked handles.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/nav/nav_mesh.h"

class dtCrowd;

namespace engine::nav {

struct CrowdDef {
  int maxAgents = 128;          // [1, 4096]; fixed for the crowd's life
  float maxAgentRadius = 2.0f;  // m, (0, 10]; sizes the neighbour grid, not a hard cap on AgentDef::radius
  // Half sizes (m) of the box in which add, warp and setDestination look for the mesh around a point.
  glm::vec3 searchExtents = kDefaultSearchExtents;
  // Agents farther than this (m) from the focus point (setFocus) steer around others with a coarse velocity
  // sampling; 0, or no focus, keeps every agent on the full one.
  float farDistance = 0.0f;
};

// How an agent's steering around others is worked out this update (see Crowd::update).
enum class Avoidance {
  None,   // no velocity sampling: standing, not avoiding others, or no other agent within its query range
  Cheap,  // far from the focus: a coarse sampling
  Full,
};

struct AgentDef {
  float radius = 0.5f;            // m, > 0; how close other agents come
  float height = 2.0f;            // m, > 0
  float speed = 3.5f;             // m/s, >= 0; top speed along the path
  float acceleration = 8.0f;      // m/s², >= 0; also the braking rate
  float stoppingDistance = 0.0f;  // m, >= 0; the agent stops once the path's remaining length is this short
  bool avoidOthers = true;        // steer around other agents (obstacle avoidance and separation)
};

struct AgentHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 = no agent
  bool valid() const { return generation != 0; }
  friend bool operator==(const AgentHandle&, const AgentHandle&) = default;
};

enum class AgentError { None, OffMesh, CrowdFull, BadHandle };

class Crowd {
 public:
  // The mesh must outlive the crowd.
  explicit Crowd(const NavMesh& mesh, const CrowdDef& def = {});
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Places an agent at the mesh point nearest `position`. Invalid handle (and `error`) when the point is off
  // the mesh or the crowd is full. Bad values in `def` are clamped to their limits.
  AgentHandle add(const glm::vec3& position, const AgentDef& def = {}, AgentError* error = nullptr);
  // Stale and empty handles are ignored.
  void remove(AgentHandle agent);
  bool contains(AgentHandle agent) const;
  int agentCount() const { return m_count; }
  const NavMesh& mesh() const { return m_mesh; }

  // Resolves the point to a polygon and asks for a path there; false (and nothing changes) when the point is off
  // the mesh. The path is found during the next update; until then the previous path, if any, still counts.
  bool setDestination(AgentHandle agent, const glm::vec3& point);
  // Forgets the destination and the path; the agent brakes to a halt.
  void clearDestination(AgentHandle agent);
  // A stopped agent keeps its destination and path but brakes and stays put until resumed.
  void setStopped(AgentHandle agent, bool stopped);
  bool isStopped(AgentHandle agent) const;

  // Moves the agent to the mesh point nearest `point`, forgetting its path; false when that point is off the mesh.
  bool warp(AgentHandle agent, const glm::vec3& point);

  bool hasDestination(AgentHandle agent) const;
  glm::vec3 destination(AgentHandle agent) const;  // the resolved point on the mesh
  // A path to the destination (or, when it cannot be reached, to the nearest reachable point) is being followed.
  bool hasPath(AgentHandle agent) const;
  bool isPathPartial(AgentHandle agent) const;  // the destination cannot be reached
  bool isPathPending(AgentHandle agent) const;  // asked for, not found yet
  // Metres left along the path: 0 with no destination, infinity while the first path is pending.
  float remainingDistance(AgentHandle agent) const;
  glm::vec3 position(AgentHandle agent) const;
  glm::vec3 velocity(AgentHandle agent) const;
  glm::vec3 desiredVelocity(AgentHandle agent) const;

  void setSpeed(AgentHandle agent, float speed);
  void setAcceleration(AgentHandle agent, float acceleration);
  void setRadius(AgentHandle agent, float radius);
  void setHeight(AgentHandle agent, float height);
  void setStoppingDistance(AgentHandle agent, float distance);
  void setAvoidOthers(AgentHandle agent, bool avoid);
  AgentDef definition(AgentHandle agent) const;

  // The point agents count as near or far from (the player's view, usually); see CrowdDef::farDistance.
  void setFocus(const glm::vec3& point);
  void clearFocus();
  // The steering the agent was given for its last update (or will get, before the first).
  Avoidance avoidance(AgentHandle agent) const;
  int agentsWith(Avoidance avoidance) const;  // how many agents got that steering (for reports and benchmarks)

  // Advances every agent by `dt` seconds of game time; dt <= 0 moves nothing. Long steps are split.
  void update(float dt);

  // Bytes the crowd's own bookkeeping holds beside Detour's allocations (for memory reports).
  size_t bookkeepingBytes() const;

 private:
  struct Slot;
  Slot* slotFor(AgentHandle agent);
  const Slot* slotFor(AgentHandle agent) const;
  void applyParams(int index);
  void refreshArrival(int index);

  const NavMesh& m_mesh;
  CrowdDef m_def;
  dtCrowd* m_crowd = nullptr;
  std::vector<Slot> m_slots;
  std::vector<int> m_used;  // indices of the used slots, ascending: a crowd sized for hundreds often holds a few
  int m_count = 0;
  bool m_hasFocus = false;
  glm::vec3 m_focus{0.0f};
};

}  // namespace engine::nav
