// The standard engine systems of a game world.
#include "platform/engine/runtime/standard_systems.h"

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/nav/nav_geometry.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/web/web_system.h"

namespace engine {
namespace {

// Static, solid box and mesh colliders are the walkable surfaces and walls the agents bake from.
void staticCollidersAsNavGeometry(Scene& scene, nav::NavGeometry& out) {
  for (const auto& go : scene.objects()) {
    if (!go->activeInHierarchy()) continue;
    const Transform& t = go->transform();
    for (auto* box : go->getComponents<BoxCollider>()) {
      if (box->isTrigger() || box->attachedRigidbody() != nullptr) continue;
      out.addBoxSurfaces({t.transformPoint(box->center()), box->size() * 0.5f * t.lossyScale(), t.rotation()});
    }
    for (auto* mesh : go->getComponents<MeshCollider>()) {
      if (!mesh->isTrigger() && mesh->attachedRigidbody() == nullptr)
        out.addMesh(mesh->vertices(), mesh->indices(), t.localToWorld());
    }
  }
}

}  // namespace

void addStandardSystems(World& world, const StandardSystemsDef& def) {
  if (world.system<PhysicsSystem>() == nullptr) world.addSystem<PhysicsSystem>();
  if (world.system<NavigationSystem>() == nullptr) {
    world.addSystem<NavigationSystem>().addGeometryProvider(staticCollidersAsNavGeometry);
  }
  // Agents far from where the player hears the world get the crowd's cheaper steering.
  if (!world.system<NavigationSystem>()->hasFocusSource())
    world.system<NavigationSystem>()->setFocusSource([](World& w) -> std::optional<glm::vec3> {
      const AudioSystem* audio = w.system<AudioSystem>();
      const AudioListener* listener = audio != nullptr ? audio->activeListener() : nullptr;
      if (listener == nullptr) return std::nullopt;
      return listener->transform().position();
    });
  if (world.system<AnimationSystem>() == nullptr) world.addSystem<AnimationSystem>();
  if (world.system<AudioSystem>() == nullptr) {
    audio::DeviceDef audioDef;
    audioDef.headless = def.headless;
    // Nobody hears a headless run: a loopback device takes every OpenAL call a real output would, but mixes
    // only when a recording renders it. OpenAL's null output mixed on a thread of its own, in real time, for
    // nothing: a fifth of the processor time of a headless match.
    if (def.loopbackAudio || def.headless) audioDef.output = audio::OutputRequest::Loopback;
    if (def.silentAudio && !def.loopbackAudio) audioDef.output = audio::OutputRequest::Silent;
    world.addSystem<AudioSystem>(audioDef);
  }
  if (def.ui && world.system<UiSystem>() == nullptr) world.addSystem<UiSystem>(world, def.uiDef);
  if (world.system<GameplayEvents>() == nullptr) world.addSystem<GameplayEvents>();
  if (world.system<WebSystem>() == nullptr) {
    world.addSystem<WebSystem>(web::webDefFromSettings(Settings::current(), def.headless));
  }
}

}  // namespace engine
