// A mode controller's part in the revive: the player's death opens the offer, a watched "survive" video ends
// it. The mission and survival controllers implement it; the revive controller finds it on its own object.
#pragma once

#include "platform/kit/hooks.h"

namespace game {

// PlayerDiedFun (kit::PlayerDeathHook): the kit's death routine calls it; the controller stops time and shows
// its revive panel.
class ReviveTarget : public kit::PlayerDeathHook {
 public:
  // The revive: the controller's player gets exactly `hitPoints`, its revive panel goes and whatever its death
  // step hid comes back. False, with nothing changed, when it lacks a scene reference it needs.
  virtual bool PlayerRevived(float hitPoints) = 0;
};

}  // namespace game
