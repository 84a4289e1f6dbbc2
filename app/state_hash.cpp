// The simulation's state hash.
#include "app/state_hash.h"

#include <cstdio>
#include <cstring>

#include "platform/engine/core/world.h"
#include "platform/engine/physics/rigidbody.h"

namespace app {
namespace {

// Folds the world's active objects into one 64-bit number, byte by byte. Each step mixes the next
// byte into the running value, so the order of fields and objects counts, and changing it changes
// every recorded hash.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void real(float v) {
    v += 0.0f;  // -0 and +0 are the same state
    // Hashes the exact bit pattern, with no rounding or tolerance.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bytes(&bits, sizeof bits);
  }
  void vec(const glm::vec3& v) {
    real(v.x);
    real(v.y);
    real(v.z);
  }
};

}  // namespace

uint64_t stateHash(const engine::World& world) {
  Fnv f;
  world.forEachObject([&](engine::GameObject& go) {
    // An object under a switched-off parent is left out too, so toggling one changes the hash.
    if (!go.activeInHierarchy()) return;
    f.bytes(go.name.data(), go.name.size());
    f.vec(go.transform().position());
    const glm::quat q = go.transform().rotation();
    f.real(q.w);
    f.real(q.x);
    f.real(q.y);
    f.real(q.z);
    if (const auto* body = go.getComponent<engine::Rigidbody>()) {
      f.vec(body->velocity());
      f.vec(body->angularVelocity());
    }
  });
  return f.h;
}

std::string stateHashText(const engine::World& world) {
  char text[24];
  // Zero padding keeps the length at 16: a hash of 0xab prints as fourteen zeros and "ab".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(stateHash(world)));
  return text;
}

}  // namespace app
