// The world: loaded scenes, time, input, named calls, routines and subsystems, stepped frame by
// frame.
//
// Frame order (World::step): time advances; a requested scene load completes; input edges are
// computed; new components start; systems' physics phase (physics steps, trigger events);
// update; due named calls; due routines; systems' after-update phase (navigation, audio);
// lateUpdate; systems' draw phase; deferred destroys.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/prefab.h"
#include "platform/engine/core/routine_runner.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scheduler.h"
#include "platform/engine/core/system.h"
#include "platform/engine/core/time.h"

namespace engine {

// Logs an error of a component's callback (an exception that escaped it, references it found missing),
// naming the class, callback and object. Once per component and callback: a broken scene that fails
// every frame logs one line, not one a frame. True when this call wrote the line.
bool reportCallbackError(const Component& c, const char* callback, const std::string& what);

// Runs one component callback; an exception (a missing scene reference, a failed lookup, anything thrown)
// is logged against the component and the callback is abandoned, as a scene error should be. Every
// place that calls into components (the frame's callbacks, named calls, bound events, triggers, pointer
// handlers) goes through it, so none of them can end the frame loop.
template <class F>
void guarded(const Component& c, const char* callback, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportCallbackError(c, callback, e.what());
  } catch (...) {
    reportCallbackError(c, callback, "unknown exception");
  }
}

struct WorldDef {
  int targetFrameRate = 60;  // headless frames step 1 / this
  int asyncLoadFrames = 2;   // frames an asynchronous load reports progress before it activates
};

// Index 0 splash, 1 "MainMenu", 2 gameplay; content registers the builders.
class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(&world) {}

  void registerScene(int buildIndex, SceneDef def);
  int sceneCount() const { return static_cast<int>(defs_.size()); }
  int indexOf(std::string_view name) const;

  // Replaces the active scene at the start of the next frame. False (with an error line) for an
  // unknown index or name.
  bool load(int buildIndex);
  bool load(std::string_view name);
  // Loads over a few frames, reporting progress, then replaces the active scene.
  std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);
  // Replaces the active scene now (boot and tests; not from inside a frame's callbacks).
  bool loadNow(int buildIndex);

  Scene* active() const { return active_.get(); }
  // The first load whose builder reported errors ("scene 'MainMenu' (index 1) failed to load: …"),
  // empty while every load has succeeded.
  const std::string& loadError() const { return loadError_; }
  Scene& persistent() const { return *persistent_; }

 private:
  friend class World;
  void completePending();
  void replace(int buildIndex);

  World* world_;
  std::vector<SceneDef> defs_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string loadError_;
  int pendingIndex_ = -1;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  int asyncFramesLeft_ = 0;
};

class World {
 public:
  explicit World(WorldDef def = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that components run in (the most recently created one that still exists).
  static World* current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }

  // One frame. Without an argument it steps 1 / target frame rate (headless).
  void step();
  void step(double unscaledDt);
  void runFrames(int frames);
  // Steps headless frames until at least `seconds` of unscaled time have passed.
  void runSeconds(double seconds);

  // --- Objects ---
  // Creates an object in the active scene (or the persistent one when no scene is loaded).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  GameObject& instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // Marks for destruction at the end of this frame (or after `delaySeconds` of game time).
  void destroy(GameObject& go, float delaySeconds = 0.0f);
  void destroy(Component& c);
  // Moves a root object (with its children) to the persistent scene, which no load replaces.
  void dontDestroyOnLoad(GameObject& go);

  // Finds an active object by name (a '/' in the name searches by path from a root).
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
  // First active and enabled component of type T in the loaded scenes, in creation order.
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    const std::vector<T*>& all = typeQuery<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // Every active and enabled component of type T in the loaded scenes, in scene and object order.
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    return typeQuery<T>(includeInactive);
  }
  // Moves on whenever what the type queries above see may have changed: an object or component made,
  // destroyed or moved between scenes, an object (de)activated, a component enabled or disabled, a scene
  // loaded or unloaded. Their answers are kept until it moves.
  uint64_t structureRevision() const { return structureRevision_; }
  void structureChanged() { ++structureRevision_; }
  // Moves on whenever an object is given another parent (which also changes the order of the new parent's
  // children); with structureRevision() it covers every change of what the hierarchy walks see.
  uint64_t hierarchyRevision() const { return hierarchyRevision_; }
  template <class F>
  void forEachObject(F&& f) const {
    for (Scene* s : loadedScenes())
      for (const auto& go : s->objects())
        if (!go->destroyPending()) f(*go);
  }
  std::vector<Scene*> loadedScenes() const;

  // --- Builds: objects made inside one wake together when it ends (scene loads, instantiate). ---
  void beginBuild();
  void endBuild();
  bool building() const { return buildDepth_ > 0; }

  // --- Systems ---
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    systemIndex_[std::type_index(typeid(T))] = sys.get();
    systems_.push_back(std::move(sys));
    systemsChanged();
    return ref;
  }
  template <class T>
  T* system() const {
    // Asked many times a frame; hashing a type's name each time showed in frame profiles. Each type remembers its
    // last answer for the last world that asked, until any world is made, destroyed or gains a system.
    struct Last {
      const World* world = nullptr;
      uint64_t generation = 0;
      T* system = nullptr;
    };
    static thread_local Last last;
    const uint64_t generation = systemsGeneration_.load(std::memory_order_relaxed);
    if (last.world == this && last.generation == generation) return last.system;
    const auto it = systemIndex_.find(std::type_index(typeid(T)));
    T* found = it != systemIndex_.end() ? static_cast<T*>(it->second) : nullptr;
    last = {this, generation, found};
    return found;
  }
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

  size_t liveComponentCount() const { return liveCount_; }

 private:
  static void systemsChanged() { systemsGeneration_.fetch_add(1, std::memory_order_relaxed); }
  static inline std::atomic<uint64_t> systemsGeneration_{1};

  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class Scene;

  void awakeComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueAwake(GameObject& go);
  void objectActivated(GameObject& go);
  void objectDeactivated(GameObject& go);
  void runStarts();
  void runUpdates(bool late);
  void flushDestroys();
  void runDelayedDestroys();
  void teardownComponent(Component& c);
  void teardownObject(GameObject& go);
  void compactLive();
  void rebuildUpdaters();
  void unloadScene(Scene& scene);

  Time time_;
  Input input_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  SceneManager scenes_;
  WorldDef def_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemIndex_;

  std::vector<Component*> live_;  // awoken components in creation order; null where one died
  // Places in live_ of the components whose class has an update (a lateUpdate) of its own, in the same order, so a
  // frame's calls never touch the many that have none. Rebuilt after live_ is compacted.
  std::vector<uint32_t> updaters_;
  std::vector<uint32_t> lateUpdaters_;
  bool updatersStale_ = false;
  size_t liveCount_ = 0;
  bool liveHoles_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> pendingAwake_;
  int buildDepth_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    double due;
    Ref<GameObject> target;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  World* previous_ = nullptr;
  bool inFrame_ = false;  // inside step(): scenes may not be torn down synchronously
  uint64_t serial_;       // unique in the process, so a kept answer never passes to a later world
  uint64_t structureRevision_ = 1;
  uint64_t hierarchyRevision_ = 1;
  size_t startsChecked_ = 0;  // the start queue as the last pass left it
  uint64_t startsRevision_ = 0;

  // The answer of a type query, kept per class and per world until the structure changes. A scan of every
  // object for each query cost more than the rest of a headless frame where several were asked for each frame.
  template <class T>
  const std::vector<T*>& typeQuery(bool includeInactive) const {
    struct Kept {
      uint64_t world = 0;
      uint64_t revision = 0;
      std::vector<T*> items;
    };
    static thread_local Kept kept[2];  // per thread, as a world is used on one thread at a time
    Kept& k = kept[includeInactive ? 1 : 0];
    if (k.world == serial_ && k.revision == structureRevision_) return k.items;
    k.world = serial_;
    k.revision = structureRevision_;
    k.items.clear();
    forEachObject([&](GameObject& go) {
      if (!includeInactive && !go.activeInHierarchy()) return;
      for (const auto& c : go.components())
        if (auto* t = GameObject::as<T>(c.get()); t != nullptr && (includeInactive || c->enabled()))
          k.items.push_back(t);
    });
    return k.items;
  }
};

// The usual singleton accessor: the cached reference, or (when it is empty or its target died) the
// first active component of type T in the current world's loaded scenes, cached for next time.
template <class T>
T* findCached(Ref<T>& cache) {
  if (!cache) {
    if (const World* w = World::current()) cache = w->findObjectOfType<T>();
  }
  return cache.get();
}

}  // namespace engine
