// Marks an object as a panel: a group of widgets that controllers switch on and off whole.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"

namespace engine {

class World;

// Showing a panel is setActive(true) on its object. The mark names the object's kind in widget
// dumps and lets tools list the panels of a menu.
class Panel final : public Component {
  QV_COMPONENT(Panel)
 public:
  // While shown, the mouse pointer is free, whatever a canvas asks (a pause panel, a pop-up, a
  // full-screen ad): the player needs a cursor to answer it.
  bool freesPointer = false;

  // The enabled panels on active objects of `world`, in no particular order.
  static void collectEnabled(const World& world, std::vector<Panel*>& out);

 private:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
