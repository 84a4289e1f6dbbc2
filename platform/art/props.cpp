// The guns, props, pickups and effect shapes, assembled from boxes and cylinders.
#include "platform/art/props.h"

#include <cmath>
#include <map>

#include "platform/art/mesh_builder.h"

namespace art {
namespace {

const glm::vec4 kSteel{0.20f, 0.20f, 0.22f, 1.0f};
const glm::vec4 kDarkSteel{0.11f, 0.11f, 0.12f, 1.0f};
const glm::vec4 kBright{0.62f, 0.63f, 0.66f, 1.0f};
const glm::vec4 kWood{0.45f, 0.27f, 0.14f, 1.0f};
const glm::vec4 kPolymer{0.16f, 0.17f, 0.15f, 1.0f};
const glm::vec4 kOlive{0.30f, 0.34f, 0.20f, 1.0f};
const glm::vec4 kGlass{0.25f, 0.45f, 0.60f, 1.0f};

GunModel knife() {
  MeshBuilder m;
  m.setColor(kPolymer);
  m.box({0.0f, -0.03f, -0.02f}, {0.028f, 0.035f, 0.11f});  // handle
  m.setColor(kDarkSteel);
  m.box({0.0f, -0.03f, 0.04f}, {0.05f, 0.05f, 0.012f});  // guard
  m.setColor(kBright);
  m.setPlacement(place({0.0f, -0.03f, 0.12f}, {90.0f, 0.0f, 0.0f}));
  m.taperedBox({0.0f, 0.0f, 0.0f}, {0.008f, 0.15f, 0.032f}, 0.15f);  // blade, narrowing to the point
  return {m.build(), {0.0f, -0.03f, 0.2f}, false, 60.0f};
}

GunModel pistol() {
  MeshBuilder m;
  m.setColor(kSteel);
  m.box({0.0f, 0.03f, 0.06f}, {0.032f, 0.034f, 0.19f});  // slide
  m.setColor(kDarkSteel);
  m.box({0.0f, 0.005f, 0.05f}, {0.03f, 0.018f, 0.15f});    // frame
  m.box({0.0f, 0.052f, 0.145f}, {0.006f, 0.01f, 0.008f});  // front sight
  m.box({0.0f, 0.052f, -0.025f}, {0.02f, 0.01f, 0.008f});  // rear sight
  m.setColor(kPolymer);
  m.setPlacement(place({0.0f, -0.05f, -0.01f}, {-15.0f, 0.0f, 0.0f}));
  m.box({0.0f, 0.0f, 0.0f}, {0.03f, 0.1f, 0.045f});  // grip, raked back
  m.setPlacement(glm::mat4(1.0f));
  m.box({0.0f, -0.02f, 0.045f}, {0.006f, 0.03f, 0.04f});  // trigger guard
  return {m.build(), {0.0f, 0.03f, 0.16f}, false, 50.0f};
}

GunModel smg() {
  MeshBuilder m;
  m.setColor(kPolymer);
  m.box({0.0f, 0.02f, 0.06f}, {0.045f, 0.06f, 0.26f});  // receiver
  m.setColor(kDarkSteel);
  m.cylinderZ({0.0f, 0.025f, 0.25f}, 0.018f, 0.14f, 8);   // barrel shroud
  m.box({0.0f, 0.062f, 0.06f}, {0.012f, 0.018f, 0.12f});  // top rail
  m.setColor(kSteel);
  m.box({0.0f, -0.08f, 0.1f}, {0.026f, 0.15f, 0.035f});  // straight magazine
  m.setColor(kPolymer);
  m.box({0.0f, -0.05f, -0.02f}, {0.03f, 0.09f, 0.04f});  // pistol grip
  m.box({0.0f, -0.04f, 0.19f}, {0.026f, 0.07f, 0.03f});  // front grip
  m.setColor(kDarkSteel);
  m.box({0.0f, 0.03f, -0.15f}, {0.008f, 0.012f, 0.16f});  // folded wire stock
  m.box({0.0f, -0.02f, -0.15f}, {0.008f, 0.012f, 0.16f});
  m.box({0.0f, 0.005f, -0.23f}, {0.01f, 0.065f, 0.012f});
  return {m.build(), {0.0f, 0.025f, 0.32f}, false, 50.0f};
}

GunModel shotgun() {
  MeshBuilder m;
  m.setColor(kSteel);
  m.box({0.0f, 0.02f, 0.0f}, {0.045f, 0.06f, 0.2f});     // receiver
  m.cylinderZ({0.0f, 0.035f, 0.34f}, 0.016f, 0.48f, 8);  // barrel
  m.setColor(kDarkSteel);
  m.cylinderZ({0.0f, 0.0f, 0.3f}, 0.014f, 0.4f, 8);  // magazine tube
  m.setColor(kWood);
  m.box({0.0f, 0.0f, 0.3f}, {0.05f, 0.045f, 0.15f});  // pump
  m.setPlacement(place({0.0f, -0.02f, -0.2f}, {-8.0f, 0.0f, 0.0f}));
  m.taperedBox({0.0f, 0.0f, 0.0f}, {0.04f, 0.075f, 0.26f}, 1.0f);  // stock
  m.setPlacement(glm::mat4(1.0f));
  m.box({0.0f, -0.045f, -0.06f}, {0.035f, 0.08f, 0.04f});  // grip
  m.setColor(kBright);
  m.box({0.0f, 0.058f, 0.57f}, {0.006f, 0.008f, 0.006f});  // bead sight
  return {m.build(), {0.0f, 0.035f, 0.58f}, false, 50.0f};
}

GunModel rifle() {
  MeshBuilder m;
  m.setColor(kSteel);
  m.box({0.0f, 0.02f, 0.02f}, {0.05f, 0.07f, 0.26f});  // receiver
  m.setColor(kPolymer);
  m.box({0.0f, 0.025f, 0.23f}, {0.055f, 0.06f, 0.18f});  // handguard
  m.setColor(kDarkSteel);
  m.cylinderZ({0.0f, 0.03f, 0.4f}, 0.012f, 0.2f, 6);     // barrel
  m.box({0.0f, 0.03f, 0.5f}, {0.03f, 0.03f, 0.04f});     // muzzle brake
  m.box({0.0f, 0.075f, 0.02f}, {0.022f, 0.03f, 0.14f});  // carry handle sight
  m.box({0.0f, 0.07f, 0.3f}, {0.008f, 0.04f, 0.01f});    // front post
  // A curved magazine: two boxes, the lower one raked forward.
  m.setColor(kSteel);
  m.box({0.0f, -0.05f, 0.07f}, {0.028f, 0.08f, 0.05f});
  m.setPlacement(place({0.0f, -0.12f, 0.09f}, {-20.0f, 0.0f, 0.0f}));
  m.box({0.0f, 0.0f, 0.0f}, {0.027f, 0.08f, 0.048f});
  m.setPlacement(glm::mat4(1.0f));
  m.setColor(kPolymer);
  m.box({0.0f, -0.045f, -0.04f}, {0.03f, 0.08f, 0.038f});  // grip
  m.setPlacement(place({0.0f, 0.0f, -0.24f}, {4.0f, 0.0f, 0.0f}));
  m.taperedBox({0.0f, 0.0f, 0.0f}, {0.04f, 0.08f, 0.22f}, 1.0f);  // stock
  m.setPlacement(glm::mat4(1.0f));
  return {m.build(), {0.0f, 0.03f, 0.52f}, false, 45.0f};
}

GunModel sniper() {
  MeshBuilder m;
  m.setColor(kOlive);
  m.box({0.0f, 0.0f, 0.05f}, {0.05f, 0.06f, 0.42f});  // stock body
  m.setPlacement(place({0.0f, -0.01f, -0.26f}, {-4.0f, 0.0f, 0.0f}));
  m.taperedBox({0.0f, 0.0f, 0.0f}, {0.045f, 0.1f, 0.2f}, 1.0f);  // butt
  m.setPlacement(glm::mat4(1.0f));
  m.box({0.0f, -0.05f, -0.07f}, {0.03f, 0.08f, 0.04f});  // grip
  m.setColor(kDarkSteel);
  m.box({0.0f, 0.035f, 0.0f}, {0.035f, 0.03f, 0.2f});       // action
  m.cylinderZ({0.0f, 0.035f, 0.48f}, 0.011f, 0.52f, 6);     // long barrel
  m.box({0.03f, 0.035f, -0.04f}, {0.03f, 0.012f, 0.012f});  // bolt handle
  m.box({0.0f, -0.045f, 0.07f}, {0.025f, 0.04f, 0.05f});    // magazine
  // The telescopic sight on its rings.
  m.setColor(kPolymer);
  m.cylinderZ({0.0f, 0.095f, 0.03f}, 0.02f, 0.26f, 10);
  m.cylinderZ({0.0f, 0.095f, 0.17f}, 0.027f, 0.06f, 10);
  m.cylinderZ({0.0f, 0.095f, -0.11f}, 0.024f, 0.05f, 10);
  m.box({0.0f, 0.065f, -0.02f}, {0.012f, 0.03f, 0.015f});
  m.box({0.0f, 0.065f, 0.09f}, {0.012f, 0.03f, 0.015f});
  m.setColor(kGlass);
  m.box({0.0f, 0.095f, 0.2005f}, {0.04f, 0.04f, 0.002f});
  return {m.build(), {0.0f, 0.035f, 0.74f}, true, 14.0f};
}

GunModel grenade() {
  MeshBuilder m;
  m.setColor(kOlive);
  m.cylinder({0.0f, -0.045f, 0.0f}, 0.032f, 0.08f, 10);  // body
  m.setColor(glm::vec4(0.2f, 0.24f, 0.14f, 1.0f));
  for (float y : {-0.025f, 0.0f, 0.025f}) m.cylinder({0.0f, y - 0.004f, 0.0f}, 0.035f, 0.008f, 10);  // ribs
  m.setColor(kBright);
  m.cylinder({0.0f, 0.035f, 0.0f}, 0.013f, 0.02f, 8);    // fuse
  m.box({0.012f, 0.03f, 0.0f}, {0.01f, 0.06f, 0.014f});  // spoon
  return {m.build(), {0.0f, 0.05f, 0.0f}, false, 60.0f};
}

std::shared_ptr<const engine::Mesh> crate() {
  MeshBuilder m;
  m.box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  return m.build();
}

std::shared_ptr<const engine::Mesh> barrel() {
  MeshBuilder m;
  m.cylinder({0.0f, 0.0f, 0.0f}, 0.3f, 0.9f, 14);
  m.setColor(glm::vec4(0.55f, 0.1f, 0.07f, 1.0f));
  m.cylinder({0.0f, 0.88f, 0.0f}, 0.27f, 0.03f, 14);  // lid rim
  m.setColor(kDarkSteel);
  m.cylinder({0.12f, 0.9f, 0.05f}, 0.035f, 0.025f, 6);  // bung
  return m.build();
}

std::shared_ptr<const engine::Mesh> medkit() {
  MeshBuilder m;
  m.box({0.0f, 0.13f, 0.0f}, {0.5f, 0.26f, 0.32f});
  m.setColor(glm::vec4(0.25f, 0.25f, 0.25f, 1.0f));
  m.box({0.0f, 0.29f, 0.0f}, {0.16f, 0.04f, 0.04f});  // handle
  m.box({-0.07f, 0.27f, 0.0f}, {0.02f, 0.04f, 0.04f});
  m.box({0.07f, 0.27f, 0.0f}, {0.02f, 0.04f, 0.04f});
  return m.build();
}

std::shared_ptr<const engine::Mesh> ammo() {
  MeshBuilder m;
  m.box({0.0f, 0.12f, 0.0f}, {0.45f, 0.24f, 0.22f});
  m.setColor(kDarkSteel);
  m.box({0.0f, 0.25f, 0.0f}, {0.47f, 0.03f, 0.24f});  // lid
  m.box({0.0f, 0.28f, 0.0f}, {0.14f, 0.03f, 0.03f});  // handle
  return m.build();
}

// The survival mode's armoured truck in its own frame: +z forward, the ground at y = 0, 2.4 m wide and
// 4.6 m long, the open deck the player rides at 3 m over the back half, the cab in front of it.
std::shared_ptr<const engine::Mesh> truck() {
  const glm::vec4 tyre{0.07f, 0.07f, 0.075f, 1.0f};
  const glm::vec4 plate{0.36f, 0.40f, 0.25f, 1.0f};  // lighter olive: bolted-on armour
  const glm::vec4 screen{0.10f, 0.15f, 0.19f, 1.0f};
  const glm::vec4 lamp{0.95f, 0.92f, 0.70f, 1.0f};
  const glm::vec4 rear{0.70f, 0.10f, 0.08f, 1.0f};
  MeshBuilder m;
  // Frame rails and bumpers.
  m.setColor(kDarkSteel);
  for (const float x : {-0.7f, 0.7f}) m.box({x, 0.55f, 0.0f}, {0.18f, 0.22f, 4.5f});
  m.box({0.0f, 0.6f, 2.32f}, {2.3f, 0.26f, 0.16f});
  m.box({0.0f, 0.6f, -2.32f}, {2.3f, 0.26f, 0.16f});
  // Hull over the wheels, with arches cut as darker recesses above each tyre.
  m.setColor(kOlive);
  m.box({0.0f, 1.05f, 0.0f}, {2.4f, 0.7f, 4.5f});
  m.setColor(plate);
  for (const float x : {-1.21f, 1.21f}) m.box({x, 1.1f, -0.25f}, {0.03f, 0.45f, 1.5f});  // side armour
  // Cab: body, windscreen, side windows, roof hatch.
  m.setColor(kOlive);
  m.box({0.0f, 1.9f, 1.45f}, {2.2f, 1.0f, 1.3f});
  m.setPlacement(place({0.0f, 1.55f, 2.05f}, {-12.0f, 0.0f, 0.0f}));
  m.box({0.0f, 0.0f, 0.0f}, {2.2f, 0.3f, 0.55f});  // sloped bonnet
  m.setPlacement(glm::mat4(1.0f));
  m.setColor(screen);
  m.box({0.0f, 2.1f, 2.11f}, {1.9f, 0.42f, 0.04f});
  for (const float x : {-1.11f, 1.11f}) m.box({x, 2.1f, 1.5f}, {0.04f, 0.38f, 0.8f});
  m.setColor(plate);
  m.box({0.0f, 2.42f, 1.45f}, {1.6f, 0.06f, 0.9f});
  // Grille and lamps.
  m.setColor(kDarkSteel);
  m.box({0.0f, 1.15f, 2.26f}, {1.2f, 0.45f, 0.04f});
  m.setColor(lamp);
  for (const float x : {-0.9f, 0.9f}) m.box({x, 1.25f, 2.26f}, {0.22f, 0.16f, 0.05f});
  m.setColor(rear);
  for (const float x : {-1.0f, 1.0f}) m.box({x, 1.2f, -2.26f}, {0.2f, 0.12f, 0.04f});
  // Exhaust stack behind the cab.
  m.setColor(kDarkSteel);
  m.cylinder({1.05f, 1.4f, 0.72f}, 0.06f, 1.3f, 8);
  // Jerrycans on the back.
  m.setColor(plate);
  for (const float x : {-0.55f, 0.55f}) m.box({x, 1.65f, -2.2f}, {0.4f, 0.5f, 0.16f});
  // The deck on its struts: planks, a low lip round the edge.
  m.setColor(kDarkSteel);
  for (const float x : {-0.8f, 0.8f})
    for (const float z : {-1.5f, 0.5f}) m.box({x, 2.1f, z}, {0.14f, 1.4f, 0.14f});
  m.box({0.0f, 2.1f, -0.5f}, {0.5f, 1.4f, 0.5f});
  m.setColor(kWood);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.88f + 0.44f * static_cast<float>(i);
    m.box({x, 2.9f, -0.5f}, {0.42f, 0.2f, 2.6f});
  }
  m.setColor(kSteel);
  for (const float x : {-1.12f, 1.12f}) m.box({x, 3.06f, -0.5f}, {0.06f, 0.12f, 2.6f});
  m.box({0.0f, 3.06f, -1.79f}, {2.3f, 0.12f, 0.06f});
  // Wheels: tyres with hubs, their axles across x.
  for (const float x : {-1.25f, 1.25f}) {
    for (const float z : {-1.6f, 1.6f}) {
      m.setPlacement(place({x, 0.42f, z}, {0.0f, 0.0f, 90.0f}));
      m.setColor(tyre);
      m.cylinder({0.0f, -0.15f, 0.0f}, 0.42f, 0.3f, 14);
      m.setColor(kBright);
      m.cylinder({0.0f, x > 0.0f ? -0.17f : 0.12f, 0.0f}, 0.18f, 0.05f, 8);
    }
  }
  return m.build();
}

}  // namespace

const GunModel& gunModel(std::string_view name) {
  static const std::map<std::string, GunModel, std::less<>> models = {
      {"knife", knife()}, {"pistol", pistol()}, {"smg", smg()},         {"shotgun", shotgun()},
      {"rifle", rifle()}, {"sniper", sniper()}, {"grenade", grenade()},
  };
  static const GunModel none;
  const auto it = models.find(name);
  return it != models.end() ? it->second : none;
}

const std::vector<std::string>& gunModelNames() {
  static const std::vector<std::string> names = {"knife", "pistol", "smg", "shotgun", "rifle", "sniper", "grenade"};
  return names;
}

std::shared_ptr<const engine::Mesh> propMesh(std::string_view name) {
  static const std::map<std::string, std::shared_ptr<const engine::Mesh>, std::less<>> meshes = {
      {"crate", crate()}, {"barrel", barrel()}, {"medkit", medkit()}, {"ammo", ammo()}, {"truck", truck()}};
  const auto it = meshes.find(name);
  return it != meshes.end() ? it->second : nullptr;
}

const std::vector<std::string>& propNames() {
  static const std::vector<std::string> names = {"crate", "barrel", "medkit", "ammo", "truck"};
  return names;
}

std::shared_ptr<const engine::Mesh> flashMesh() {
  static const std::shared_ptr<const engine::Mesh> mesh = [] {
    MeshBuilder m;
    // Three crossed blades, long along +z, and a small core.
    for (float roll : {0.0f, 60.0f, 120.0f}) {
      m.setPlacement(place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, roll}));
      m.taperedBox({0.0f, 0.0f, 0.0f}, {0.5f, 0.02f, 1.0f}, 0.3f);
    }
    m.setPlacement(glm::mat4(1.0f));
    m.box({0.0f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f});
    return m.build();
  }();
  return mesh;
}

std::shared_ptr<const engine::Mesh> sparkMesh() {
  static const std::shared_ptr<const engine::Mesh> mesh = [] {
    MeshBuilder m;
    m.setPlacement(place({0.0f, 0.0f, 0.0f}, {45.0f, 45.0f, 0.0f}));
    m.box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    return m.build();
  }();
  return mesh;
}

std::shared_ptr<const engine::Mesh> puffMesh() {
  static const std::shared_ptr<const engine::Mesh> mesh = [] {
    MeshBuilder m;
    // Three boxes turned against each other read as a rough ball at a glance.
    for (const glm::vec3& e : {glm::vec3(0.0f), glm::vec3(45.0f, 0.0f, 0.0f), glm::vec3(0.0f, 45.0f, 45.0f)}) {
      m.setPlacement(place({0.0f, 0.0f, 0.0f}, e));
      m.box({0.0f, 0.0f, 0.0f}, {0.8f, 0.8f, 0.8f});
    }
    return m.build();
  }();
  return mesh;
}

std::shared_ptr<const engine::Mesh> quadMesh() {
  static const std::shared_ptr<const engine::Mesh> mesh = [] {
    engine::MeshData d;
    d.positions = {{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
    d.uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Faces -z: cross(b - a, c - a) of (-,-) (-,+) (+,+) is -z; the decal looks back out of the surface.
    d.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    d.indices = {0, 1, 2, 0, 2, 3};
    return engine::Mesh::create(d);
  }();
  return mesh;
}

}  // namespace art
