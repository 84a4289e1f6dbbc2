// The world's frame loop, object lifetimes and scene loading.
#include "platform/engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"

namespace engine {
namespace {
// Returns a reference so that callers can also assign the pointer. It is null until a world is
// constructed.
World*& currentWorld() {
  static World* w = nullptr;
  return w;
}
}  // namespace

// noteCallbackError decides whether this error is to be reported. When it declines, nothing is
// logged and the result is false.
bool reportCallbackError(const Component& c, const char* callback, const std::string& what) {
  if (!c.noteCallbackError(callback)) return false;
  logError(std::string(c.typeName()) + "." + callback + " on '" + c.gameObject().name + "': " + what);
  return true;
}

// ---------------------------------------------------------------- SceneManager

void SceneManager::registerScene(int buildIndex, SceneDef def) {
  if (buildIndex < 0) return;
  // Indices may arrive in any order. Registering 3 first makes four entries, and 0 to 2 stay
  // without a build function, which is why the lookups test build as well as the range.
  if (static_cast<size_t>(buildIndex) >= defs_.size()) defs_.resize(static_cast<size_t>(buildIndex) + 1);
  defs_[static_cast<size_t>(buildIndex)] = std::move(def);
}

int SceneManager::indexOf(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].build && defs_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Only records the request. completePending carries it out at the start of a frame, and a later
// call before then replaces the index.
bool SceneManager::load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount() || !defs_[static_cast<size_t>(buildIndex)].build) {
    logError("loadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  pendingIndex_ = buildIndex;
  return true;
}

bool SceneManager::load(std::string_view name) {
  const int index = indexOf(name);
  if (index < 0) {
    logError("loadScene: no scene named '" + std::string(name) + "'");
    return false;
  }
  return load(index);
}

// The caller and pendingAsync_ share the handle, so completePending can report progress through
// it. A refused index still returns a handle, but that one is not kept here.
std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int buildIndex) {
  auto op = std::make_shared<AsyncLoad>();
  op->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= sceneCount() || !defs_[static_cast<size_t>(buildIndex)].build) {
    logError("loadSceneAsync: no scene with build index " + std::to_string(buildIndex));
    return op;
  }
  pendingAsync_ = op;
  asyncFramesLeft_ = std::max(0, world_->def_.asyncLoadFrames);
  return op;
}

// Outside a frame the old scene is gone and the new one built by the time this returns.
bool SceneManager::loadNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount() || !defs_[static_cast<size_t>(buildIndex)].build) {
    logError("loadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  if (world_->inFrame_) {
    // Tearing the scene down under the running frame would free the objects it is iterating.
    logWarning("loadNow during a frame: the scene is replaced at the next frame start instead");
    return load(buildIndex);
  }
  replace(buildIndex);
  return true;
}

void SceneManager::completePending() {
  if (pendingIndex_ >= 0) {
    const int index = pendingIndex_;
    // Cleared before replace, because callbacks run in there may ask for another load, which must
    // survive for the next frame.
    pendingIndex_ = -1;
    pendingAsync_.reset();  // a plain load supersedes an asynchronous one still in flight
    replace(index);
    return;
  }
  if (!pendingAsync_) return;
  const int total = std::max(1, world_->def_.asyncLoadFrames);
  if (asyncFramesLeft_ > 0) {
    --asyncFramesLeft_;
    // With asyncLoadFrames 3 the progress reads 0.3, 0.6 and 0.9 on three frames, and the fourth
    // swaps the scene and sets 1. With 0 the swap comes at the first call.
    pendingAsync_->progress = 0.9f * static_cast<float>(total - asyncFramesLeft_) / static_cast<float>(total);
    return;
  }
  // Moving the handle out empties pendingAsync_ first, so an asynchronous load requested by the
  // new scene's callbacks isn't lost or mistaken for this one.
  std::shared_ptr<AsyncLoad> op = std::move(pendingAsync_);
  replace(op->buildIndex);
  op->progress = 1.0f;
  op->isDone = true;
}

// The old scene is torn down completely before the new one exists. Systems then hear onSceneBuilt
// after the objects are made but before endBuild wakes them, and onSceneLoaded after that.
void SceneManager::replace(int buildIndex) {
  World& w = *world_;
  if (active_) {
    w.unloadScene(*active_);
    active_.reset();
  }
  const SceneDef& def = defs_[static_cast<size_t>(buildIndex)];
  active_ = std::make_unique<Scene>(w, def.name, buildIndex);
  w.structureChanged();
  // Holds awakes back until the whole scene is built, so that an awake can find objects created
  // later in the build function.
  w.beginBuild();
  def.build(*active_);
  if (!active_->errors().empty()) {
    std::string msg = "scene '" + def.name + "' (index " + std::to_string(buildIndex) + ") failed to load:";
    for (const std::string& e : active_->errors()) msg += " " + e + ";";
    // Each error was added with a trailing ';', so the last one is cut off.
    msg.pop_back();
    logError(msg);
    // Keeps the first failure; later ones are only logged.
    if (loadError_.empty()) loadError_ = msg;
  }
  for (const auto& sys : w.systems_) sys->onSceneBuilt(*active_);
  w.endBuild();
  w.time_.markSceneLoaded();
  for (const auto& sys : w.systems_) sys->onSceneLoaded(*active_);
}

// ---------------------------------------------------------------- World

World* World::current() { return currentWorld(); }

namespace {
// Counts from 1, so no world gets serial 0.
uint64_t nextWorldSerial() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

World::World(WorldDef def) : scenes_(*this), def_(def), serial_(nextWorldSerial()) {
  systemsChanged();  // a new world may sit where a destroyed one was
  time_.setTargetFrameRate(def.targetFrameRate);
  // Build index -1 marks a scene with no entry in defs_; registered scenes start at 0.
  scenes_.persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  previous_ = currentWorld();
  currentWorld() = this;
}

// Scenes go before systems_ because unloadScene still calls each system's onSceneUnloading. The
// previous world becomes current again only if this one still holds that place.
World::~World() {
  if (scenes_.active_) {
    unloadScene(*scenes_.active_);
    scenes_.active_.reset();
  }
  unloadScene(*scenes_.persistent_);
  scenes_.persistent_.reset();
  systems_.clear();
  systemIndex_.clear();
  systemsChanged();
  if (currentWorld() == this) currentWorld() = previous_;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  if (scenes_.active_) out.push_back(scenes_.active_.get());
  if (scenes_.persistent_) out.push_back(scenes_.persistent_.get());
  return out;
}

void World::step() { step(time_.fixedStep()); }

void World::step(double unscaledDt) {
  // Whichever world is stepping becomes the current one, so several worlds can be stepped in turn.
  currentWorld() = this;
  // The destructor clears the flag even if an exception leaves the step. Were it left set, loadNow
  // would keep deferring.
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  time_.advance(unscaledDt);
  routines_.setClock(time_.frameCount(), time_.timeAsDouble());
  // Scenes are swapped here, before anything in the frame iterates over objects. runStarts
  // follows, so components woken by the load can get start before their first update.
  scenes_.completePending();
  input_.setBlocked(time_.paused());  // nothing the player does under the engine's pause reaches the game
  input_.beginFrame();
  runStarts();
  for (const auto& sys : systems_) sys->onPhysics(*this);
  runUpdates(false);
  scheduler_.runDue(time_.timeAsDouble(), time_.deltaTime() > 0.0f);
  routines_.resumeDue(time_.frameCount(), time_.timeAsDouble());
  for (const auto& sys : systems_) sys->onAfterUpdate(*this);
  runUpdates(true);
  for (const auto& sys : systems_) sys->onDraw(*this);
  // Due delayed destroys only join the queue here; the flush right after frees them within the
  // same frame.
  runDelayedDestroys();
  flushDestroys();
}

void World::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void World::runSeconds(double seconds) {
  const double stepLen = time_.fixedStep();
  // Rounds up to whole steps: 2.5 steps run 3 frames. The small subtraction absorbs division
  // error, so a quotient of 3.0000000000000004 runs 3 frames and not 4.
  const auto frames = static_cast<int>(std::ceil(seconds / stepLen - 1e-9));
  runFrames(frames);
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
  // A child joins its parent's scene. A root goes to the active scene, or to the persistent one
  // while no scene is active.
  Scene& scene = parent != nullptr ? parent->scene() : scenes_.active_ ? *scenes_.active_ : *scenes_.persistent_;
  return scene.createObject(std::move(name), parent);
}

GameObject& World::instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  // Awakes wait until the position is set and the template has added its parts. Inside another
  // build they wait for the outermost endBuild. An empty template is logged, yet the bare object
  // is still returned.
  beginBuild();
  GameObject& go = createObject(prefab.name + "(Clone)", parent != nullptr ? &parent->gameObject() : nullptr);
  go.transform().setPositionAndRotation(position, rotation);
  if (prefab.build) {
    prefab.build(go);
  } else {
    logError("instantiate: template '" + prefab.name + "' is empty");
  }
  endBuild();
  return go;
}

// With a positive delay nothing is marked yet, and the object lives on normally until
// runDelayedDestroys finds it due. Otherwise the whole subtree is marked at once, so updates skip
// it, while the memory is freed later by flushDestroys. Only the top object is queued, since the
// flush collects the subtree again.
void World::destroy(GameObject& go, float delaySeconds) {
  if (delaySeconds > 0.0f) {
    delayedDestroys_.push_back({time_.timeAsDouble() + delaySeconds, Ref<GameObject>(go)});
    return;
  }
  if (go.destroyPending_) return;
  std::vector<GameObject*> subtree;
  go.collectSubtree(subtree);
  for (GameObject* o : subtree) o->destroyPending_ = true;
  structureChanged();
  destroyQueue_.emplace_back(go);
}

void World::destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  structureChanged();
  componentDestroyQueue_.emplace_back(c);
}

void World::dontDestroyOnLoad(GameObject& go) {
  GameObject* root = &go.transform().root().gameObject();
  if (root != &go) logWarning("dontDestroyOnLoad: '" + go.name + "' is not a root object; keeping its root");
  if (&root->scene() == scenes_.persistent_.get()) return;
  // The list is complete before the first object moves, as take and adopt change the scenes'
  // contents. Ownership passes object by object from one scene to the other.
  std::vector<GameObject*> subtree;
  root->collectSubtree(subtree);
  Scene& source = root->scene();
  for (GameObject* o : subtree) scenes_.persistent_->adopt(source.take(*o));
}

GameObject* World::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    // A path is tried in the active scene first, then in the persistent one. An inactive match is
    // passed over.
    for (Scene* s : loadedScenes())
      if (GameObject* go = s->findPath(name); go != nullptr && go->activeInHierarchy()) return go;
    return nullptr;
  }
  GameObject* found = nullptr;
  forEachObject([&](GameObject& go) {
    if (found == nullptr && go.activeInHierarchy() && go.name == name) found = &go;
  });
  return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& go) {
    if (found == nullptr && go.activeInHierarchy() && go.tag == tag) found = &go;
  });
  return found;
}

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& go) {
    if (go.activeInHierarchy() && go.tag == tag) out.push_back(&go);
  });
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::beginBuild() { ++buildDepth_; }

// Only the outermost call wakes anything. The loop runs again because an awake may queue further
// objects.
void World::endBuild() {
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  while (!pendingAwake_.empty()) {
    std::vector<Ref<GameObject>> batch;
    // Swapping gives the loop a list of its own: an awake that instantiates reaches this method
    // again through a nested build and fills and drains pendingAwake_.
    batch.swap(pendingAwake_);
    for (const Ref<GameObject>& ref : batch) {
      GameObject* go = ref.get();
      if (go == nullptr) continue;
      go->awakeDeferred_ = false;
      for (size_t i = 0; i < go->components_.size(); ++i) {
        // Tested before each component, since the previous awake may have switched the object off
        // or destroyed it. Those left unwoken get their awake from objectActivated if the object
        // is switched on later.
        if (!go->activeInHierarchy_ || go->destroyPending_) break;
        Component& c = *go->components_[i];
        if (!c.awoken_) awakeComponent(c);
      }
    }
  }
}

void World::queueAwake(GameObject& go) {
  if (go.awakeDeferred_) return;
  go.awakeDeferred_ = true;
  pendingAwake_.emplace_back(go);
}

// awoken_ is set before the callback, so a nested call can't wake the component twice. The order
// is awake, then onEnable, then a place in the start queue.
void World::awakeComponent(Component& c) {
  if (c.awoken_ || c.dead_) return;
  c.awoken_ = true;
  c.listIndex_ = live_.size();
  // A current list takes the new index directly. A stale one is rebuilt from live_ anyway, so
  // adding here would be wasted.
  if (!updatersStale_) {
    updaters_.push_back(static_cast<uint32_t>(live_.size()));
    lateUpdaters_.push_back(static_cast<uint32_t>(live_.size()));
  }
  live_.push_back(&c);
  ++liveCount_;
  guarded(c, "awake", [&] { c.awake(); });
  // All of this is read after awake, which may have disabled, destroyed or already enabled the
  // component.
  if (c.enabled_ && !c.dead_ && !c.destroyPending_ && !c.enableCalled_ && c.owner_->activeInHierarchy_) {
    enableComponent(c);
  }
}

// The flag is set before onEnable, so if the callback switches the object off, objectDeactivated
// sees it and calls onDisable. startQueued_ keeps repeated enabling from queuing start twice.
void World::enableComponent(Component& c) {
  c.enableCalled_ = true;
  guarded(c, "onEnable", [&] { c.onEnable(); });
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(c);
  }
}

void World::disableComponent(Component& c) {
  // Cleared first, so that a nested deactivation from within onDisable doesn't call it again.
  c.enableCalled_ = false;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

// A component that has never woken is woken, or its object queued while a build is open. One that
// has woken only gets onEnable, and only if it is enabled and hasn't had it already.
void World::objectActivated(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    if (!go.activeInHierarchy_) break;  // a callback switched it off again
    Component& c = *go.components_[i];
    if (c.dead_) continue;
    if (!c.awoken_) {
      if (building()) {
        queueAwake(go);
      } else {
        awakeComponent(c);
      }
    } else if (c.enabled_ && !c.enableCalled_ && !c.destroyPending_) {
      enableComponent(c);
    }
  }
}

void World::objectDeactivated(GameObject& go) {
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.enableCalled_) disableComponent(c);
    // Routines stop for every component here, including those that were not enabled.
    routines_.stopAll(c);
  }
}

void World::runStarts() {
  // What is left waits to be enabled and active, which moves the structure revision: until then (or until
  // something joins the queue) another pass would find the same.
  if (startQueue_.size() == startsChecked_ && structureRevision_ == startsRevision_) return;
  std::vector<Ref<Component>> keep;
  // Indexing and reading the size anew lets start callbacks append to the queue; what they add is
  // handled in this same pass. An iterator would break when the vector grows.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (c == nullptr || c->dead_ || c->started_) continue;
    if (c->isActiveAndEnabled() && c->enableCalled_) {
      c->started_ = true;
      c->startQueued_ = false;
      guarded(*c, "start", [c] { c->start(); });
    } else {
      keep.push_back(startQueue_[i]);  // waits until it is enabled and active
    }
  }
  startQueue_ = std::move(keep);
  startsChecked_ = startQueue_.size();
  startsRevision_ = structureRevision_;
}

void World::runUpdates(bool late) {
  if (updatersStale_) rebuildUpdaters();
  std::vector<uint32_t>& list = late ? lateUpdaters_ : updaters_;
  const size_t n = list.size();  // components that wake during the pass wait for the next one
  bool told = false;
  // The list holds positions in live_, which lose their meaning once the list is stale, so the
  // pass ends there.
  for (size_t k = 0; k < n && !updatersStale_; ++k) {
    Component* c = live_[list[k]];
    if (c == nullptr || !c->started_ || !c->enableCalled_ || c->destroyPending_ || c->owner_->destroyPending_) continue;
    if (late) {
      guarded(*c, "lateUpdate", [c] { c->lateUpdate(); });
      told = told || c->noLateUpdate_;
    } else {
      guarded(*c, "update", [c] { c->update(); });
      told = told || c->noUpdate_;
    }
  }
  // Components whose flag shows they have no such callback leave the list after the pass. Erasing
  // during the loop would shift the entries still to be visited.
  if (told && !updatersStale_) {
    std::erase_if(list, [&](uint32_t i) {
      const Component* c = live_[i];
      return c != nullptr && (late ? c->noLateUpdate_ : c->noUpdate_);
    });
  }
}

// Walks live_ in order, so both lists keep the order in which components woke.
void World::rebuildUpdaters() {
  updaters_.clear();
  lateUpdaters_.clear();
  for (size_t i = 0; i < live_.size(); ++i) {
    const Component* c = live_[i];
    if (c == nullptr) continue;
    if (!c->noUpdate_) updaters_.push_back(static_cast<uint32_t>(i));
    if (!c->noLateUpdate_) lateUpdaters_.push_back(static_cast<uint32_t>(i));
  }
  updatersStale_ = false;
}

void World::runDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  const double now = time_.timeAsDouble();
  std::vector<DelayedDestroy> keep;
  std::vector<Ref<GameObject>> due;
  for (const DelayedDestroy& d : delayedDestroys_) {
    if (!d.target) continue;
    // The tolerance lets a target due at 2.0 go in a frame at 1.9999995 instead of one frame
    // later.
    if (d.due <= now + 1e-6) {
      due.push_back(d.target);
    } else {
      keep.push_back(d);
    }
  }
  delayedDestroys_ = std::move(keep);
  for (const Ref<GameObject>& r : due)
    if (GameObject* go = r.get()) destroy(*go);
}

// Runs onDisable before onDestroy, and onDestroy only for a component that had its awake. dead_
// makes a second call return at once, which unloadScene's repeated rounds rely on.
void World::teardownComponent(Component& c) {
  if (c.dead_) return;
  c.destroyPending_ = true;
  if (c.enableCalled_) disableComponent(c);
  routines_.stopAll(c);
  scheduler_.cancelAll(c);
  if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  scheduler_.cancelAll(c);  // onDestroy may have scheduled again; it must not outlive the component
  routines_.stopAll(c);
  c.dead_ = true;
  if (c.awoken_ && c.listIndex_ < live_.size() && live_[c.listIndex_] == &c) {
    // Leaves a hole instead of erasing, so the indices held by other components and by the update
    // lists stay valid until compactLive.
    live_[c.listIndex_] = nullptr;
    --liveCount_;
    liveHoles_ = true;
  }
}

void World::teardownObject(GameObject& go) {
  go.destroyPending_ = true;
  structureChanged();
  for (size_t i = 0; i < go.components_.size(); ++i) teardownComponent(*go.components_[i]);
  // A copy, because onDestroy callbacks further down may change the child list during the loop.
  // Parents are torn down before their children.
  const std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) teardownObject(child->gameObject());
}

// Closes the holes while keeping the order. From A, null, B the component B moves from index 2 to
// 1, so its listIndex_ is rewritten and the update lists, which still say 2, are marked stale.
void World::compactLive() {
  if (!liveHoles_) return;
  size_t out = 0;
  for (Component* c : live_) {
    if (c == nullptr) continue;
    c->listIndex_ = out;
    live_[out++] = c;
  }
  live_.resize(out);
  liveHoles_ = false;
  updatersStale_ = true;
}

void World::flushDestroys() {
  // Repeats because onDestroy may queue more objects or components. The queues hold Refs, and an
  // entry whose target was already freed by an earlier one reads null and is skipped.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (const Ref<Component>& ref : comps) {
      Component* c = ref.get();
      if (c == nullptr) continue;
      teardownComponent(*c);
      compactLive();
      auto& list = c->owner_->components_;
      // The owner holds the component by unique_ptr, so this erase frees it. It must follow the
      // teardown, which still uses the component.
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      structureChanged();
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (const Ref<GameObject>& ref : objs) {
      GameObject* go = ref.get();
      if (go == nullptr) continue;
      teardownObject(*go);
      compactLive();
      // Unhooks the object so that a surviving parent keeps no pointer to it. Its world pose no
      // longer derives from that parent, hence markDirty.
      if (Transform* parent = go->transform().parent()) {
        parent->detachChild(&go->transform());
        go->transform().parent_ = nullptr;
        go->transform().markDirty();
      }
      std::vector<GameObject*> subtree;
      // Collected after the teardown, so children added by onDestroy callbacks are included. All
      // objects are taken out of their scenes before doomed is cleared, so none is freed while the
      // loop still reads the others.
      go->collectSubtree(subtree);
      std::vector<std::unique_ptr<GameObject>> doomed;
      for (GameObject* o : subtree) doomed.push_back(o->scene().take(*o));
      doomed.clear();
    }
  }
  compactLive();
}

void World::unloadScene(Scene& scene) {
  for (const auto& sys : systems_) sys->onSceneUnloading(scene);
  // onDestroy callbacks may create or destroy objects; repeat until everything is torn down.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    const std::vector<GameObject*> roots = scene.rootObjects();
    for (GameObject* root : roots) {
      bool alive = false;
      std::vector<GameObject*> subtree;
      root->collectSubtree(subtree);
      for (GameObject* o : subtree)
        for (const auto& c : o->components_) alive = alive || !c->dead_;
      // A root counts as finished once it is marked and all components below it are dead. The mark
      // matters for a root without components, which would otherwise be skipped without teardown.
      // A round that finds only finished roots ends the loop.
      if (!alive && root->destroyPending_) continue;
      teardownObject(*root);
      any = true;
    }
    if (!any) break;
  }
  compactLive();
  // Frees the objects, so it comes after the callbacks and after live_ has dropped its pointers to
  // their components.
  scene.objects_.clear();
  structureChanged();
}

}  // namespace engine
