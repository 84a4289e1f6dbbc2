// Engine subsystems (physics, navigation, audio, drawing) that the world runs at fixed points of
// every frame.
#pragma once

namespace engine {

class Scene;
class World;

class System {
 public:
  virtual ~System() = default;
  // After new components have started, before per-frame calls: physics steps and delivers
  // buffered trigger events here.
  virtual void onPhysics(World& /*world*/) {}
  // After per-frame calls, named calls and routines, before late per-frame calls.
  virtual void onAfterUpdate(World& /*world*/) {}
  // After late per-frame calls, before deferred destroys.
  virtual void onDraw(World& /*world*/) {}
  // A scene's objects have been built; none has woken yet (navigation bakes from static
  // geometry here, so agents find their mesh when they wake).
  virtual void onSceneBuilt(Scene& /*scene*/) {}
  // A scene has been built and its objects have woken.
  virtual void onSceneLoaded(Scene& /*scene*/) {}
  // A scene is about to be torn down (its objects still exist).
  virtual void onSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
