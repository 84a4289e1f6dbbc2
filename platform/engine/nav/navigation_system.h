// The world's navigation: the active scene's mesh and crowd, baked when a scene is built, stepped each frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"
#include "platform/engine/nav/crowd.h"
#include "platform/engine/nav/nav_mesh.h"

namespace engine {

class FileCache;
class NavMeshAgent;

struct NavigationDef {
  int maxAgents = 256;          // [1, 4096]; agents placed beyond it report isOnNavMesh() false
  float maxAgentRadius = 2.0f;  // m; see nav::CrowdDef
  // Agents farther than this (m) from the focus (setFocusSource: the heard listener in a standard world) steer
  // around each other with a coarse velocity sampling (nav::CrowdDef::farDistance); 0: all get the full one.
  float farAgentDistance = 30.0f;
  // Where bakes are kept between runs (nav::NavMesh::bakeCached); null: the process's cache,
  // FileCache::process(), which is off until the application gives it a folder.
  const FileCache* cache = nullptr;
};

// Add it to the world before scenes load: world.addSystem<NavigationSystem>().
// When a scene has been built it gathers the scene's NavMeshSource components (and whatever the geometry
// providers add) into one mesh; in the after-update phase it steps the crowd by the scaled frame time (so a
// time scale of 0 freezes every agent) and moves the agents' objects. The mesh goes with its scene.
// A bake is done once per input and kept in the cache, so a level loaded again, in this run or a later one,
// reads its mesh back instead.
class NavigationSystem : public System {
 public:
  explicit NavigationSystem(const NavigationDef& def = {}) : m_def(def) {}
  ~NavigationSystem() override;

  nav::NavMesh* mesh() const { return m_mesh.get(); }
  nav::Crowd* crowd() const { return m_crowd.get(); }
  // Moves on whenever the mesh is replaced or dropped; agents re-place themselves when it does.
  uint64_t meshEpoch() const { return m_epoch; }

  // Replaces the mesh (null drops it) with a fresh crowd, owned by no scene: for tools and tests.
  void setMesh(std::unique_ptr<nav::NavMesh> mesh);

  // More static geometry for every bake, e.g. a physics layer adding its static colliders' shapes.
  using GeometryProvider = std::function<void(Scene&, nav::NavGeometry&)>;
  void addGeometryProvider(GeometryProvider provider) { m_providers.push_back(std::move(provider)); }

  // Where the crowd's near and far agents are told apart from, asked once per step; nothing (or no source):
  // every agent counts as near.
  using FocusSource = std::function<std::optional<glm::vec3>(World&)>;
  void setFocusSource(FocusSource source) { m_focus = std::move(source); }
  bool hasFocusSource() const { return static_cast<bool>(m_focus); }

  // What happens when a scene has been built; logs and leaves the scene without a mesh on failure.
  void buildForScene(Scene& scene);

  void onSceneBuilt(Scene& scene) override { buildForScene(scene); }
  void onAfterUpdate(World& world) override;
  void onSceneUnloading(Scene& scene) override;

 private:
  friend class NavMeshAgent;
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  void installMesh(std::unique_ptr<nav::NavMesh> mesh, const Scene* owner);

  NavigationDef m_def;
  std::unique_ptr<nav::NavMesh> m_mesh;
  std::unique_ptr<nav::Crowd> m_crowd;  // declared after the mesh it points into, so it dies first
  const Scene* m_owner = nullptr;       // compared only while that scene is alive
  uint64_t m_epoch = 1;
  std::vector<Ref<NavMeshAgent>> m_agents;  // enabled agents
  std::vector<GeometryProvider> m_providers;
  FocusSource m_focus;
};

}  // namespace engine
