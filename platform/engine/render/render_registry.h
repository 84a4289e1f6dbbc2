// The world's enabled renderers, cameras, lights and environments, kept as they are switched on and off so a
// frame's gather visits only them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/system.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class RenderEnvironment;
class World;

// Made by the first gather (headless runs never make one and pay nothing); from then on components
// add and remove themselves as they are enabled and disabled.
class RenderRegistry : public System {
 public:
  // The world's registry, made and filled from the loaded scenes on first use. Call it outside the
  // world's step (the front end gathers after it).
  static RenderRegistry& of(World& world);

  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(Camera* c);
  void remove(Camera* c);
  void add(Light* l);
  void remove(Light* l);
  void add(RenderEnvironment* e);
  void remove(RenderEnvironment* e);
  ~RenderRegistry() override;

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<RenderEnvironment*>& environments() const { return environments_; }
  // Changes whenever a static renderer is added or removed.
  uint64_t staticRevision() const { return staticRevision_; }

 private:
  template <class T>
  void addTo(std::vector<T*>& v, T* x);
  template <class T>
  void removeFrom(std::vector<T*>& v, T* x);
  std::vector<MeshRenderer*> renderers_;  // each knows its place, so removal is O(1)
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<RenderEnvironment*> environments_;
  uint64_t staticRevision_ = 1;
};

}  // namespace engine
