// A prop that breaks when it has taken enough damage: its whole model is swapped for a broken one.
#pragma once

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/kit/damage.h"

namespace kit {

// Layer 0 props. On breaking, `brokenObj` (pieces with their own rigid bodies) is switched on where the prop
// stood and pushed along the killing hit; the prop's own object is switched off.
class KitBreakable : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitBreakable)

 public:
  float hitPoints = 50.0f;
  engine::Ref<engine::GameObject> brokenObj;  // optional; detached from the prop and shown when it breaks
  engine::audio::ClipPtr breakSound;          // played by an AudioSource on brokenObj if it has one
  float pieceForce = 2.0f;                    // N·s per kg along the killing hit's direction
  bool explodeOnBreak = false;                // also shows the player's explosion effect

  bool broken = false;

  void applyDamage(const DamageInfo& hit) override;
  // The float form that scripted damage and the explosives' blasts use.
  void applyDamage(float amount);
  void breakNow(const glm::vec3& direction);
};

}  // namespace kit
