// The world's web requests: owns the client and hands finished answers to their requests once a
// frame, in the systems' physics phase (before per-frame calls and routines).
#pragma once

#include "platform/engine/core/system.h"
#include "platform/engine/web/web_client.h"

namespace engine {

class WebSystem final : public System {
 public:
  explicit WebSystem(web::WebDef def = {}) : client_(def) {}
  web::WebClient& client() { return client_; }
  void onPhysics(World& world) override;

 private:
  web::WebClient client_;
};

}  // namespace engine
