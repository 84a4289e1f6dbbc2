// Keeps the play area near the world origin: far from it, every loaded root object is shifted back.
#pragma once

#include "platform/engine/core/component.h"

namespace kit {

// On the player body. Float precision falls off with distance from the origin; when the body strays farther
// than recenterDistance horizontally, every root object of the loaded scenes moves by the same offset so the
// body is back near the origin. The camera reads lastRecenterTime to skip its lag for that frame.
class KitRecenter : public engine::Component {
  QV_COMPONENT(KitRecenter)

 public:
  float recenterDistance = 2000.0f;  // m, > 0
  float lastRecenterTime = -10.0f;   // game time of the last recentre, s
  int recenterCount = 0;

  // Shifts the world now so the body is at the origin horizontally.
  void recenter();

 protected:
  void lateUpdate() override;
};

}  // namespace kit
