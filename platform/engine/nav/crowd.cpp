// DetourCrowd behind handles, with the stopped flag, stopping distance and kept-path semantics the game expects.
#include "platform/engine/nav/crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/nav/detour_mesh.h"

namespace engine::nav {
namespace {

// Together with kMaxSubsteps this caps one update() at 0.1 * 5 = 0.5 s of simulated movement.
constexpr float kMaxSubstep = 0.1f;          // s; longer frames are split so fast agents do not cut corners
constexpr int kMaxSubsteps = 5;              // a longer hitch is dropped rather than replayed
constexpr int kCorridorMax = 256;            // DetourCrowd's own corridor length
constexpr unsigned char kFullAvoidance = 0;  // Detour obstacle-avoidance parameter sets
constexpr unsigned char kCheapAvoidance = 1;
constexpr float kFarHysteresis = 2.0f;  // m; a far agent counts as near again this much inside farDistance

// NaN and both infinities take the fallback instead of being clamped, so an infinite speed becomes
// the fallback and not `hi`.
float clampOr(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Non-finite numbers fall back to AgentDef's own defaults, except the stopping distance, which
// falls back to 0 (no early stop). Fields not named here, such as avoidOthers, pass through
// unchanged.
AgentDef sanitise(const AgentDef& d) {
  AgentDef s = d;
  const AgentDef def;
  s.radius = clampOr(d.radius, 0.05f, 50.0f, def.radius);
  s.height = clampOr(d.height, 0.1f, 50.0f, def.height);
  s.speed = clampOr(d.speed, 0.0f, 1000.0f, def.speed);
  s.acceleration = clampOr(d.acceleration, 0.0f, 10000.0f, def.acceleration);
  s.stoppingDistance = clampOr(d.stoppingDistance, 0.0f, 10000.0f, 0.0f);
  return s;
}

// True from the moment a move request is made until Detour has an answer. A valid, failed or
// absent target is not pending.
bool pending(unsigned char targetState) {
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Length from the agent along its corner list, and whether the list reaches the path's end.
float cornerDistance(const dtCrowdAgent& ag, bool& reachesEnd) {
  // Corner vertices are packed as x, y, z triples, hence the stride of 3. The first leg starts at
  // the agent itself.
  float d = 0.0f;
  const float* prev = ag.npos;
  for (int i = 0; i < ag.ncorners; ++i) {
    d += dtVdist(prev, &ag.cornerVerts[i * 3]);
    prev = &ag.cornerVerts[i * 3];
  }
  // Without the end flag on the last corner, the sum covers only the next turns and is too short
  // to be the remaining distance. An empty list counts as reaching the end, and the distance is
  // then the straight line to the corridor's target.
  reachesEnd = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  if (ag.ncorners == 0) d = dtVdist(ag.npos, ag.corridor.getTarget());
  return d;
}

}  // namespace

// Bookkeeping for the DetourCrowd agent with the same index. The applied* fields remember what was
// last pushed to Detour; they start at values applyParams() can never compute (-1, 0xff), so the
// first call after add() does push.
struct Crowd::Slot {
  uint32_t generation = 1;  // bumped on removal, so old handles stop matching
  bool used = false;
  AgentDef def;
  bool stopped = false;
  bool arrived = false;  // within the stopping distance of the destination
  bool hasDestination = false;
  glm::vec3 destination{0.0f};
  bool hadPath = false;  // a path was found and is still being followed while a new one is pending
  float appliedSpeed = -1.0f;
  float appliedAccel = -1.0f;
  float appliedRadius = -1.0f;
  float appliedHeight = -1.0f;
  unsigned char appliedFlags = 0xff;
  unsigned char appliedType = 0xff;
  bool far = false;  // beyond the far distance from the focus
};

// If setup fails, m_crowd stays null and m_slots stays empty. slotFor() then finds no handle,
// which keeps the other methods from reaching the null crowd; add() and update() test it
// themselves. Detour keeps a pointer to the mesh, so the mesh must outlive the crowd.
Crowd::Crowd(const NavMesh& mesh, const CrowdDef& def) : m_mesh(mesh), m_def(def) {
  m_def.maxAgents = std::clamp(def.maxAgents, 1, 4096);
  m_def.maxAgentRadius = clampOr(def.maxAgentRadius, 0.05f, 10.0f, 2.0f);
  // A far distance of 0, also the fallback for a non-finite one, turns the near/far distinction
  // off in update().
  m_def.farDistance = clampOr(def.farDistance, 0.0f, 1.0e6f, 0.0f);
  m_crowd = dtAllocCrowd();
  if (!m_crowd || !m_crowd->init(m_def.maxAgents, m_def.maxAgentRadius, mesh.impl().mesh)) {
    logError("navigation: could not set up a crowd of " + std::to_string(m_def.maxAgents) + " agents");
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    return;
  }
  // Filter 0 is the one applyParams() selects for every agent, so polygons without the walk flag
  // are impassable to the whole crowd.
  m_crowd->getEditableFilter(0)->setIncludeFlags(kPolyFlagWalk);
  m_crowd->getEditableFilter(0)->setExcludeFlags(0);
  // Starting from a copy of Detour's set 0 keeps its weights; only the sampling pattern differs
  // between the two sets.
  dtObstacleAvoidanceParams oa = *m_crowd->getObstacleAvoidanceParams(0);
  // One pass tries divs * rings + 1 velocities, the extra one at the centre: 7 * 2 + 1 = 15, and 3
  // passes make 45.
  oa.adaptiveDivs = 7;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 3;
  m_crowd->setObstacleAvoidanceParams(kFullAvoidance, &oa);
  // 11 samples instead of 45: far agents still turn away from each other, only less precisely.
  oa.adaptiveDivs = 5;
  // 5 * 2 + 1 = 11 velocities in a single pass.
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 1;
  m_crowd->setObstacleAvoidanceParams(kCheapAvoidance, &oa);
  // Never resized again, so a slot index equals Detour's agent index and a Slot pointer stays
  // valid for the crowd's lifetime.
  m_slots.resize(static_cast<size_t>(m_def.maxAgents));
  m_used.reserve(static_cast<size_t>(m_def.maxAgents));
}

Crowd::~Crowd() { dtFreeCrowd(m_crowd); }

// Every access by handle goes through here. If slot 3 is handed out with generation 1, removed and
// reused, the new handle is {3, 2}, and the old {3, 1} yields null instead of the newcomer.
Crowd::Slot* Crowd::slotFor(AgentHandle agent) {
  if (!agent.valid() || agent.slot >= m_slots.size()) return nullptr;
  Slot& s = m_slots[agent.slot];
  return s.used && s.generation == agent.generation ? &s : nullptr;
}

const Crowd::Slot* Crowd::slotFor(AgentHandle agent) const { return const_cast<Crowd*>(this)->slotFor(agent); }

bool Crowd::contains(AgentHandle agent) const { return slotFor(agent) != nullptr; }

// Snaps the position to the mesh, registers the agent with Detour, then sets up the slot of the
// same index. On failure nothing has been added and a default handle comes back, with the reason
// in `error` if given.
AgentHandle Crowd::add(const glm::vec3& position, const AgentDef& def, AgentError* error) {
  auto report = [&](AgentError e) {
    if (error) *error = e;
    return AgentHandle{};
  };
  if (!m_crowd || m_count >= m_def.maxAgents) return report(AgentError::CrowdFull);
  const MeshPoint p = m_mesh.nearestPoint(position, m_def.searchExtents);
  if (!p.found) return report(AgentError::OffMesh);
  const AgentDef clean = sanitise(def);
  dtCrowdAgentParams params{};
  params.radius = clean.radius;
  params.height = clean.height;
  params.maxSpeed = clean.speed;
  params.maxAcceleration = clean.acceleration;
  // Ranges grow with the radius: 0.5 m gives a 6 m neighbour query and a 15 m path optimisation
  // range. applyParams() uses the same factors, so change both together.
  params.collisionQueryRange = clean.radius * 12.0f;
  params.pathOptimizationRange = clean.radius * 30.0f;
  params.separationWeight = 2.0f;
  const int index = m_crowd->addAgent(ptr(p.position), &params);
  if (index < 0 || static_cast<size_t>(index) >= m_slots.size()) return report(AgentError::CrowdFull);
  Slot& s = m_slots[static_cast<size_t>(index)];
  // The generation must survive the reset of the slot; starting again at 1 would let handles of
  // earlier agents match.
  const uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.used = true;
  s.def = clean;
  ++m_count;
  // Kept sorted by index, so update() visits agents in slot order whatever the order they were
  // added in.
  m_used.insert(std::lower_bound(m_used.begin(), m_used.end(), index), index);
  // The parameters given to addAgent carry no update flags; this call supplies them.
  applyParams(index);
  if (error) *error = AgentError::None;
  return {static_cast<uint32_t>(index), generation};
}

void Crowd::remove(AgentHandle agent) {
  Slot* s = slotFor(agent);
  if (!s) return;
  m_crowd->removeAgent(static_cast<int>(agent.slot));
  s->used = false;
  // On wrapping past the largest 32-bit value the generation skips 0, so no live slot ever has
  // generation 0.
  if (++s->generation == 0) s->generation = 1;
  --m_count;
  std::erase(m_used, static_cast<int>(agent.slot));
}

// Pushes the slot's settings to Detour, but only if something differs from the last push. Anything
// that changes the definition's movement values, `stopped`, `arrived` or `far` needs this call to
// take effect.
void Crowd::applyParams(int index) {
  Slot& s = m_slots[static_cast<size_t>(index)];
  // Stopping only sets the maximum speed to 0; the target and corridor stay, so the agent resumes
  // its path without a new request.
  const float speed = (s.stopped || s.arrived) ? 0.0f : s.def.speed;
  unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // A standing agent needs no velocity sampling; it still gets pushed apart from others by the collision pass.
  // Nor does one with no other agent within its query range at the last update (Detour's own neighbour list):
  // the sampling would pick the desired velocity anyway, bar walls the corridor already steers along. A
  // neighbour coming into range is seen one update later.
  const bool sample = speed > 0.0f && m_crowd->getAgent(index)->nneis > 0;
  // With avoidOthers off, both the separation push and the velocity sampling are dropped.
  if (s.def.avoidOthers) flags |= DT_CROWD_SEPARATION | (sample ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
  const unsigned char type = s.far ? kCheapAvoidance : kFullAvoidance;
  if (speed == s.appliedSpeed && flags == s.appliedFlags && type == s.appliedType &&
      s.def.acceleration == s.appliedAccel && s.def.radius == s.appliedRadius && s.def.height == s.appliedHeight)
    return;
  // Starting from the agent's current parameters preserves those not set here, such as the
  // separation weight from add().
  dtCrowdAgentParams params = m_crowd->getAgent(index)->params;
  params.maxSpeed = speed;
  params.maxAcceleration = s.def.acceleration;
  params.radius = s.def.radius;
  params.height = s.def.height;
  params.collisionQueryRange = s.def.radius * 12.0f;
  params.pathOptimizationRange = s.def.radius * 30.0f;
  params.updateFlags = flags;
  params.obstacleAvoidanceType = type;
  params.queryFilterType = 0;
  m_crowd->updateAgentParameters(index, &params);
  s.appliedSpeed = speed;
  s.appliedFlags = flags;
  s.appliedType = type;
  s.appliedAccel = s.def.acceleration;
  s.appliedRadius = s.def.radius;
  s.appliedHeight = s.def.height;
}

// Recomputes `arrived` from scratch, so an agent pushed back out of its stopping distance walks
// again. With a distance of 2, a path of 1.5 m left counts as arrived and one of 2.1 m does not.
// It only sets the flag; applyParams() must follow to change the speed.
void Crowd::refreshArrival(int index) {
  Slot& s = m_slots[static_cast<size_t>(index)];
  const dtCrowdAgent& ag = *m_crowd->getAgent(index);
  s.arrived = false;
  if (s.def.stoppingDistance <= 0.0f || !s.hasDestination || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
  bool reachesEnd = false;
  const float d = cornerDistance(ag, reachesEnd);
  // A short corner list that ends at a turn must not count as arrival, hence the reachesEnd test.
  s.arrived = reachesEnd && d <= s.def.stoppingDistance;
}

// A point off the mesh or a refused request returns false and leaves the previous destination in
// force. The stopped flag is not touched, so a stopped agent gets its path but stays put.
// `hadPath` is also kept, which lets hasPath() stay true while the replacement is computed.
bool Crowd::setDestination(AgentHandle agent, const glm::vec3& point) {
  Slot* s = slotFor(agent);
  if (!s) return false;
  const MeshPoint p = m_mesh.nearestPoint(point, m_def.searchExtents);
  if (!p.found) return false;
  if (!m_crowd->requestMoveTarget(static_cast<int>(agent.slot), p.poly, ptr(p.position))) return false;
  s->hasDestination = true;
  s->destination = p.position;
  // Cleared before applyParams(), which would otherwise keep the speed at 0 for an agent that had
  // reached its old destination.
  s->arrived = false;
  applyParams(static_cast<int>(agent.slot));
  return true;
}

// Forgets the kept path as well, but leaves the stopped flag as it was.
void Crowd::clearDestination(AgentHandle agent) {
  Slot* s = slotFor(agent);
  if (!s) return;
  m_crowd->resetMoveTarget(static_cast<int>(agent.slot));
  s->hasDestination = false;
  s->hadPath = false;
  s->arrived = false;
  applyParams(static_cast<int>(agent.slot));
}

void Crowd::setStopped(AgentHandle agent, bool stopped) {
  Slot* s = slotFor(agent);
  if (!s || s->stopped == stopped) return;
  s->stopped = stopped;
  applyParams(static_cast<int>(agent.slot));
}

bool Crowd::isStopped(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  return s && s->stopped;
}

// Drops the destination, so the caller must set it again afterwards; the stopped flag survives. If
// no mesh is found near the point, the agent stays where it was with its path intact.
bool Crowd::warp(AgentHandle agent, const glm::vec3& point) {
  Slot* s = slotFor(agent);
  if (!s) return false;
  const MeshPoint p = m_mesh.nearestPoint(point, m_def.searchExtents);
  if (!p.found) return false;
  // DetourCrowd has no teleport: put the agent into the state addAgent leaves it in, at the new point.
  dtCrowdAgent* ag = m_crowd->getEditableAgent(static_cast<int>(agent.slot));
  ag->corridor.reset(p.poly, ptr(p.position));
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0.0f;
  ag->targetReplanTime = 0.0f;
  // Neighbours and corners describe the old place. With none listed, applyParams() below also
  // leaves velocity sampling off until an update finds neighbours here.
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
  dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
  dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
  dtVcopy(ag->npos, ptr(p.position));
  ag->desiredSpeed = 0.0f;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  s->hasDestination = false;
  s->hadPath = false;
  s->arrived = false;
  applyParams(static_cast<int>(agent.slot));
  return true;
}

bool Crowd::hasDestination(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  return s && s->hasDestination;
}

// The point after snapping to the mesh, not the one the caller passed. Without a destination it is
// the agent's own position, and for an unknown handle the origin.
glm::vec3 Crowd::destination(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  return s && s->hasDestination ? s->destination : position(agent);
}

// While a new path is pending, the answer depends on whether an earlier one was being followed. A
// first request therefore reports no path until it is resolved.
bool Crowd::hasPath(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  if (!s || !s->hasDestination) return false;
  const unsigned char state = m_crowd->getAgent(static_cast<int>(agent.slot))->targetState;
  return state == DT_CROWDAGENT_TARGET_VALID || (pending(state) && s->hadPath);
}

bool Crowd::isPathPartial(AgentHandle agent) const {
  return hasPath(agent) && m_crowd->getAgent(static_cast<int>(agent.slot))->partial;
}

bool Crowd::isPathPending(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  return s && s->hasDestination && pending(m_crowd->getAgent(static_cast<int>(agent.slot))->targetState);
}

// 0 without a destination, infinity while a destination has no path yet, so waiting for a first
// path cannot be mistaken for having arrived.
float Crowd::remainingDistance(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  if (!s || !s->hasDestination) return 0.0f;
  if (!hasPath(agent)) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent& ag = *m_crowd->getAgent(static_cast<int>(agent.slot));
  bool reachesEnd = false;
  const float near = cornerDistance(ag, reachesEnd);
  if (reachesEnd) return near;
  // The corner list covers only the next few turns; walk the whole corridor for the rest.
  float straight[kCorridorMax * 3];
  int n = 0;
  // The corridor's polygon count is capped to match the size of the point buffer.
  const int count = std::min(ag.corridor.getPathCount(), kCorridorMax);
  if (dtStatusFailed(m_mesh.impl().query->findStraightPath(ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(),
                                                           count, straight, nullptr, nullptr, &n, kCorridorMax)))
    return near;
  float d = 0.0f;
  const float* prev = ag.npos;
  for (int i = 0; i < n; ++i) {
    d += dtVdist(prev, straight + i * 3);
    prev = straight + i * 3;
  }
  // The corner list is a lower bound, so the result never drops below it, even if the query
  // returned no points.
  return std::max(d, near);
}

glm::vec3 Crowd::position(AgentHandle agent) const {
  return slotFor(agent) ? toVec(m_crowd->getAgent(static_cast<int>(agent.slot))->npos) : glm::vec3(0.0f);
}

glm::vec3 Crowd::velocity(AgentHandle agent) const {
  return slotFor(agent) ? toVec(m_crowd->getAgent(static_cast<int>(agent.slot))->vel) : glm::vec3(0.0f);
}

glm::vec3 Crowd::desiredVelocity(AgentHandle agent) const {
  return slotFor(agent) ? toVec(m_crowd->getAgent(static_cast<int>(agent.slot))->dvel) : glm::vec3(0.0f);
}

// The definition after clamping and later setters. Its speed is the configured one, even while a
// stopped agent has 0 applied.
AgentDef Crowd::definition(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  return s ? s->def : AgentDef{};
}

// A non-finite speed keeps the current one and a negative one becomes 0. For a stopped or arrived
// agent the value is stored and takes effect once it moves again.
void Crowd::setSpeed(AgentHandle agent, float speed) {
  if (Slot* s = slotFor(agent)) {
    s->def.speed = clampOr(speed, 0.0f, 1000.0f, s->def.speed);
    applyParams(static_cast<int>(agent.slot));
  }
}

void Crowd::setAcceleration(AgentHandle agent, float acceleration) {
  if (Slot* s = slotFor(agent)) {
    s->def.acceleration = clampOr(acceleration, 0.0f, 10000.0f, s->def.acceleration);
    applyParams(static_cast<int>(agent.slot));
  }
}

void Crowd::setRadius(AgentHandle agent, float radius) {
  if (Slot* s = slotFor(agent)) {
    s->def.radius = clampOr(radius, 0.05f, 50.0f, s->def.radius);
    applyParams(static_cast<int>(agent.slot));
  }
}

void Crowd::setHeight(AgentHandle agent, float height) {
  if (Slot* s = slotFor(agent)) {
    s->def.height = clampOr(height, 0.1f, 50.0f, s->def.height);
    applyParams(static_cast<int>(agent.slot));
  }
}

// Detour has no such parameter, so there is nothing to push; the next update() reads it through
// refreshArrival().
void Crowd::setStoppingDistance(AgentHandle agent, float distance) {
  if (Slot* s = slotFor(agent)) s->def.stoppingDistance = clampOr(distance, 0.0f, 10000.0f, s->def.stoppingDistance);
}

void Crowd::setAvoidOthers(AgentHandle agent, bool avoid) {
  if (Slot* s = slotFor(agent)) {
    s->def.avoidOthers = avoid;
    applyParams(static_cast<int>(agent.slot));
  }
}

// A point with a non-finite coordinate acts like clearFocus().
void Crowd::setFocus(const glm::vec3& point) {
  m_hasFocus = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
  m_focus = point;
}

// Agents marked far keep the cheap avoidance until the next update() clears their flag.
void Crowd::clearFocus() { m_hasFocus = false; }

// Reports what was last pushed to Detour, not what the definition asks for: an agent that avoids
// others but stands still or has no neighbours gives None, as does an unknown handle.
Avoidance Crowd::avoidance(AgentHandle agent) const {
  const Slot* s = slotFor(agent);
  if (!s || (s->appliedFlags & DT_CROWD_OBSTACLE_AVOIDANCE) == 0) return Avoidance::None;
  return s->appliedType == kCheapAvoidance ? Avoidance::Cheap : Avoidance::Full;
}

int Crowd::agentsWith(Avoidance avoidance) const {
  int n = 0;
  for (const int i : m_used)
    if (this->avoidance({static_cast<uint32_t>(i), m_slots[static_cast<size_t>(i)].generation}) == avoidance) ++n;
  return n;
}

// Settles each agent's far flag, arrival and parameters, then runs the simulation, then records
// which agents have a path. The parameters hold for all substeps of the call. The negated test on
// `dt` also rejects NaN.
void Crowd::update(float dt) {
  if (!m_crowd || !(dt > 0.0f) || m_count == 0) return;
  const bool farOn = m_hasFocus && m_def.farDistance > 0.0f;
  const float farSq = m_def.farDistance * m_def.farDistance;
  // With a far distance of 40, an agent turns far beyond 40 m and near again at 38 m or less, so
  // one hovering at the border does not switch back and forth.
  const float nearAgain = std::max(0.0f, m_def.farDistance - kFarHysteresis);
  for (const int i : m_used) {
    Slot& s = m_slots[static_cast<size_t>(i)];
    if (farOn) {
      const float* p = m_crowd->getAgent(i)->npos;
      const float dx = p[0] - m_focus.x, dy = p[1] - m_focus.y, dz = p[2] - m_focus.z;
      const float dSq = dx * dx + dy * dy + dz * dz;
      s.far = s.far ? dSq > nearAgain * nearAgain : dSq > farSq;
    } else {
      s.far = false;
    }
    // Must come before applyParams(), which takes the speed from `arrived`.
    refreshArrival(i);
    applyParams(i);
  }
  // A `dt` of 0.25 gives ceil(2.5) = 3 steps of about 0.083 s. A `dt` of 2 is limited to 5 steps
  // of 0.1 s, and the other 1.5 s are never simulated.
  const int steps = std::min(kMaxSubsteps, std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep))));
  const float h = std::min(dt, kMaxSubstep * kMaxSubsteps) / static_cast<float>(steps);
  for (int k = 0; k < steps; ++k) m_crowd->update(h, nullptr);
  for (const int i : m_used) {
    Slot& s = m_slots[static_cast<size_t>(i)];
    const unsigned char state = m_crowd->getAgent(i)->targetState;
    // A pending state leaves `hadPath` as it was, which is how the old path stays known during a
    // new request; a failed or missing target clears it.
    if (state == DT_CROWDAGENT_TARGET_VALID)
      s.hadPath = true;
    else if (!pending(state))
      s.hadPath = false;
  }
}

// Counts reserved capacity rather than used entries, and leaves out the memory DetourCrowd
// allocates itself.
size_t Crowd::bookkeepingBytes() const {
  return sizeof(*this) + m_slots.capacity() * sizeof(Slot) + m_used.capacity() * sizeof(int);
}

}  // namespace engine::nav
