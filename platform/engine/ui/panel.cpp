// The panel mark, and the list of enabled panels.
#include "platform/engine/ui/panel.h"

#include <algorithm>

namespace engine {
namespace {
// Main thread only, like every component call.
std::vector<Ref<Panel>>& enabledPanels() {
  static std::vector<Ref<Panel>> list;
  return list;
}
}  // namespace

const MethodTable& Panel::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void Panel::onEnable() {
  // Panels of a world torn down without disabling them leave dead references; drop them here.
  std::erase_if(enabledPanels(), [](const Ref<Panel>& r) { return !r; });
  enabledPanels().emplace_back(this);
}

void Panel::onDisable() {
  std::erase_if(enabledPanels(), [this](const Ref<Panel>& r) { return !r || r.get() == this; });
}

void Panel::collectEnabled(const World& world, std::vector<Panel*>& out) {
  for (const Ref<Panel>& r : enabledPanels())
    if (Panel* p = r.get(); p != nullptr && &p->world() == &world && p->isActiveAndEnabled()) out.push_back(p);
}

}  // namespace engine
