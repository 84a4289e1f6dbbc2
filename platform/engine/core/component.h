// Base of every component: the lifecycle callbacks, named calls and timed routines.
//
// Lifecycle, as the world runs it (tested in tests/platform/engine/core/lifecycle_test.cpp):
//   awake      once, when the component first exists on an active object (for objects built by a
//              scene load or an instantiate: after the whole build, in creation order);
//   onEnable   right after awake when enabled, and each time it becomes enabled and active again;
//   start      once, in the first frame's start step after it is first enabled and active, before
//              its first update; components added during a frame start in the next frame;
//   update / lateUpdate
//              every frame while it is started, enabled and on an active object and not marked for
//              destruction;
//   onTriggerExit / onTriggerEnter / onTriggerStay
//              after the physics step, in that order: for a collider that left a trigger on this object
//              (or was switched off inside it), one that entered it, and each one inside it (entries of
//              this frame included), once a frame while game time runs;
//   onDisable  when it is disabled or its object is deactivated, and before onDestroy;
//   onDestroy  at the end of the frame in which destroy was requested (only if it had awoken).
// Deactivating an object stops the routines of its components. Named calls wait while their
// object is inactive and fire once it is active again (a due single call is kept, not dropped).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/method_table.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

// One named reference for Component::requireRefs: {"Health", Health}.
struct RefCheck {
  template <class R>
  RefCheck(const char* field, const R& ref) : name(field), present(static_cast<bool>(ref)) {}
  const char* name;
  bool present;
};

namespace detail {
uint32_t nextComponentTypeId();
}

// A small integer per component class, handed out on first use; a component knows its class's id from
// addComponent, so exact type tests compare integers instead of type names.
template <class T>
uint32_t componentTypeId() {
  static const uint32_t id = detail::nextComponentTypeId();
  return id;
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  // componentTypeId<C>() of the class this component was added as.
  uint32_t typeId() const { return typeId_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not marked for destruction.
  bool isActiveAndEnabled() const;

  // The class's name and its table of methods that can be called by name; declared with
  // QV_COMPONENT in each class.
  virtual std::string_view typeName() const { return "Component"; }
  virtual const MethodTable& methods() const { return staticMethods(); }
  static const MethodTable& staticMethods();

  // --- Named calls on game time (they stand still while the time scale is 0). ---
  // Schedules the zero-argument method `name` of this component's class; false (with an error
  // line) when the class has no such method.
  bool invoke(std::string_view name, float delaySeconds);
  bool invokeRepeating(std::string_view name, float firstDelaySeconds, float repeatSeconds);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;
  // Calls a method of this class by name now, with an argument of the kind it takes.
  bool callMethod(std::string_view name, const MethodArg& arg = {});

  // The first line of a callback that needs scene references: true when every one is set. Otherwise
  // the missing ones are logged (once for this component and callback) and the callback returns before
  // doing any of its work, so a scene error never leaves it half done:
  //   if (!requireRefs("update", {{"play", play}, {"Health", Health}})) return;
  bool requireRefs(const char* callback, std::initializer_list<RefCheck> refs) const;
  // Records that `callback` reported an error; false when it already had (the error is not logged again).
  bool noteCallbackError(const char* callback) const;

  // --- Timed routines (coroutines owned by this component). ---
  // Runs the routine at once up to its first wait. Fails (empty handle, error line) on an
  // inactive object.
  RoutineHandle startRoutine(Routine routine, std::string_view name = {});
  // Starts the routine method registered under `name` in the class's method table.
  RoutineHandle startRoutine(std::string_view name);
  void stopRoutine(std::string_view name);
  void stopRoutine(const RoutineHandle& handle);
  void stopAllRoutines();

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // A class that does not override these is told so by its first call, and the world stops calling it.
  virtual void update() { noUpdate_ = true; }
  virtual void lateUpdate() { noLateUpdate_ = true; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

 public:
  // Public so the physics layer can deliver them; components override them.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;
  friend class RoutineRunner;

  GameObject* owner_ = nullptr;
  uint32_t typeId_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool dead_ = false;  // onDestroy ran; the object is about to be freed
  bool destroyPending_ = false;
  bool noUpdate_ = false;          // its class has no update of its own
  bool noLateUpdate_ = false;      // nor a lateUpdate
  size_t listIndex_ = 0;           // position in the world's list of live components
  std::vector<uint32_t> invokes_;  // scheduler entries owned by this component
  // One (method name, first entry) per name with calls pending; bounded by the class's method table.
  std::vector<std::pair<std::string_view, uint32_t>> invokeNames_;
  std::vector<std::pair<uint32_t, uint32_t>> routines_;  // (index, generation) in the runner
  mutable std::vector<std::string> reportedCallbacks_;   // callbacks whose error has been logged
};

template <class T>
bool componentIs(const Component& c) {
  return c.typeId() == componentTypeId<T>();
}

}  // namespace engine

// Declares a component class's name and method table. Use inside the class body:
//   class LevelManager : public engine::Component { QV_COMPONENT(LevelManager) ... };
// and define `const engine::MethodTable& LevelManager::staticMethods()` in the .cpp.
#define QV_COMPONENT(Class)                                                         \
 public:                                                                            \
  static const ::engine::MethodTable& staticMethods();                              \
  const ::engine::MethodTable& methods() const override { return staticMethods(); } \
  std::string_view typeName() const override { return #Class; }                     \
                                                                                    \
 private:
