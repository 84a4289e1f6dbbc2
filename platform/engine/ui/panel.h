// Marks an object as a panel: a group of widgets that controllers switch on and off whole.
#pragma once

#include "platform/engine/core/component.h"

namespace engine {

// Carries no behaviour: showing a panel is setActive(true) on its object. The mark names the
// object's kind in widget dumps and lets tools list the panels of a menu.
class Panel final : public Component {
  QV_COMPONENT(Panel)
};

}  // namespace engine
