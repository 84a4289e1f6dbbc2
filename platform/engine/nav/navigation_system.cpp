// Baking or loading the scene's mesh, and the per-frame crowd step that moves the agents' objects.
#include "platform/engine/nav/navigation_system.h"

#include <algorithm>

#include "platform/engine/base/file_cache.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/nav/nav_mesh_source.h"

namespace engine {
namespace {

// A source's geometry placed by its object's world transform.
void appendPlaced(const NavMeshSource& source, nav::NavGeometry& out) {
  const Transform& t = source.transform();
  // Triangles can take the whole matrix, but a box has to stay a box, so the obstacles below use
  // rotation and scale separately.
  out.addMesh(source.geometry.vertices, source.geometry.indices, t.localToWorld());
  const glm::quat rotation = t.rotation();
  const glm::vec3 scale = t.lossyScale();
  for (const nav::BoxObstacle& box : source.geometry.obstacles) {
    // The absolute value keeps the extents positive under a mirrored scale: 1 scaled by -2 gives
    // 2. The box's own rotation applies first, then the object's.
    out.addObstacle({t.transformPoint(box.center), glm::abs(box.halfExtents * scale), rotation * box.rotation});
  }
}

}  // namespace

NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::installMesh(std::unique_ptr<nav::NavMesh> mesh, const Scene* owner) {
  // The crowd was built on the old mesh, so it has to go before the next line destroys that mesh.
  m_crowd.reset();
  m_mesh = std::move(mesh);
  m_owner = m_mesh ? owner : nullptr;
  if (m_mesh) {
    nav::CrowdDef def;
    def.maxAgents = m_def.maxAgents;
    def.maxAgentRadius = m_def.maxAgentRadius;
    def.farDistance = m_def.farAgentDistance;
    m_crowd = std::make_unique<nav::Crowd>(*m_mesh, def);
  }
  // Counted up even when the mesh is dropped, so code comparing epochs notices the loss too.
  ++m_epoch;
  // Agents already enabled (kept across a load, or placed before a tool set the mesh) move to the new one.
  if (!m_crowd) return;
  // Dead references can still be in the list here, since only detach and onAfterUpdate clear them
  // out; hence the null test.
  for (const Ref<NavMeshAgent>& ref : m_agents)
    if (NavMeshAgent* a = ref.get()) a->place(true);
}

// With no owner, onSceneUnloading never matches this mesh, so it stays until another install
// replaces it.
void NavigationSystem::setMesh(std::unique_ptr<nav::NavMesh> mesh) { installMesh(std::move(mesh), nullptr); }

void NavigationSystem::buildForScene(Scene& scene) {
  // Filled in the order of the scene's objects, which decides what counts as the first source
  // further down.
  std::vector<NavMeshSource*> sources;
  for (const auto& go : scene.objects()) {
    if (!go->activeInHierarchy()) continue;
    for (NavMeshSource* s : go->getComponents<NavMeshSource>()) sources.push_back(s);
  }
  nav::NavGeometry geometry;
  for (NavMeshSource* s : sources) appendPlaced(*s, geometry);
  // Providers run even when the scene has no sources, so their geometry alone is enough for a
  // bake.
  for (const GeometryProvider& provider : m_providers) provider(scene, geometry);
  // Installing null also clears out a mesh left from before. A scene with sources but no geometry
  // goes on, because a source may still name a baked file.
  if (sources.empty() && geometry.empty()) {
    installMesh(nullptr, nullptr);
    return;
  }
  const std::string where = "navigation: scene '" + scene.name() + "': ";
  for (NavMeshSource* s : sources) {
    if (s->bakedFile.empty()) continue;
    nav::NavMeshResult loaded = nav::NavMesh::load(s->bakedFile);
    if (loaded) {
      installMesh(std::move(loaded.mesh), &scene);
      return;
    }
    logError(where + loaded.error + (geometry.empty() ? "" : "; baking the scene's geometry instead"));
    // Only the first source that names a file is tried; after a failure the later ones are not
    // looked at.
    break;
  }
  // Reached when no file was named or the named one failed, with nothing to bake in its place.
  if (geometry.empty()) {
    installMesh(nullptr, nullptr);
    return;
  }
  // Geometry that came from providers alone is baked with the default settings.
  const nav::BakeDef def = sources.empty() ? nav::BakeDef{} : sources.front()->bake;
  const FileCache& cache = m_def.cache != nullptr ? *m_def.cache : FileCache::process();
  nav::NavMeshResult baked = nav::NavMesh::bakeCached(geometry, def, cache);
  if (!baked) logError(where + baked.error);
  installMesh(std::move(baked.mesh), baked.mesh ? &scene : nullptr);
}

void NavigationSystem::onSceneUnloading(Scene& scene) {
  // The owner test keeps a mesh that another scene or setMesh has installed in the meantime.
  if (m_mesh && m_owner == &scene) installMesh(nullptr, nullptr);
}

void NavigationSystem::attach(NavMeshAgent& agent) {
  // Keeps each agent in the list once, so that it is not stepped twice in a frame.
  if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) m_agents.emplace_back(agent);
}

void NavigationSystem::detach(NavMeshAgent& agent) {
  std::erase_if(m_agents, [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &agent; });
}

void NavigationSystem::onAfterUpdate(World& world) {
  // The loops below dereference each entry without a test, so the dead ones must go first.
  std::erase_if(m_agents, [](const Ref<NavMeshAgent>& r) { return !r; });
  if (m_agents.empty()) return;
  const float dt = world.time().deltaTime();
  // Agents get both calls even without a crowd. With one, all of them run beforeStep ahead of the
  // shared update, and afterStep once it is done.
  for (const Ref<NavMeshAgent>& ref : m_agents) ref->beforeStep();
  if (m_crowd) {
    const std::optional<glm::vec3> focus = m_focus ? m_focus(world) : std::nullopt;
    if (focus)
      m_crowd->setFocus(*focus);
    else
      m_crowd->clearFocus();
    m_crowd->update(dt);
  }
  for (const Ref<NavMeshAgent>& ref : m_agents) ref->afterStep(dt);
}

}  // namespace engine
