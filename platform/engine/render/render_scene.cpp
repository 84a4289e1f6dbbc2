// Gathering a frame's camera, light, sky and visible meshes from the render registry.
#include "platform/engine/render/render_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"

namespace engine {
namespace {

// How far a skinned mesh's parts may reach from their bones' origins, m.
constexpr float kBoneReach = 0.8f;

// Copies what a draw needs out of the renderer, so the item does not point back at it. The world
// bounds come from the bone origins for a skinned mesh and from the mesh's own box otherwise.
DrawItem itemOf(const MeshRenderer& r) {
  DrawItem item;
  item.mesh = r.drawnMesh();
  item.model = r.transform().localToWorld();
  item.color = r.color;
  item.texture = r.texture;
  item.textureScale = r.textureScale;
  item.unlit = r.unlit;
  item.castShadows = r.castShadows;
  item.key = r.gameObject().id();
  if (!r.bones.empty()) {
    item.bones.reserve(r.bones.size());
    glm::vec3 lo(item.model[3]);
    glm::vec3 hi = lo;
    for (const TransformRef& b : r.bones) {
      const Transform* t = b.get();
      // A missing bone still takes a place in the list, so the vertices' bone indices keep
      // matching: bone 2 stays at 2 when bone 1 is gone.
      item.bones.push_back(t != nullptr ? t->localToWorld() : item.model);
      const glm::vec3 p(item.bones.back()[3]);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The mesh's own box is no help here, as skinned vertices are stored in bone space. Origins
    // from y 0 to 1.8 give a box from -0.8 to 2.6.
    item.bounds = {lo - glm::vec3(kBoneReach), hi + glm::vec3(kBoneReach)};
  } else {
    item.bounds = transformAabb(item.model, {item.mesh->boundsMin(), item.mesh->boundsMax()});
  }
  return item;
}

}  // namespace

RenderScene gatherRenderScene(World& world, float aspect, uint64_t knownStaticRevision) {
  RenderScene out;
  out.lightDirection = glm::normalize(kDefaultLightDirection);
  RenderRegistry& reg = RenderRegistry::of(world);
  Camera* cam = Camera::main(world);
  if (cam == nullptr) return out;
  // A zero, negative or non-finite aspect leaves the camera's last one. This comes before
  // projectionMatrix() so that the matrix is asked for with the new value in place.
  if (std::isfinite(aspect) && aspect > 0.0f) cam->aspect = aspect;
  out.hasCamera = true;
  out.view = cam->viewMatrix();
  out.projection = cam->projectionMatrix();
  out.eye = cam->transform().position();
  out.clearColor = cam->backgroundColor;
  out.nearClip = cam->nearClip;
  out.farClip = cam->farClip;
  out.fieldOfView = cam->fieldOfView;

  for (const Light* light : reg.lights()) {
    if (!light->isActiveAndEnabled()) continue;
    out.lightDirection = light->direction();
    out.lightColor = light->color * std::max(0.0f, light->intensity);
    out.ambient = std::clamp(light->ambient, 0.0f, 1.0f);
    // Tests the distance before the floor of 1 is applied: 0 turns shadows off, while 0.5 keeps
    // them on with a distance of 1.
    out.shadows = light->shadows && light->shadowDistance > 0.0f;
    out.shadowDistance = std::max(1.0f, light->shadowDistance);
    out.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    break;
  }
  for (const RenderEnvironment* env : reg.environments()) {
    if (!env->isActiveAndEnabled()) continue;
    out.hasSky = true;
    out.skyZenith = env->skyZenith;
    out.skyHorizon = env->skyHorizon;
    out.skyGround = env->skyGround;
    out.sunSize = std::clamp(env->sunSize, 0.0f, 0.999999f);
    out.fogDensity = std::max(0.0f, env->fogDensity);
    out.fogColor = env->skyHorizon;
    // With a sky, the horizon colour replaces the camera's background and is the fog colour too,
    // so fogged meshes fade into what is behind them.
    out.clearColor = glm::vec4(env->skyHorizon, 1.0f);
    break;
  }

  // The static set's name: the registry's count of adds and removes, folded with which renderers are
  // static and shown now, so a flag flipped after the renderer was enabled is noticed too.
  uint64_t signature = reg.staticRevision() * 0x9E3779B97F4A7C15ull;
  for (const MeshRenderer* r : reg.renderers()) {
    if (!r->isStatic || !r->drawn() || r->color.w < 1.0f) continue;
    uint64_t h = r->gameObject().id() + 0x632BE59BD9B4E019ull;
    h = (h ^ (h >> 31)) * 0xD6E8FEB86659FD93ull;
    // A sum does not depend on the list's order, which changes when a removal swaps renderers.
    // Mixing the bits first makes it unlikely that two different sets of ids add up alike.
    signature += h ^ (h >> 29);
  }
  // 0 is how a caller says it knows no set yet, so a sum of 0 becomes 1.
  out.staticRevision = signature == 0 ? 1 : signature;
  out.staticsGathered = knownStaticRevision == 0 || knownStaticRevision != out.staticRevision;
  std::vector<std::pair<float, DrawItem>> blended;
  for (const MeshRenderer* r : reg.renderers()) {
    if (!r->drawn()) continue;
    const bool blends = r->color.w < 1.0f;
    // A static renderer with alpha below 1 is treated like a moving one: gathered on each call and
    // sorted by distance.
    if (r->isStatic && !blends) {
      if (out.staticsGathered) out.statics.push_back(itemOf(*r));
      continue;
    }
    DrawItem item = itemOf(*r);
    if (blends) {
      const glm::vec3 d = glm::vec3(item.model[3]) - out.eye;
      blended.emplace_back(glm::dot(d, d), std::move(item));
    } else {
      out.opaque.push_back(std::move(item));
    }
  }
  // Squared distances sort like real ones: 3 m and 5 m give 9 and 25, so the item at 5 m comes
  // first. Equal distances keep the registry's order.
  std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out.transparent.reserve(blended.size());
  for (auto& [dist, item] : blended) out.transparent.push_back(std::move(item));
  return out;
}

}  // namespace engine
