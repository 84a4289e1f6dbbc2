// What an explosion looks like: a flash, a fireball that swells and fades, smoke that rises, flying
// embers and a scorch mark left on the ground.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {

// Added by KitImpactEffects to its effect object in a world that draws. Its pieces are children of the
// effect object and go with it; the scorch mark is its own object and lasts scorchLifetime.
class KitExplosionLook : public engine::Component {
  QV_COMPONENT(KitExplosionLook)
 public:
  float size = 3.0f;            // m across the fireball at its biggest
  float fireTime = 0.6f;        // s the fireball burns
  float smokeTime = 1.8f;       // s the smoke rises
  int embers = 10;
  float scorchLifetime = 25.0f;  // s

  int pieceCount() const { return static_cast<int>(pieces_.size()); }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  struct Piece {
    engine::Ref<engine::GameObject> go;
    glm::vec3 velocity{0.0f};
    float life = 1.0f;
    float startScale = 1.0f;
    float endScale = 1.0f;
    glm::vec4 color{1.0f};
    bool gravity = false;
  };
  std::vector<Piece> pieces_;
  float born_ = 0.0f;
};

}  // namespace kit
