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

void Canvas::onEnable() {
  // Canvases of a world torn down without disabling them leave dead references; drop them here.
  std::erase_if(enabledCanvases(), [](const Ref<Canvas>& r) { return !r; });
  enabledCanvases().emplace_back(this);
}

void Canvas::onDisable() {
  std::erase_if(enabledCanvases(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

void Canvas::collectEnabled(const World& world, std::vector<Canvas*>& out) {
  for (const Ref<Canvas>& r : enabledCanvases())
    if (Canvas* c = r.get(); c != nullptr && &c->world() == &world && c->isActiveAndEnabled()) out.push_back(c);
}

}  // namespace engine
