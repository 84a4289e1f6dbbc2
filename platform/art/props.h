// The project's own low-poly models: the player's guns as held in view, the thrown grenade, props,
// pickups and the effect shapes (muzzle flash, spark, smoke puff).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/render/mesh.h"

namespace art {

// Guns in their own space: +z forward, +y up, the grip's top at the origin; metres.
struct GunModel {
  std::shared_ptr<const engine::Mesh> mesh;
  glm::vec3 muzzle{0.0f};  // where the barrel ends
  bool scope = false;      // aims through a telescopic sight
  float zoomFov = 45.0f;   // the camera's vertical field of view while aiming, degrees
};

// "knife", "pistol", "smg", "shotgun", "rifle", "sniper", "grenade"; null mesh for any other name.
// Built once per process.
const GunModel& gunModel(std::string_view name);
const std::vector<std::string>& gunModelNames();

// Props and pickups, standing on their origin: "crate" (1 m), "barrel" (an explosive drum, 0.9 m high,
// red with a warning band), "medkit" (0.5 m case with a cross), "ammo" (an ammunition box), "truck" (the
// survival mode's armoured truck, 2.4 x 3 x 4.6 m, +z forward, its deck at 3 m).
std::shared_ptr<const engine::Mesh> propMesh(std::string_view name);
const std::vector<std::string>& propNames();

// Effect shapes, centred: a star of crossed blades for muzzle flashes and explosions' cores, a small
// diamond for sparks, and a rough ball for smoke and fireballs.
std::shared_ptr<const engine::Mesh> flashMesh();
std::shared_ptr<const engine::Mesh> sparkMesh();
std::shared_ptr<const engine::Mesh> puffMesh();
// A 1 m square in the x-y plane facing -z (its normal), for decals and tracers.
std::shared_ptr<const engine::Mesh> quadMesh();

}  // namespace art
