// The render registry: filled once from the loaded scenes, then kept by the components themselves.
#include "platform/engine/render/render_registry.h"

#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"

namespace engine {

// Finds the world's registry or makes one, and keeps its lists in step with a back pointer in each
// component. A new registry first takes in the components that are already enabled on active
// objects; later changes come through the add and remove calls. The back pointer tells whether a
// component is listed here, so a repeated add or remove does nothing. Mesh renderers also store
// their index and leave by a swap with the last one, while the other lists are searched and keep
// their order.
RenderRegistry& RenderRegistry::of(World& world) {
  if (auto* r = world.system<RenderRegistry>()) return *r;
  auto& reg = world.addSystem<RenderRegistry>();
  world.forEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (auto* m = dynamic_cast<MeshRenderer*>(c.get()))
        reg.add(m);
      else if (auto* cam = dynamic_cast<Camera*>(c.get()))
        reg.add(cam);
      else if (auto* l = dynamic_cast<Light*>(c.get()))
        reg.add(l);
      else if (auto* e = dynamic_cast<RenderEnvironment*>(c.get()))
        reg.add(e);
    }
  });
  return reg;
}

template <class T>
void RenderRegistry::addTo(std::vector<T*>& v, T* x) {
  if (x->registry_ == this) return;
  x->registry_ = this;
  v.push_back(x);
}
template <class T>
void RenderRegistry::removeFrom(std::vector<T*>& v, T* x) {
  if (x->registry_ != this) return;
  x->registry_ = nullptr;
  // Erasing keeps the rest in order, which matters because the gather uses the first enabled light
  // and environment it meets.
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == x) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void RenderRegistry::add(Camera* c) { addTo(cameras_, c); }
void RenderRegistry::remove(Camera* c) { removeFrom(cameras_, c); }
void RenderRegistry::add(Light* l) { addTo(lights_, l); }
void RenderRegistry::remove(Light* l) { removeFrom(lights_, l); }
void RenderRegistry::add(RenderEnvironment* e) { addTo(environments_, e); }
void RenderRegistry::remove(RenderEnvironment* e) { removeFrom(environments_, e); }

// Components that outlive their world's systems must not point at a freed registry.
RenderRegistry::~RenderRegistry() {
  for (MeshRenderer* r : renderers_) r->registry_ = nullptr;
  for (Camera* c : cameras_) c->registry_ = nullptr;
  for (Light* l : lights_) l->registry_ = nullptr;
  for (RenderEnvironment* e : environments_) e->registry_ = nullptr;
}

void RenderRegistry::add(MeshRenderer* r) {
  if (r->registry_ == this) return;
  // A renderer sits in one registry at a time, so it leaves the old one before its pointer and
  // index are overwritten.
  if (r->registry_ != nullptr) r->registry_->remove(r);
  r->registry_ = this;
  r->registryIndex_ = renderers_.size();
  renderers_.push_back(r);
  if (r->isStatic) ++staticRevision_;
}

void RenderRegistry::remove(MeshRenderer* r) {
  if (r->registry_ != this) return;
  const size_t i = r->registryIndex_;
  if (i < renderers_.size() && renderers_[i] == r) {
    // With A, B, C listed, removing A moves C to place 0 and corrects its index. When r is the
    // last entry it is copied onto itself, so its own fields have to be reset after this block.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
  }
  r->registry_ = nullptr;
  r->registryIndex_ = static_cast<size_t>(-1);
  if (r->isStatic) ++staticRevision_;
}

}  // namespace engine
