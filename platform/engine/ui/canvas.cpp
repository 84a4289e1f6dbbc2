// Canvas roots of widget trees, and the list of enabled ones.
#include "platform/engine/ui/canvas.h"

#include <algorithm>

namespace engine {
namespace {
// Main thread only, like every component call.
std::vector<Ref<Canvas>>& enabledCanvases() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
uint64_t nextCreationOrder = 1;
}  // namespace

const MethodTable& Canvas::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

Canvas::Canvas() : creationOrder_(nextCreationOrder++) {}

void Canvas::onEnable() { enabledCanvases().emplace_back(this); }

void Canvas::onDisable() {
  // Dead references (canvases destroyed with their scene) are dropped here too.
  std::erase_if(enabledCanvases(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

void Canvas::collectEnabled(const World& world, std::vector<Canvas*>& out) {
  for (const Ref<Canvas>& r : enabledCanvases())
    if (Canvas* c = r.get(); c != nullptr && &c->world() == &world && c->isActiveAndEnabled()) out.push_back(c);
}

}  // namespace engine
